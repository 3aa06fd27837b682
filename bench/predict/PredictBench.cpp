// SPDX-License-Identifier: MIT
// Predict with a 1 MB first name pasted into Edit1, timed from the click on
// Predict to the prediction painted, against the same Predict with short
// names in the same run. The two cases run in two windows, alternately, so
// that neither pays for setting up the other.
//
//   love_bench_predict [rounds]      (offscreen unless QT_QPA_PLATFORM is set)

#include "Median.h"
#include "Unit1.h"
#include "WindowBench.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <vector>

namespace {

using love::bench::LettersAndSpaces;
using love::bench::Median;
using love::bench::PaintCounter;

constexpr qsizetype kLongName = qsizetype{1} << 20;
constexpr double kFrameMs = 16.0;

struct Case {
  const char* name;
  std::unique_ptr<TForm1> form;
  PaintCounter* memoPaints = nullptr;
  std::vector<double> ms;
};

// Pastes the name into the field the way the context menu does.
void Paste(QLineEdit* edit, const QString& text)
{
  QApplication::clipboard()->setText(text);
  edit->setFocus();
  edit->paste();
}

bool Prepare(Case& c, const QString& yourName, const QString& loverName)
{
  c.form = std::make_unique<TForm1>();
  c.memoPaints = new PaintCounter(c.form->Memo1()->viewport());
  c.form->show();
  if (!QTest::qWaitForWindowActive(c.form.get())) {
    return false;
  }
  Paste(c.form->Edit1(), yourName);
  c.form->Edit2()->setText(loverName);
  QApplication::processEvents();
  return c.form->Edit1()->text() == yourName;
}

// One click on Predict, timed until the prediction box has been painted.
bool TimeOnePredict(Case& c)
{
  TForm1* form = c.form.get();
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form)) {
    return false;
  }
  form->Memo1()->clear();
  QApplication::processEvents();
  const int paintsBefore = c.memoPaints->paints();

  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
  while (c.memoPaints->paints() == paintsBefore) {
    QApplication::processEvents();
    if (timer.elapsed() > 10'000) {
      return false;
    }
  }
  c.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  return !form->Memo1()->toPlainText().isEmpty();
}

}  // namespace

int main(int argc, char* argv[])
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const int rounds =
      argc > 1 ? std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 30;

  Case shortNames{"short names", {}, nullptr, {}};
  Case longName{"1 MB first name", {}, nullptr, {}};
  if (!Prepare(shortNames, QStringLiteral("Somchai"), QStringLiteral("Malee")) ||
      !Prepare(longName, LettersAndSpaces(kLongName), QStringLiteral("Malee"))) {
    std::cerr << "love_bench_predict: could not set up the windows\n";
    return EXIT_FAILURE;
  }
  // One untimed round each: first paints and caches.
  if (!TimeOnePredict(shortNames) || !TimeOnePredict(longName)) {
    std::cerr << "love_bench_predict: Predict showed nothing\n";
    return EXIT_FAILURE;
  }
  shortNames.ms.clear();
  longName.ms.clear();
  for (int round = 0; round < rounds; ++round) {
    Case& first = round % 2 == 0 ? shortNames : longName;
    Case& second = round % 2 == 0 ? longName : shortNames;
    if (!TimeOnePredict(first) || !TimeOnePredict(second)) {
      std::cerr << "love_bench_predict: Predict showed nothing\n";
      return EXIT_FAILURE;
    }
  }

  std::cout << std::fixed << std::setprecision(3) << "Predict, click to prediction painted ("
            << qPrintable(QApplication::platformName()) << ", " << rounds
            << " rounds alternating)\n";
  for (const Case* c : {&shortNames, &longName}) {
    std::cout << "  " << std::left << std::setw(16) << c->name << std::right << " median "
              << std::setw(9) << Median(c->ms) << " ms   min " << std::setw(9)
              << *std::min_element(c->ms.begin(), c->ms.end()) << "   max " << std::setw(9)
              << *std::max_element(c->ms.begin(), c->ms.end()) << '\n';
  }
  const double longMs = Median(longName.ms);
  std::cout << std::setprecision(1)
            << "  ratio 1 MB / short names: " << longMs / Median(shortNames.ms)
            << "; 1 MB against a " << kFrameMs << " ms frame: " << longMs / kFrameMs << " frames ("
            << (longMs <= kFrameMs ? "met" : "missed") << ")\n";
  return EXIT_SUCCESS;
}
