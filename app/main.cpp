// SPDX-License-Identifier: MIT
// The program's main block: reads the command line, creates the main window
// and runs the event loop until it closes; a display that cannot be used is
// said in one line.

#include "CommandLine.h"
#include "TeardownDeadline.h"
#include "Translations.h"
#include "Unit1.h"
#ifdef LOVE_REPORT_DISPLAY_FAILURE
#include "DisplayFailure.h"
#endif

#include <QApplication>
#include <QFontDatabase>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace {

// Writes an answer on standard output; a failed write (a full disk, a closed
// pipe) is a failure, said on standard error, as for any GNU program.
int Answer(const std::string& text, const char* what)
{
  errno = 0;
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) {
    return EXIT_SUCCESS;
  }
  const int error = errno;
  std::string line = std::string("love-predict: cannot write the ") + what;
  if (error != 0) {
    line.append(": ").append(std::strerror(error));  // NOLINT(concurrency-mt-unsafe): one thread
  }
  (void)std::fputs((line + "\n").c_str(), stderr);
  return EXIT_FAILURE;
}

// Every caption is Thai: with no font that has Thai letters, each shows as a
// row of boxes and the window cannot say why, so it is said here, once.
void SayIfNoThaiFont()
{
  if (QFontDatabase::families(QFontDatabase::Thai).isEmpty()) {
    (void)std::fputs(
        "love-predict: no installed font has Thai letters, so the window's text shows as "
        "boxes; install one, such as fonts-tlwg-loma or fonts-thai-tlwg\n",
        stderr);
  }
}

}  // namespace

int main(int argc, char* argv[])
{
  const CommandLine commandLine =
      ParseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      return Answer(HelpText(), "help");
    case CommandLine::Action::Version:
      return Answer(VersionText(LOVE_PREDICT_VERSION), "version");
    case CommandLine::Action::Misuse:
      (void)std::fputs((commandLine.error + "\n").c_str(), stderr);
      return kMisuseExitStatus;
    case CommandLine::Action::Run:
      break;
  }
#ifdef LOVE_REPORT_DISPLAY_FAILURE
  DisplayFailureReport displayFailure(commandLine);
#endif

  // Made before the application object, so that it outlives its teardown.
  TeardownDeadline teardown;
  QApplication application(argc, argv);
#ifdef LOVE_REPORT_DISPLAY_FAILURE
  displayFailure.PlatformStarted();
#endif
  QApplication::setApplicationName(QStringLiteral("love-predict"));
  QApplication::setApplicationVersion(QStringLiteral(LOVE_PREDICT_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.lovepredict.LovePredict"));
  // Embedded at build time and checked by the tests, so it cannot be missing.
  (void)InstallQtThaiTranslation(application);
  SayIfNoThaiFont();

  TForm1 Form1;
  Form1.show();
  const int status = QApplication::exec();
  teardown.Start(status, std::chrono::seconds(5));
  return status;
}
