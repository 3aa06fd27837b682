// SPDX-License-Identifier: MIT
// Start-up of love-predict against baseline Qt 6 Widgets windows, on the
// clock a user feels: from the fork that execs a program to its window
// exposed, first frame drawn and the work start-up queued done (signalled by
// the preloaded ready hook), with the CPU time and peak resident set of each
// up to then. Exec to the window first exposed (mapped) is a second figure.
// What is resident at that moment is also given by kind of mapping (the
// program's own code, Qt, other libraries, heap, the window's shared-memory
// buffers, mapped files), to show where a difference in memory lies.
// The programs take turns, each round starting one further along; figures
// are medians, and each ratio is the median of the per-round ratios, given
// with its quartiles.
//
//   love_bench_startup HOOK.so ROUNDS LABEL BASELINE[:TIME:RSS_MB]... PROGRAM
//
// LABEL names the display (X11, Wayland) in the output. PROGRAM is compared
// with each BASELINE, round by round; TIME and RSS_MB, when given, are the
// targets for that baseline: time ratio at most TIME, peak RSS at most RSS_MB
// megabytes over it. Needs a display (bench/run.sh gives it a private Xvfb
// desktop and a headless Wayland one).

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
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWarmUpRounds = 3;
constexpr int kReadyTimeoutMs = 30'000;

// Kinds of mapping in /proc/PID/smaps, for the resident set at idle.
constexpr std::array<const char*, 6> kKinds{
    "own code", "Qt", "other libraries", "heap and anonymous", "window buffers", "mapped files"};
enum Kind : std::size_t { kOwnCode, kQt, kLibraries, kHeap, kBuffers, kFiles };

struct Run {
  double ms = 0;        // to drawn and idle
  double mappedMs = 0;  // to first exposed
  double cpuMs = 0;     // user + system time up to drawn and idle
  double rssKiB = 0;
  std::array<double, kKinds.size()> residentKiB{};  // at drawn and idle, by kind
};

struct Program {
  std::string path;
  std::string name;
  std::optional<double> timeTarget;
  std::optional<double> rssTargetKiB;
  std::vector<Run> runs;
};

double Milliseconds(const timeval& t)
{
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Reads one byte from the hook's pipe within the time left.
bool ReadByte(int fd, char expected, std::chrono::steady_clock::time_point deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd wait{fd, POLLIN, 0};
  char byte = 0;
  return poll(&wait, 1, static_cast<int>(std::max<long>(0, left.count()))) == 1 &&
         read(fd, &byte, 1) == 1 && byte == expected;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

Kind KindOf(const std::string& mapping, const std::string& program)
{
  if (mapping.empty() || mapping.front() == '[') {
    return kHeap;  // [heap], [stack], [anon:...] and anonymous memory
  }
  // The window's pixels, shared with the display server: X11's MIT-SHM
  // segments and Wayland's shm pools.
  if (mapping.starts_with("memfd:") || mapping.starts_with("/memfd:") ||
      mapping.starts_with("/SYSV") || mapping.starts_with("/dev/shm/")) {
    return kBuffers;
  }
  if (BaseName(mapping) == program) {
    return kOwnCode;
  }
  if (mapping.find("/libQt6") != std::string::npos) {
    return kQt;
  }
  if (mapping.find(".so") != std::string::npos) {
    return kLibraries;
  }
  return kFiles;  // fonts, locale data, caches
}

// A mapping's first line: "start-end perms offset device inode [path]".
bool IsMappingLine(const std::string& line)
{
  const std::size_t dash = line.find('-');
  const std::size_t space = line.find(' ');
  return dash != std::string::npos && space != std::string::npos && dash < space &&
         line.find_first_not_of("0123456789abcdef-") == space;
}

// Sums the Rss lines of /proc/PID/smaps by kind of mapping.
bool ReadResident(pid_t pid, const std::string& program, Run& run)
{
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  Kind kind = kHeap;
  bool any = false;
  while (std::getline(smaps, line)) {
    if (IsMappingLine(line)) {
      std::istringstream fields(line);
      std::string skipped;
      for (int i = 0; i < 5; ++i) {
        fields >> skipped;
      }
      std::string mapping;
      std::getline(fields >> std::ws, mapping);
      kind = KindOf(mapping, program);
    } else if (line.starts_with("Rss:")) {
      run.residentKiB.at(kind) += std::strtod(line.c_str() + 4, nullptr);
      any = true;
    }
  }
  return any;
}

// Starts the program, waits for the hook's bytes, stops it and collects its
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
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) {
      _exit(127);
    }
    std::string program = path;
    std::array<char*, 2> args{program.data(), nullptr};
    execv(program.c_str(), args.data());
    _exit(127);
  }
  close(ready[1]);
  const auto deadline = start + std::chrono::milliseconds(kReadyTimeoutMs);
  const bool mapped = ReadByte(ready[0], 'M', deadline);
  const auto mappedAt = std::chrono::steady_clock::now();
  const bool got = mapped && ReadByte(ready[0], 'R', deadline);
  const auto end = std::chrono::steady_clock::now();
  close(ready[0]);
  // Stopped first, so that nothing the program does while its memory is read
  // (a frame the compositor asks for) adds to its peak.
  int status = 0;
  const bool stopped = got && kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid &&
                       WIFSTOPPED(status);
  const bool resident = stopped && ReadResident(pid, BaseName(path), run);
  kill(pid, SIGKILL);
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    return false;
  }
  run.ms = std::chrono::duration<double, std::milli>(end - start).count();
  run.mappedMs = std::chrono::duration<double, std::milli>(mappedAt - start).count();
  run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  // In KiB on Linux. NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's rusage.
  run.rssKiB = static_cast<double>(usage.ru_maxrss);
  // Let the window manager and the display server forget the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return got && resident;
}

