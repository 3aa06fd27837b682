// The program's main block: checks that there is a desktop to show the window
// on, creates the main window and runs the event loop until it closes.

#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasDesktop()
{
  // Qt aborts with a wall of plugin text when it finds no display; a platform
  // the user chose (offscreen, vnc, ...) is theirs to judge.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (!HasDesktop()) {
    std::fputs("love-predict: needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set)\n",
               stderr);
    return EXIT_FAILURE;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("love-predict"));
  QApplication::setApplicationVersion(QStringLiteral(LOVE_PREDICT_VERSION));

  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
