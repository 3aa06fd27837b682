// SPDX-License-Identifier: MIT
#pragma once

// Says in one line, with exit status 1, that the display Qt chose cannot be
// used, in place of Qt's own page of plugin text and abort. Nothing is tried
// in advance: the report is made from Qt's own failure, caught where Qt
// reports it (its message handler), and from what the window system's client
// library said on standard error while Qt was connecting. It covers the
// display that is not there, that refuses the connection, that never
// answers, and that is lost during start-up or later.

struct CommandLine;
namespace love_display_failure {
struct State;
}  // namespace love_display_failure

class DisplayFailureReport {
 public:
  // Call before the application object is made: installs the message
  // handler, holds back standard error and starts the clock for a display
  // that does not answer. The handler stays for the program's life, to say
  // a connection lost later in the same one line.
  explicit DisplayFailureReport(const CommandLine& commandLine);
  ~DisplayFailureReport();
  DisplayFailureReport(const DisplayFailureReport&) = delete;
  DisplayFailureReport& operator=(const DisplayFailureReport&) = delete;
  DisplayFailureReport(DisplayFailureReport&&) = delete;
  DisplayFailureReport& operator=(DisplayFailureReport&&) = delete;

  // Call once the application object exists: Qt has its platform and the
  // display has answered what Qt asked while connecting. Standard error gets
  // back what was held, as it would have been printed.
  void PlatformStarted();

 private:
  love_display_failure::State* state_ = nullptr;  // shared with Qt's message handler
};
