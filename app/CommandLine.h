// SPDX-License-Identifier: MIT
#pragma once

// The program's command line: its own --help and --version, Qt's standard
// options, and anything else, which is a mistake the user should hear about
// before a window tries to open.

#include <span>
#include <string>
#include <string_view>

struct CommandLine {
  enum class Action {
    Run,      // start the window; Qt gets the whole command line
    Help,     // print HelpText() on standard output and exit 0
    Version,  // print VersionText() on standard output and exit 0
    Misuse,   // print error on standard error and exit 2
  };
  Action action = Action::Run;
  std::string error;  // one line, without the newline, for Misuse

  // The values of Qt's -platform, -display and -platformpluginpath, empty
  // when not given; the last one given counts, as it does for Qt.
  std::string platform;
  std::string display;
  std::string platformPluginPath;
};

// Reads argv (program name first). Qt's options are recognised with one or
// two leading dashes, as Qt itself does.
CommandLine ParseCommandLine(std::span<const char* const> args);

// The texts of --help and --version, each ending in a newline.
std::string HelpText();
std::string VersionText(std::string_view version);

// The exit status for a wrong command line, as GNU programs use it.
inline constexpr int kMisuseExitStatus = 2;
