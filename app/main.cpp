// SPDX-License-Identifier: MIT
// The program's main block: checks that there is a desktop to show the window
// on, creates the main window and runs the event loop until it closes.

#include "Unit1.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

bool HasDesktop()
{
  // Qt aborts with a wall of plugin text when it finds no display; a platform
  // the user chose (offscreen, vnc, ...) is theirs to judge.
  constexpr std::array<const char*, 3> kNames = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  return std::ranges::any_of(kNames, [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  });
}

}  // namespace

int main(int argc, char* argv[])
{
  if (!HasDesktop()) {
    (void)std::fputs(
        "love-predict: needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set)\n", stderr);
    return EXIT_FAILURE;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("love-predict"));
  QApplication::setApplicationVersion(QStringLiteral(LOVE_PREDICT_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.lovepredict.LovePredict"));

  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
