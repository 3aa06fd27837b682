// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// Takes only what follows the program name and puts the name in front, as argv has it: {"--help"}
// reaches ParseCommandLine as {"love-predict", "--help"}.
CommandLine Parse(const std::vector<const char*>& arguments)
{
  std::vector<const char*> argv{"love-predict"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ParseCommandLine(argv);
}

// A row that leaves out platform or display still checks them: the empty default means the parser
// must report none, as in the QtFlags row.
struct Case {
  const char* name;
  std::vector<const char*> arguments;
  Action action;
  const char* platform = "";
  const char* display = "";
};

// Test listings show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own; it ties the TEST_P body to the rows instantiated below, so both must
// use this name.
class CommandLineCases : public testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ChoosesTheActionAndReadsQtsDisplayOptions)
{
  const Case& c = GetParam();
  const CommandLine parsed = Parse(c.arguments);
  EXPECT_EQ(parsed.action, c.action) << parsed.error;
  EXPECT_EQ(parsed.platform, c.platform);
  EXPECT_EQ(parsed.display, c.display);
  // Checks both directions: a misuse must carry a message, and a command line that is accepted
  // must leave the error empty.
  EXPECT_EQ(parsed.error.empty(), c.action != Action::Misuse);
}

std::vector<Case> Cases()
{
  // The order of arguments matters in these rows. "--help" gives Help after "-style Fusion", but
  // is a mere value after "-qwindowtitle", an operand after "--", and comes too late after
  // "--bogus", where the earlier mistake decides.
  return {
      {"Nothing", {}, Action::Run},
      {"Help", {"--help"}, Action::Help},
      {"Version", {"--version"}, Action::Version},
      {"HelpAfterQtOptions", {"-style", "Fusion", "--help"}, Action::Help},
      {"FirstOfHelpAndVersionWins", {"--version", "--help"}, Action::Version},
      {"Platform", {"-platform", "offscreen"}, Action::Run, "offscreen"},
      {"PlatformWithTwoDashes", {"--platform", "offscreen"}, Action::Run, "offscreen"},
      {"LastPlatformCounts", {"-platform", "xcb", "-platform", "wayland"}, Action::Run, "wayland"},
      {"Display", {"-display", ":3"}, Action::Run, "", ":3"},
      {"DisplayWithTwoDashes", {"--display", "host:0.1"}, Action::Run, "", "host:0.1"},
      // A value that looks like an option is still the option's value.
      {"ValueStartingWithADash", {"-qwindowtitle", "--help"}, Action::Run},
      {"QtFlags", {"-reverse", "--widgetcount", "-nograb"}, Action::Run},
      {"QtJoinedValues",
       {"-style=Fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:3768"},
       Action::Run},
      {"QtValues",
       {"-platformtheme",
        "gtk3",
        "-plugin",
        "evdevmouse",
        "-qwindowgeometry",
        "300x300+0+0",
        "-qwindowicon",
        "a.png",
        "-session",
        "s1",
        "-geometry",
        "300x300",
        "-title",
        "t",
        "-icon",
        "a.png",
        "-name",
        "n",
        "-visual",
        "33",
        "-stylesheet",
        "a.qss",
        "-platformpluginpath",
        "/p"},
       Action::Run},
      {"EndOfOptionsAlone", {"--"}, Action::Run},
      {"UnknownLongOption", {"--bogus"}, Action::Misuse},
      {"UnknownShortOption", {"-x"}, Action::Misuse},
      {"HelpWithAValue", {"--help=all"}, Action::Misuse},
      {"PlatformWithAnEqualsSign", {"-platform=offscreen"}, Action::Misuse},
      {"ThreeDashes", {"---platform", "offscreen"}, Action::Misuse},
      {"UnknownBeforeHelp", {"--bogus", "--help"}, Action::Misuse},
      {"MissingValue", {"-platform"}, Action::Misuse},
      {"MissingValueOfDisplay", {"-reverse", "--display"}, Action::Misuse},
      {"Operand", {"Somchai"}, Action::Misuse},
      {"LoneDash", {"-"}, Action::Misuse},
      {"OperandAfterEndOfOptions", {"--", "--help"}, Action::Misuse},
  };
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           // The name becomes the last part of the test's name, so each row needs
                           // a different one, made of letters, digits or underscores only;
                           // GoogleTest rejects duplicates and other characters.
                           return param.param.name;
                         });

TEST(CommandLine, AMistakeIsOneLineThatQuotesTheArgumentAndPointsToHelp)
{
  struct Mistake {
    // The row {"-reverse", "-x"} expects '-x': the message must quote the argument at fault, not
    // simply the first one.
    std::vector<const char*> arguments;
    const char* quoted;
  };
  for (const Mistake& m : {Mistake{{"--bogus"}, "'--bogus'"}, Mistake{{"-reverse", "-x"}, "'-x'"},
                           Mistake{{"-platform"}, "'-platform'"}, Mistake{{"Malee"}, "'Malee'"}}) {
    const std::string error = Parse(m.arguments).error;
    // Adds the message to any failure in this pass of the loop, which shows the mistake it belongs
    // to.
    SCOPED_TRACE(error);
    EXPECT_TRUE(error.starts_with("love-predict: "));
    EXPECT_NE(error.find(m.quoted), std::string::npos);
    EXPECT_NE(error.find("--help"), std::string::npos);
    // Even a newline at the very end fails here, so the message comes without its line ending.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, VersionTextFollowsGnuConventions)
{
  // The whole text is compared, so a change to the year, the wording or the final newline must be
  // made here too. The version is passed in, which keeps the test independent of the program's
  // real one.
  EXPECT_EQ(VersionText("2.3.4"),
            "love-predict 2.3.4\n"
            "Copyright (c) 2026 The love-predict developers\n"
            "License: MIT\n");
}

TEST(CommandLine, HelpTextStartsWithUsageAndNamesBothOwnOptions)
{
  const std::string help = HelpText();
  // Only the first line and the final newline are fixed; the text between may change as long as it
  // names both options.
  EXPECT_TRUE(help.starts_with("Usage: love-predict [OPTION]...\n"));
  EXPECT_NE(help.find("--help"), std::string::npos);
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_TRUE(help.ends_with("\n"));
}

}  // namespace
