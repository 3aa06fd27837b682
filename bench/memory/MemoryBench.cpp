// SPDX-License-Identifier: MIT
// The window's resident memory while a user goes on typing: the growth
// between the 500th and the last of many predictions typed by keyboard, and
// between the first and the last of ten cycles of "paste 1 MB of letters,
// select it all, BackSpace" in the first name field. Memory a program keeps
// for good shows as growth; what it needs once does not.
//
//   love_bench_memory [predictions]      (offscreen unless QT_QPA_PLATFORM is set)

#include "Unit1.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

namespace {

constexpr int kFirstMeasuredPrediction = 500;
constexpr int kCycles = 10;
constexpr qsizetype kPasted = qsizetype{1} << 20;
constexpr double kPredictionLimitMb = 0.5;
constexpr double kCycleLimitMb = 5.0;

double ResidentMb()
{
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
  }
  return 0;
}

void Settle()
{
  // Posted work (deferred deletes, queued calls) done, as between keystrokes.
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
  }
}

// The typical use, key by key: the first name typed over the selected one,
// Enter, the second name typed over its selected text, Enter, Enter on Predict.
void TypePrediction(TForm1& form)
{
  QTest::keyClicks(form.Edit1(), QStringLiteral("Somchai"));
  QTest::keyClick(form.Edit1(), Qt::Key_Return);
  QTest::keyClicks(form.Edit2(), QStringLiteral("Malee"));
  QTest::keyClick(form.Edit2(), Qt::Key_Return);
  QTest::keyClick(form.BitBtn1(), Qt::Key_Return);
  Settle();
}

}  // namespace

int main(int argc, char* argv[])
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  const int predictions = argc > 1 ? QByteArray(argv[1]).toInt() : 6000;
  QApplication application(argc, argv);
  TForm1 form;
  form.show();
  Settle();

  double atFirstMeasured = 0;
  for (int i = 1; i <= predictions; ++i) {
    TypePrediction(form);
    if (i == kFirstMeasuredPrediction) {
      atFirstMeasured = ResidentMb();
    }
  }
  const double afterPredictions = ResidentMb();
  const double predictionGrowth = afterPredictions - atFirstMeasured;

  QString letters;
  letters.reserve(kPasted);
  for (qsizetype i = 0; i < kPasted; ++i) {
    letters.append(QChar(u'a' + static_cast<char16_t>(i % 26)));
  }
  QApplication::clipboard()->setText(letters);
  letters.clear();
  QLineEdit* field = form.Edit1();
  double afterFirstCycle = 0;
  double afterLastCycle = 0;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    field->setFocus();
    field->paste();  // what the context menu's Paste does
    Settle();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    Settle();
    (cycle == 1 ? afterFirstCycle : afterLastCycle) = ResidentMb();
  }
  const double cycleGrowth = afterLastCycle - afterFirstCycle;

  std::cout << std::fixed << std::setprecision(2) << "resident memory after the "
            << kFirstMeasuredPrediction << "th typed prediction: " << atFirstMeasured
            << " MB, after the " << predictions << "th: " << afterPredictions << " MB, growth "
            << predictionGrowth << " MB (at most " << kPredictionLimitMb
            << " MB: " << (predictionGrowth <= kPredictionLimitMb ? "met" : "NOT met") << ")\n"
            << "after the first 1 MB paste/delete cycle: " << afterFirstCycle << " MB, after the "
            << kCycles << "th: " << afterLastCycle << " MB, growth " << cycleGrowth
            << " MB (at most " << kCycleLimitMb
            << " MB: " << (cycleGrowth <= kCycleLimitMb ? "met" : "NOT met") << ")\n";
  return EXIT_SUCCESS;
}
