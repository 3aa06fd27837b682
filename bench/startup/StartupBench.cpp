// SPDX-License-Identifier: MIT
// Start-up of love-predict against minimal Qt 6 Widgets windows: from the fork
// that execs a program to its window exposed, first frame drawn and the work
// start-up queued done (signalled by the preloaded ready hook), with the CPU
// time and peak resident set of each up to then. The programs take turns,
// each round starting one further along, and the figures are medians.
//
//   love_bench_startup HOOK.so ROUNDS BASELINE... PROGRAM
//
// PROGRAM is compared with each BASELINE, round by round. Needs a display
// (bench/run.sh gives it a private Xvfb desktop).

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWarmUpRounds = 3;
constexpr int kReadyTimeoutMs = 30'000;
constexpr double kTimeTarget = 1.05;
constexpr double kRssTargetKiB = 2e6 / 1024;  // 2 MB

struct Run {
  double ms = 0;
  double cpuMs = 0;  // user + system time up to the same point
  double rssKiB = 0;
};

struct Program {
  std::string path;
  std::string name;
  std::vector<Run> runs;
};

double Milliseconds(const timeval& t)
{
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Starts the program, waits for the hook's byte, stops it and collects its
// resource usage. Returns false if it never got ready.
bool StartOnce(const char* hook, const std::string& path, Run& run)
{
  std::array<int, 2> ready{};
  if (pipe2(ready.data(), O_CLOEXEC) != 0) {
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    return false;
  }
  if (pid == 0) {
    close(ready[0]);
    // The write end must survive the exec.
    if (fcntl(ready[1], F_SETFD, 0) != 0) {
      _exit(127);
    }
    setenv("LOVE_BENCH_READY_FD", std::to_string(ready[1]).c_str(), 1);
    setenv("LD_PRELOAD", hook, 1);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): POSIX declares open() so.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::string program = path;
    std::array<char*, 2> args{program.data(), nullptr};
    execv(program.c_str(), args.data());
    _exit(127);
  }
  close(ready[1]);
  pollfd wait{ready[0], POLLIN, 0};
  char byte = 0;
  const bool got = poll(&wait, 1, kReadyTimeoutMs) == 1 && read(ready[0], &byte, 1) == 1;
  const auto end = std::chrono::steady_clock::now();
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    return false;
  }
  run.ms = std::chrono::duration<double, std::milli>(end - start).count();
  run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  // In KiB on Linux. NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's rusage.
  run.rssKiB = static_cast<double>(usage.ru_maxrss);
  // Let the window manager and the X server forget the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return got;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field>
std::vector<double> Column(const Program& p, Field field)
{
  std::vector<double> v;
  for (const Run& r : p.runs) {
    v.push_back(r.*field);
  }
  return v;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (argc < 5) {
    std::cerr << "usage: love_bench_startup HOOK.so ROUNDS BASELINE... PROGRAM\n";
    return 2;
  }
  const char* hook = argv[1];
  const int rounds = std::max(1, static_cast<int>(std::strtol(argv[2], nullptr, 10)));
  std::vector<Program> programs;
  for (int i = 3; i < argc; ++i) {
    const std::string path = argv[i];
    programs.push_back({path, path.substr(path.find_last_of('/') + 1), {}});
  }
  const std::size_t n = programs.size();

  for (int round = -kWarmUpRounds; round < rounds; ++round) {
    for (std::size_t k = 0; k < n; ++k) {
      Program& p = programs[(static_cast<std::size_t>(round + kWarmUpRounds) + k) % n];
      Run run;
      if (!StartOnce(hook, p.path, run)) {
        std::cerr << "love_bench_startup: " << p.path << " never became ready\n";
        return EXIT_FAILURE;
      }
      if (round >= 0) {
        p.runs.push_back(run);
      }
    }
  }

  std::cout << std::fixed << std::setprecision(1)
            << "Start-up, exec to window exposed, drawn and idle (" << rounds
            << " rounds, programs in turn; medians)\n";
  for (const Program& p : programs) {
    const std::vector<double> times = Column(p, &Run::ms);
    std::cout << "  " << std::left << std::setw(32) << p.name << std::right << std::setw(7)
              << Median(times) << " ms (min " << *std::min_element(times.begin(), times.end())
              << ", CPU " << Median(Column(p, &Run::cpuMs)) << ")  peak RSS " << std::setw(6)
              << std::setprecision(0) << Median(Column(p, &Run::rssKiB)) << " KiB\n"
              << std::setprecision(1);
  }
  const Program& subject = programs.back();
  for (std::size_t b = 0; b + 1 < n; ++b) {
    const Program& baseline = programs[b];
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.runs.size(); ++i) {
      ratios.push_back(subject.runs[i].ms / baseline.runs[i].ms);
    }
    const double ratio = Median(ratios);
    const double extra =
        Median(Column(subject, &Run::rssKiB)) - Median(Column(baseline, &Run::rssKiB));
    std::cout << "  " << subject.name << " / " << baseline.name << ": time " << std::setprecision(3)
              << ratio << " (target <= " << std::setprecision(2) << kTimeTarget << ": "
              << (ratio <= kTimeTarget ? "met" : "missed") << "), peak RSS " << std::showpos
              << std::setprecision(0) << extra << std::noshowpos << " KiB (target <= +"
              << kRssTargetKiB << " KiB: " << (extra <= kRssTargetKiB ? "met" : "missed") << ")\n"
              << std::setprecision(1);
  }
  return EXIT_SUCCESS;
}
