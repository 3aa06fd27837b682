// SPDX-License-Identifier: MIT
// A start-up baseline between the minimal windows and love-predict: the main
// window's description (qt/Unit1.ui) set up on a bare widget, with none of the
// program's own code. What love-predict takes beyond it is its own doing.

#include "ui_Unit1.h"

#include <QApplication>
#include <QWidget>

class BareForm : public QWidget, private Ui::TForm1 {
  Q_OBJECT
 public:
  BareForm() { setupUi(this); }

 public Q_SLOTS:  // NOLINT(readability-redundant-access-specifiers): moc needs it
  // The description connects Predict to it.
  void BitBtn1Click() {}
};

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  BareForm form;
  form.show();
  return QApplication::exec();
}

#include "BareForm.moc"
