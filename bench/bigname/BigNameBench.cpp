// SPDX-License-Identifier: MIT
// The window holding a huge pasted first name, against the same window with
// a short one, each case in a process of its own so that its memory is its
// own: CPU while idle with the caret blinking in Edit1, resident memory,
// Predict (click to prediction painted) and a typed key (key to Edit1
// painted). Cases take turns, each round starting with the next one.
//
//   love_bench_bigname [rounds [idle-seconds]]   the whole comparison
//   love_bench_bigname --case SIZE SECONDS       one case (SIZE 0: "Somchai")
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

int RunCase(qsizetype size, int idleSeconds)
{
  TForm1 form;
  auto* edit1Paints = new PaintCounter(form.Edit1());
  auto* memoPaints = new PaintCounter(form.Memo1()->viewport());
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) {
    std::cerr << "love_bench_bigname: the window never became active\n";
    return EXIT_FAILURE;
  }
  // Pasted as the context menu's Paste does: typing could not get there.
  const QString name = size == 0 ? QStringLiteral("Somchai") : LettersAndSpaces(size);
  QApplication::clipboard()->setText(name);
  form.Edit1()->setFocus();
  form.Edit1()->paste();
  QApplication::clipboard()->clear();
  form.Edit2()->setText(QStringLiteral("Malee"));
  if (form.Edit1()->text() != name) {
    std::cerr << "love_bench_bigname: the paste did not arrive\n";
    return EXIT_FAILURE;
  }
  Idle(1000);  // what follows the paste: painting, the undo's clean-up

  // Idle, the caret blinking in Edit1 (each blink repaints the field).
  const int paintsBefore = edit1Paints->paints();
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = CpuSeconds();
  Idle(idleSeconds * 1000);
  const double idleCpu =
      (CpuSeconds() - cpuBefore) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
  const int blinks = edit1Paints->paints() - paintsBefore;
  const double rss = StatusMiB("VmRSS");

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

  // A typed key at the end of the name, until Edit1 has been painted.
  QTest::keyClick(form.Edit1(), Qt::Key_End);
  QApplication::processEvents();
  const int before = edit1Paints->paints();
  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(form.Edit1(), Qt::Key_A);
  if (!WaitForPaint(*edit1Paints, before, timer) || !form.Edit1()->text().endsWith(u'a')) {
    std::cerr << "love_bench_bigname: the typed key did not arrive\n";
    return EXIT_FAILURE;
  }
  const double keyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

  std::cout << "idle_cpu " << idleCpu << " blinks " << blinks << " rss_mib " << rss << " peak_mib "
            << StatusMiB("VmHWM") << " predict_ms " << predict[1] << " key_ms " << keyMs << '\n';
  return blinks > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

using Figures = std::map<std::string, double>;

// Runs one case in a child process and reads its line of figures.
bool RunChild(const char* self, qsizetype size, int idleSeconds, Figures& out)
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
    std::string caseArg = "--case";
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
    qsizetype size;
    std::map<std::string, Series> figures;
  };
  std::array<Case, 3> cases{
      {{"short (\"Somchai\")", 0, {}}, {"1 MB pasted", kMB, {}}, {"10 MB pasted", 10 * kMB, {}}}};
  // Per round, the big cases against the short one of the same round.
  std::map<std::string, std::array<Series, 2>> againstShort;
  for (int round = 0; round < rounds; ++round) {
    std::array<Figures, 3> got;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(round)) % cases.size();
      if (!RunChild(self, cases[i].size, idleSeconds, got[i])) {
        std::cerr << "love_bench_bigname: the case \"" << cases[i].name << "\" failed\n";
        return EXIT_FAILURE;
      }
      for (const auto& [key, value] : got[i]) {
        cases[i].figures[key].values.push_back(value);
      }
    }
    for (std::size_t i = 1; i < cases.size(); ++i) {
      againstShort["rss_delta_mib"][i - 1].values.push_back(got[i]["rss_mib"] - got[0]["rss_mib"]);
      againstShort["predict_ratio"][i - 1].values.push_back(got[i]["predict_ms"] /
                                                            got[0]["predict_ms"]);
      againstShort["key_ratio"][i - 1].values.push_back(got[i]["key_ms"] / got[0]["key_ms"]);
    }
  }

  std::cout << "The window with a huge pasted first name (" << rounds << " rounds, " << idleSeconds
            << " s idle each, " << qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
            << "); median [min, max]\n";
  for (const Case& c : cases) {
    std::cout << "  " << c.name << '\n'
              << "    idle CPU, caret blinking  " << c.figures.at("idle_cpu").Text(4)
              << " of a core (" << c.figures.at("blinks").Text(0) << " paints of Edit1)\n"
              << "    RSS after idling          " << c.figures.at("rss_mib").Text(1)
              << " MiB (peak " << c.figures.at("peak_mib").Text(1) << ")\n"
              << "    Predict, click to painted " << c.figures.at("predict_ms").Text(2) << " ms\n"
              << "    typed key, key to painted " << c.figures.at("key_ms").Text(2) << " ms\n";
  }
  std::cout << "  against the short name of the same round:\n";
  for (std::size_t i = 1; i < cases.size(); ++i) {
    const double cpu = Median(cases[i].figures.at("idle_cpu").values);
    const double rss = Median(againstShort["rss_delta_mib"][i - 1].values);
    const double predictMs = Median(cases[i].figures.at("predict_ms").values);
    const double keyMs = Median(cases[i].figures.at("key_ms").values);
    std::cout << "    " << cases[i].name << ": RSS +"
              << againstShort["rss_delta_mib"][i - 1].Text(1) << " MiB, Predict x"
              << againstShort["predict_ratio"][i - 1].Text(1) << ", typed key x"
              << againstShort["key_ratio"][i - 1].Text(1) << '\n';
    if (cases[i].size == kMB) {
      std::cout << "      targets: idle CPU <= 1 % " << (cpu <= 0.01 ? "met" : "missed")
                << ", RSS <= short + 20 MB " << (rss <= 20.0 * 1e6 / kMB ? "met" : "missed")
                << ", Predict <= 50 ms " << (predictMs <= 50 ? "met" : "missed") << '\n';
    } else {
      std::cout << "      target: a typed key shown within 100 ms "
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
  if (args.size() == 3 && args[0] == "--case") {
    QApplication application(argc, argv);
    return RunCase(std::stoll(args[1]), std::stoi(args[2]));
  }
  const int rounds = !args.empty() ? std::max(1, std::stoi(args[0])) : 3;
  const int idleSeconds = args.size() > 1 ? std::max(1, std::stoi(args[1])) : 10;
  return Compare(argv[0], rounds, idleSeconds);
}
