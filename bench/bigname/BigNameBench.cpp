// SPDX-License-Identifier: MIT
// The window holding a huge pasted first name, against the same window with
// a short one, each case in a process of its own so that its memory is its
// own: CPU while idle with the caret blinking in Edit1, resident memory,
// Predict (click to prediction painted) and a typed key (key to Edit1
// painted). Beside each, the same name in a plain QLineEdit, sized and set
// like Edit1, alone in a window: what Qt's line edit itself costs with that
// name, with none of the program's code. Cases take turns, each round
// starting with the next one.
//
//   love_bench_bigname [rounds [idle-seconds]]   the whole comparison
//   love_bench_bigname --case SIZE SECONDS       one case (SIZE 0: "Somchai")
//   love_bench_bigname --plain SIZE SECONDS      the same in a plain QLineEdit
//
// Offscreen unless QT_QPA_PLATFORM is set: the raster painting and the line
// edit's layout are the same as on a display.

#include "Median.h"
#include "Unit1.h"
#include "WindowBench.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using love::bench::LettersAndSpaces;
using love::bench::Median;
using love::bench::PaintCounter;

constexpr qsizetype kMB = qsizetype{1} << 20;

double CpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* field)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix)) {
      return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    }
  }
  return -1;
}

// Runs the event loop for ms milliseconds.
void Idle(int ms)
{
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
}

bool WaitForPaint(const PaintCounter& counter, int before, const QElapsedTimer& timer)
{
  while (counter.paints() == before) {
    QApplication::processEvents();
    if (timer.elapsed() > 60'000) {
      return false;
    }
  }
  return true;
}

struct IdleFigures {
  double cpu = 0;  // share of a core
  int blinks = 0;  // paints of the field
  double rssMiB = 0;
};

// Idle, the caret blinking in the field (each blink repaints it).
IdleFigures MeasureIdle(const PaintCounter& fieldPaints, int idleSeconds)
{
  const int paintsBefore = fieldPaints.paints();
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = CpuSeconds();
  Idle(idleSeconds * 1000);
  return {(CpuSeconds() - cpuBefore) / (static_cast<double>(wall.nsecsElapsed()) / 1e9),
          fieldPaints.paints() - paintsBefore, StatusMiB("VmRSS")};
}

