// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// Qt 6's own options, as QGuiApplication, QApplication and the X11 platform
// plugin take them out of argv; each is written here with one dash.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle", "-session", "-style", "-stylesheet",
    // X11 only
    "-display", "-geometry", "-title", "-icon", "-name", "-visual"};
// Each of these stands alone, so the parser steps over one argument. An option that takes a value
// must not be listed here, or its value would be refused as an unexpected argument.
constexpr std::array<std::string_view, 6> kQtFlags = {"-reverse", "-widgetcount", "-testability",
                                                      "-qdevel",  "-nograb",      "-dograb"};
// Options whose value follows an equals sign in the same argument.
constexpr std::array<std::string_view, 3> kQtOptionsWithJoinedValue = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

bool Contains(std::span<const std::string_view> names, std::string_view name)
{
  return std::ranges::find(names, name) != names.end();
}

// The prefixes include the equals sign, so "-style=fusion" matches here while a bare "-style" does
// not and goes on to the options that take the next argument.
bool HasJoinedValue(std::string_view option)
{
  return std::ranges::any_of(kQtOptionsWithJoinedValue, [option](std::string_view prefix) {
    return option.starts_with(prefix);
  });
}

// Starts from a fresh result, so values gathered before the mistake are dropped and only the
// action and the message reach the caller.
CommandLine Misuse(std::string message)
{
  CommandLine result;
  result.action = CommandLine::Action::Misuse;
  result.error = "love-predict: " + std::move(message) + " (see 'love-predict --help')";
  return result;
}

}  // namespace

// Reads from left to right and stops at the first argument that settles the action: "--help
// --bogus" gives Help, "--bogus --help" gives Misuse. With no arguments, or an empty span, the
// result stays at Run.
CommandLine ParseCommandLine(std::span<const char* const> args)
{
  CommandLine result;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Compared with both dashes still on, so "-help" is not taken for it and ends as an unknown
    // option.
    if (arg == "--help") {
      result.action = CommandLine::Action::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = CommandLine::Action::Version;
      return result;
    }
    if (arg == "--") {  // the end of the options; the program takes no operand
      if (i + 1 < args.size()) {
        return Misuse("unexpected argument '" + std::string(args[i + 1]) + "'");
      }
      break;
    }
    // The size test comes first because an empty argument has no arg[0]; it also turns a lone "-"
    // into an operand.
    if (arg.size() < 2 || arg[0] != '-') {
      // The program takes no file or other operand.
      return Misuse("unexpected argument '" + std::string(arg) + "'");
    }
    // Qt reads "--name" as "-name".
    const std::string_view option = arg.starts_with("--") ? arg.substr(1) : arg;
    if (Contains(kQtFlags, option) || HasJoinedValue(option)) {
      continue;
    }
    if (!Contains(kQtOptionsWithValue, option)) {
      return Misuse("unknown option '" + std::string(arg) + "'");
    }
    // Must come before the ++i below, which would otherwise read past the end of args.
    if (i + 1 == args.size()) {
      return Misuse("option '" + std::string(arg) + "' needs a value");
    }
    // The value is taken whatever it looks like: "-title --help" makes "--help" the title and
    // prints no help.
    const std::string_view value = args[++i];
    if (option == "-platform") {
      result.platform = value;
    } else if (option == "-display") {
      result.display = value;
    } else if (option == "-platformpluginpath") {
      result.platformPluginPath = value;
    }
  }
  return result;
}

std::string HelpText()
{
  return "Usage: love-predict [OPTION]...\n"
         "Tells a playful love prediction, in Thai, from two names typed in English letters.\n"
         "\n"
         "      --help       display this help and exit\n"
         "      --version    output version information and exit\n"
         "\n"
         "The standard options of Qt programs work as well, with one or two dashes,\n"
         "among them:\n"
         "  -platform NAME   the Qt platform plugin to use (xcb, wayland, offscreen, ...)\n"
         "  -display NAME    the X display to use instead of $DISPLAY\n"
         "  -style NAME      the widget style\n"
         "  -reverse         lay the window out right to left\n"
         "\n"
         "Exit status: 0 when the window was closed, 1 when no display could be used\n"
         "or this answer could not be written, 2 for a wrong command line.\n";
}

std::string VersionText(std::string_view version)
{
  // The view is copied into a string first because operator+ does not join a literal and a
  // string_view.
  return "love-predict " + std::string(version) +
         "\n"
         "Copyright (c) 2026 The love-predict developers\n"
         "License: MIT\n";
}