// The value at fraction q (0..1) of the sorted values, interpolated.
double Quantile(std::vector<double> values, double q)
{
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// One figure of every run: a member of Run, or a function of one.
template <typename Field>
std::vector<double> Column(const Program& p, Field field)
{
  std::vector<double> v;
  v.reserve(p.runs.size());
  for (const Run& r : p.runs) {
    v.push_back(std::invoke(field, r));
  }
  return v;
}

template <typename Field>
std::vector<double> Ratios(const Program& subject, const Program& baseline, Field field)
{
  std::vector<double> ratios;
  ratios.reserve(subject.runs.size());
  for (std::size_t i = 0; i < subject.runs.size(); ++i) {
    ratios.push_back(subject.runs[i].*field / baseline.runs[i].*field);
  }
  return ratios;
}

// "1.034 (1.012-1.051)": the median and the quartiles.
std::string Spread(const std::vector<double>& ratios)
{
  std::ostringstream out;
  out << std::fixed << std::setprecision(3) << Median(ratios) << " (" << Quantile(ratios, 0.25)
      << "-" << Quantile(ratios, 0.75) << ")";
  return out.str();
}

// The median resident set of each kind, or its difference from a baseline's:
// " own code 240, Qt 9100, ...".
std::string ResidentByKind(const Program& p, const Program* baseline = nullptr)
{
  std::ostringstream out;
  out << std::fixed << std::setprecision(0);
  const char* separator = " ";
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    const auto kindOf = [k](const Program& q) {
      return Median(Column(q, [k](const Run& r) { return r.residentKiB.at(k); }));
    };
    out << separator << kKinds.at(k) << ' ';
    if (baseline != nullptr) {
      out << std::showpos << kindOf(p) - kindOf(*baseline) << std::noshowpos;
    } else {
      out << kindOf(p);
    }
    separator = ", ";
  }
  return out.str();
}

Program ParseProgram(const std::string& argument)
{
  Program p;
  // path[:time[:rss]]; a path holds no colon here.
  const std::size_t colon = argument.find(':');
  p.path = argument.substr(0, colon);
  p.name = p.path.substr(p.path.find_last_of('/') + 1);
  if (colon != std::string::npos) {
    const std::string targets = argument.substr(colon + 1);
    const std::size_t second = targets.find(':');
    p.timeTarget = std::strtod(targets.substr(0, second).c_str(), nullptr);
    if (second != std::string::npos) {
      p.rssTargetKiB = std::strtod(targets.substr(second + 1).c_str(), nullptr) * 1e6 / 1024;
    }
  }
  return p;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (argc < 6) {
    std::cerr << "usage: love_bench_startup HOOK.so ROUNDS LABEL BASELINE[:TIME:RSS_MB]... "
                 "PROGRAM\n";
    return 2;
  }
  const char* hook = argv[1];
  const int rounds = std::max(1, static_cast<int>(std::strtol(argv[2], nullptr, 10)));
  const std::string label = argv[3];
  std::vector<Program> programs;
  for (int i = 4; i < argc; ++i) {
    programs.push_back(ParseProgram(argv[i]));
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

  std::cout << std::fixed << std::setprecision(1) << label
            << " start-up, exec to window exposed, drawn and idle (" << rounds
            << " rounds, programs in turn; medians)\n";
  for (const Program& p : programs) {
    const std::vector<double> times = Column(p, &Run::ms);
    std::cout << "  " << std::left << std::setw(32) << p.name << std::right << std::setw(7)
              << Median(times) << " ms (min " << *std::min_element(times.begin(), times.end())
              << ", CPU " << Median(Column(p, &Run::cpuMs)) << "; mapped "
              << Median(Column(p, &Run::mappedMs)) << ")  peak RSS " << std::setw(6)
              << std::setprecision(0) << Median(Column(p, &Run::rssKiB)) << " KiB\n"
              << "    resident at idle, KiB:" << ResidentByKind(p) << "\n"
              << std::setprecision(1);
  }
  const Program& subject = programs.back();
  std::cout << "  " << subject.name
            << " / baseline: drawn and idle, median (quartiles); exec to mapped; peak RSS\n";
  bool allMet = true;
  for (std::size_t b = 0; b + 1 < n; ++b) {
    const Program& baseline = programs[b];
    const std::vector<double> ratios = Ratios(subject, baseline, &Run::ms);
    const double ratio = Median(ratios);
    const double extra =
        Median(Column(subject, &Run::rssKiB)) - Median(Column(baseline, &Run::rssKiB));
    std::cout << "  / " << std::left << std::setw(32) << baseline.name << std::right
              << Spread(ratios) << "; mapped " << Spread(Ratios(subject, baseline, &Run::mappedMs))
              << "; " << std::showpos << std::setprecision(0) << extra << std::noshowpos << " KiB";
    if (baseline.timeTarget) {
      const bool timeMet = ratio <= *baseline.timeTarget;
      const bool rssMet = !baseline.rssTargetKiB || extra <= *baseline.rssTargetKiB;
      allMet = allMet && timeMet && rssMet;
      std::cout << "  [time <= " << std::setprecision(2) << *baseline.timeTarget << ": "
                << (timeMet ? "met" : "missed");
      if (baseline.rssTargetKiB) {
        std::cout << "; RSS <= +" << std::setprecision(0) << *baseline.rssTargetKiB
                  << " KiB: " << (rssMet ? "met" : "missed");
      }
      std::cout << "]";
    }
    std::cout << "\n    resident at idle over it, KiB:" << ResidentByKind(subject, &baseline)
              << "\n"
              << std::setprecision(1);
  }
  std::cout << "  " << label << " targets: " << (allMet ? "met" : "missed") << "\n";
  return EXIT_SUCCESS;
}