// A typed key at the end of the name, until the field has been painted;
// -1 if it never arrived.
double TypedKeyMs(QLineEdit* field, const PaintCounter& fieldPaints)
{
  QTest::keyClick(field, Qt::Key_End);
  QApplication::processEvents();
  const int before = fieldPaints.paints();
  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(field, Qt::Key_A);
  if (!WaitForPaint(fieldPaints, before, timer) || !field->text().endsWith(u'a')) {
    std::cerr << "love_bench_bigname: the typed key did not arrive\n";
    return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int PrintFigures(const IdleFigures& idle, double predictMs, double keyMs)
{
  std::cout << "idle_cpu " << idle.cpu << " blinks " << idle.blinks << " rss_mib " << idle.rssMiB
            << " peak_mib " << StatusMiB("VmHWM") << " predict_ms " << predictMs << " key_ms "
            << keyMs << '\n';
  return idle.blinks > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Shows the window and pastes the name of that size (0: "Somchai") into the
// field as the context menu's Paste does (typing could not get there), then
// lets what follows the paste run: painting, the undo's clean-up.
bool ShowAndPaste(QWidget* window, QLineEdit* field, qsizetype size)
{
  window->show();
  if (!QTest::qWaitForWindowActive(window)) {
    std::cerr << "love_bench_bigname: the window never became active\n";
    return false;
  }
  const QString name = size == 0 ? QStringLiteral("Somchai") : LettersAndSpaces(size);
  QApplication::clipboard()->setText(name);
  field->setFocus();
  field->paste();
  QApplication::clipboard()->clear();
  if (field->text() != name) {
    std::cerr << "love_bench_bigname: the paste did not arrive\n";
    return false;
  }
  Idle(1000);
  return true;
}

int RunCase(qsizetype size, int idleSeconds)
{
  TForm1 form;
  auto* edit1Paints = new PaintCounter(form.Edit1());
  auto* memoPaints = new PaintCounter(form.Memo1()->viewport());
  form.Edit2()->setText(QStringLiteral("Malee"));
  if (!ShowAndPaste(&form, form.Edit1(), size)) {
    return EXIT_FAILURE;
  }
  const IdleFigures idle = MeasureIdle(*edit1Paints, idleSeconds);

  // Predict: the click until the prediction box has been painted, 3 times.
  std::vector<double> predict;
  for (int i = 0; i < 3; ++i) {
    form.Memo1()->clear();
    QApplication::processEvents();
    const int before = memoPaints->paints();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);
    if (!WaitForPaint(*memoPaints, before, timer) || form.Memo1()->toPlainText().isEmpty()) {
      std::cerr << "love_bench_bigname: Predict showed nothing\n";
      return EXIT_FAILURE;
    }
    predict.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(predict.begin(), predict.end());

  const double keyMs = TypedKeyMs(form.Edit1(), *edit1Paints);
  if (keyMs < 0) {
    return EXIT_FAILURE;
  }
  return PrintFigures(idle, predict[1], keyMs);
}

// The same name in a plain QLineEdit with Edit1's size and font, alone in a
// window; Predict has no counterpart there.
int RunPlainCase(qsizetype size, int idleSeconds)
{
  QRect geometry;
  QFont font;
  {
    TForm1 form;
    geometry = form.Edit1()->geometry();
    font = form.Edit1()->font();
  }
  QWidget window;
  window.resize(geometry.right() + geometry.left(), geometry.bottom() + geometry.top());
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(geometry);
  edit->setFont(font);
  edit->setMaxLength(std::numeric_limits<int>::max());
  auto* paints = new PaintCounter(edit);
  if (!ShowAndPaste(&window, edit, size)) {
    return EXIT_FAILURE;
  }
  const IdleFigures idle = MeasureIdle(*paints, idleSeconds);
  const double keyMs = TypedKeyMs(edit, *paints);
  if (keyMs < 0) {
    return EXIT_FAILURE;
  }
  return PrintFigures(idle, -1, keyMs);
}

using Figures = std::map<std::string, double>;

// Runs one case in a child process and reads its line of figures.
bool RunChild(const char* self, bool plain, qsizetype size, int idleSeconds, Figures& out)
{
  std::array<int, 2> fds{};
  if (pipe(fds.data()) != 0) {
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::string selfArg = self;
    std::string caseArg = plain ? "--plain" : "--case";
    std::string sizeArg = std::to_string(size);
    std::string secondsArg = std::to_string(idleSeconds);
    std::vector<char*> args{selfArg.data(), caseArg.data(), sizeArg.data(), secondsArg.data(),
                            nullptr};
    execv("/proc/self/exe", args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  std::array<char, 256> buffer{};
  ssize_t got = 0;
  while ((got = read(fds[0], buffer.data(), buffer.size())) > 0) {
    output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return false;
  }
  std::istringstream fields(output);
  std::string key;
  double value = 0;
  while (fields >> key >> value) {
    out[key] = value;
  }
  return out.size() == 6;
}

struct Series {
  std::vector<double> values;
  [[nodiscard]] std::string Text(int precision) const
  {
    std::ostringstream s;
    s << std::fixed << std::setprecision(precision) << Median(values) << " ["
      << *std::min_element(values.begin(), values.end()) << ", "
      << *std::max_element(values.begin(), values.end()) << ']';
    return s.str();
  }
};

int Compare(const char* self, int rounds, int idleSeconds)
{
  struct Case {
    const char* name;
    bool plain;
    qsizetype size;
    std::map<std::string, Series> figures;
  };
  // The program's three, then the plain line edit's in the same order.
  std::array<Case, 6> cases{{{"short (\"Somchai\")", false, 0, {}},
                             {"1 MB pasted", false, kMB, {}},
                             {"10 MB pasted", false, 10 * kMB, {}},
                             {"short (\"Somchai\")", true, 0, {}},
                             {"1 MB pasted", true, kMB, {}},
                             {"10 MB pasted", true, 10 * kMB, {}}}};
  constexpr std::size_t kPlain = 3;
  // Per round, each big case against the short one of the same round and
  // kind, kept at the big case's index.
  std::map<std::string, std::array<Series, 6>> againstShort;
  for (int round = 0; round < rounds; ++round) {
    std::array<Figures, 6> got;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(round)) % cases.size();
      if (!RunChild(self, cases[i].plain, cases[i].size, idleSeconds, got[i])) {
        std::cerr << "love_bench_bigname: the case \"" << cases[i].name << "\""
                  << (cases[i].plain ? " (plain QLineEdit)" : "") << " failed\n";
        return EXIT_FAILURE;
      }
      for (const auto& [key, value] : got[i]) {
        cases[i].figures[key].values.push_back(value);
      }
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].size == 0) {
        continue;
      }
      const Figures& shortName = got[cases[i].plain ? kPlain : 0];
      Figures& bigName = got[i];
      againstShort["rss_delta_mib"][i].values.push_back(bigName["rss_mib"] -
                                                        shortName.at("rss_mib"));
      againstShort["key_ratio"][i].values.push_back(bigName["key_ms"] / shortName.at("key_ms"));
      if (!cases[i].plain) {
        againstShort["predict_ratio"][i].values.push_back(bigName["predict_ms"] /
                                                          shortName.at("predict_ms"));
      }
    }
  }

  std::cout << "The window with a huge pasted first name (" << rounds << " rounds, " << idleSeconds
            << " s idle each, " << qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
            << "); median [min, max]\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i == 0 || i == kPlain) {
      std::cout << (c.plain ? " a plain QLineEdit, sized and set like Edit1, alone in a window:\n"
                            : " love-predict, the name in Edit1:\n");
    }
    std::cout << "  " << c.name << '\n'
              << "    idle CPU, caret blinking  " << c.figures.at("idle_cpu").Text(4)
              << " of a core (" << c.figures.at("blinks").Text(0) << " paints of the field)\n"
              << "    RSS after idling          " << c.figures.at("rss_mib").Text(1)
              << " MiB (peak " << c.figures.at("peak_mib").Text(1) << ")\n";
    if (!c.plain) {
      std::cout << "    Predict, click to painted " << c.figures.at("predict_ms").Text(2)
                << " ms\n";
    }
    std::cout << "    typed key, key to painted " << c.figures.at("key_ms").Text(2) << " ms\n";
  }
  std::cout << " against the short name of the same round and kind:\n";
  for (std::size_t i = 1; i < kPlain; ++i) {
    const Case& c = cases[i];
    const Case& plain = cases[kPlain + i];
    const double cpu = Median(c.figures.at("idle_cpu").values);
    const double rss = Median(againstShort["rss_delta_mib"][i].values);
    const double predictMs = Median(c.figures.at("predict_ms").values);
    const double keyMs = Median(c.figures.at("key_ms").values);
    std::cout << "  " << c.name << ": love-predict RSS +"
              << againstShort["rss_delta_mib"][i].Text(1) << " MiB, Predict x"
              << againstShort["predict_ratio"][i].Text(1) << ", typed key x"
              << againstShort["key_ratio"][i].Text(1) << '\n'
              << "    the plain QLineEdit: RSS +"
              << againstShort["rss_delta_mib"][kPlain + i].Text(1) << " MiB, typed key x"
              << againstShort["key_ratio"][kPlain + i].Text(1)
              << "; love-predict / plain: idle CPU x" << std::fixed << std::setprecision(2)
              << cpu / Median(plain.figures.at("idle_cpu").values) << ", typed key x"
              << keyMs / Median(plain.figures.at("key_ms").values) << '\n';
    if (c.size == kMB) {
      std::cout << "    targets: idle CPU <= 1 % " << (cpu <= 0.01 ? "met" : "missed")
                << ", RSS <= short + 20 MB " << (rss <= 20.0 * 1e6 / kMB ? "met" : "missed")
                << ", Predict <= 50 ms " << (predictMs <= 50 ? "met" : "missed") << '\n';
    } else {
      std::cout << "    target: a typed key shown within 100 ms "
                << (keyMs <= 100 ? "met" : "missed") << '\n';
    }
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && (args[0] == "--case" || args[0] == "--plain")) {
    QApplication application(argc, argv);
    return args[0] == "--case" ? RunCase(std::stoll(args[1]), std::stoi(args[2]))
                               : RunPlainCase(std::stoll(args[1]), std::stoi(args[2]));
  }
  const int rounds = !args.empty() ? std::max(1, std::stoi(args[0])) : 3;
  const int idleSeconds = args.size() > 1 ? std::max(1, std::stoi(args[1])) : 10;
  return Compare(argv[0], rounds, idleSeconds);
}
