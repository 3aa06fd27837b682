// SPDX-License-Identifier: MIT
// The start-up baselines: the least a Qt 6 Widgets program with a window does,
// a top-level widget holding one label. A bare top-level QLabel would not do:
// it defers part of its set-up and would look faster than any real window.
// Built twice, with an English caption and with a Thai one (LOVE_THAI_CAPTION),
// to show apart what any window with Thai text costs.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  QWidget window;
#ifdef LOVE_THAI_CAPTION
  const QLabel label(QStringLiteral("ชื่อคุณ"), &window);
#else
  const QLabel label(QStringLiteral("Your name"), &window);
#endif
  window.show();
  return QApplication::exec();
}
