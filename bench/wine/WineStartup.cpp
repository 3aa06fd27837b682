// SPDX-License-Identifier: MIT
// Times Windows programs' start-up under Wine: from the fork that execs
// `wine PROGRAM` to the first frame the program draws into its top-level
// window's content after the window is mapped on the X display (the Damage
// extension tells), with the time to the map beside it, the peak resident
// set of the program's process (wait4's ru_maxrss) and its CPU time. Beside
// it, when the first paint is done: the last drawing into the content before
// drawing pauses (kQuietMs); RSS and CPU are counted up to there. The
// programs take turns, each round in a shuffled order; figures are medians
// with their spread, and each ratio is the median of the per-round ratios of
// the first program to one of the others: its baselines, then the
// references after "--", which have no target.
//
//   wine-startup WINE ROUNDS PROGRAM.exe BASELINE.exe... [-- REFERENCE.exe...]
//
// Needs DISPLAY and a Wine prefix with a running wineserver (run.sh sets
// them up), so that a round pays for the program and not for Wine's own
// services.

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "Median.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using love::bench::Median;

struct Run {
  double ms = 0;         // exec to the first frame drawn
  double mappedMs = 0;   // exec to the window mapped
  double paintedMs = 0;  // exec to the last drawing of the first paint
  double cpuMs = 0;
  double rssKiB = 0;
};

double NowMs()
{
  timespec t{};
  // Linux always has the monotonic clock, so this cannot fail.
  static_cast<void>(clock_gettime(CLOCK_MONOTONIC, &t));
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class Display {
 public:
  Display() : connection_(xcb_connect(nullptr, nullptr))
  {
    if (xcb_connection_has_error(connection_) != 0) {
      return;
    }
    atomPid_ = Atom("_NET_WM_PID");
    // The Damage extension says when a window's content is drawn.
    std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
        xcb_damage_query_version_reply(
            connection_,
            xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION,
                                     XCB_DAMAGE_MINOR_VERSION),
            nullptr),
        &std::free);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (version && damage != nullptr && damage->present != 0) {
      damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~Display() { xcb_disconnect(connection_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  Display(Display&&) = delete;
  Display& operator=(Display&&) = delete;

  [[nodiscard]] bool ok() const
  {
    return xcb_connection_has_error(connection_) == 0 && damageEvent_ != 0;
  }

  // Waits for a mapped top-level window of process pid; returns it, or
  // nothing after timeoutMs. Every new top-level is watched for drawing from
  // its creation on, so that none is missed.
  std::optional<xcb_window_t> WaitForMappedWindow(pid_t pid, double timeoutMs)
  {
    const double deadline = NowMs() + timeoutMs;
    drawn_.clear();
    while (NowMs() < deadline) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
          NextEvent(deadline - NowMs()), &std::free);
      if (!event) {
        continue;
      }
      const auto type = static_cast<uint8_t>(event->response_type & 0x7f);
      if (type == damageEvent_) {
        NoteDamage(*reinterpret_cast<xcb_damage_notify_event_t*>(event.get()));
        continue;
      }
      switch (type) {
        case XCB_CREATE_NOTIFY: {
          // A new top-level: watch it for its own map, wherever a window
          // manager puts it, and catch one mapped before we looked.
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
          const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
          xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
          Watch(created->window);
          if (IsMapped(created->window) && PidOf(created->window) == pid) {
            return created->window;
          }
          break;
        }
        case XCB_MAP_NOTIFY: {
          const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
          if (mapped->override_redirect == 0 && PidOf(mapped->window) == pid) {
            return mapped->window;
          }
          break;
        }
        default:
          break;
      }
    }
    return std::nullopt;
  }

  // Waits for the first frame drawn into the window's content after it was
  // mapped at mappedMs (its frame does not count); returns when, or nothing
  // after timeoutMs.
  std::optional<double> WaitForDrawn(xcb_window_t window, double mappedMs, double timeoutMs)
  {
    const double deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
      if (const auto found = FirstDrawn(window, mappedMs)) {
        return found;
      }
      NoteNextDamage(deadline - NowMs());
    }
    return std::nullopt;
  }

  // The last drawing into the window's content from its first one on, up to
  // the first pause of quietMs with none: when the window's first paint is
  // done (a caret's blink comes after such a pause). Nothing after timeoutMs.
  std::optional<double> WaitForPainted(xcb_window_t window, double drawnMs, double quietMs,
                                       double timeoutMs)
  {
    const double deadline = NowMs() + timeoutMs;
    double last = drawnMs;
    while (NowMs() < deadline) {
      for (const Drawing& drawing : drawn_) {
        if (drawing.window == window && drawing.ms > last && InContent(drawing)) {
          last = drawing.ms;
        }
      }
      const double quietUntil = last + quietMs;
      if (NowMs() >= quietUntil) {
        return last;
      }
      NoteNextDamage(quietUntil - NowMs());
    }
    return std::nullopt;
  }

  // Waits until the window is gone (its process's connection closed).
  bool WaitForDestroyed(xcb_window_t window, double timeoutMs)
  {
    const double deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
          NextEvent(deadline - NowMs()), &std::free);
      if (event && (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
          reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == window) {
        return true;
      }
    }
    return false;
  }

 private:
  struct Drawing {
    xcb_window_t window;
    double ms;
    xcb_rectangle_t area;
    xcb_rectangle_t geometry;
  };

  // Whether a drawing reaches into the window's content: Wine draws the
  // frame of a window itself (at map, before the content), and at 96 dpi its
  // caption and borders keep within 30 px at the top and 8 px at the sides
  // and the bottom.
  static bool InContent(const Drawing& drawing)
  {
    const int left = drawing.area.x;
    const int top = drawing.area.y;
    const int right = left + drawing.area.width;
    const int bottom = top + drawing.area.height;
    const int width = drawing.geometry.width;
    const int height = drawing.geometry.height;
    return left < width - 8 && right > 8 && top < height - 8 && bottom > 30;
  }

  void Watch(xcb_window_t window)
  {
    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
  }

  void NoteDamage(const xcb_damage_notify_event_t& damage)
  {
    drawn_.push_back(Drawing{damage.drawable, NowMs(), damage.area, damage.geometry});
    if (std::getenv("LOVE_BENCH_DAMAGE") != nullptr) {
      std::cerr << "damage " << damage.drawable << " " << damage.area.x << "," << damage.area.y
                << " " << damage.area.width << "x" << damage.area.height << " at "
                << damage.geometry.width << "x" << damage.geometry.height << " " << std::fixed
                << std::setprecision(1) << NowMs() << "\n";
    }
  }

  // Waits up to timeoutMs for the next event, and notes it if it is a
  // drawing.
  void NoteNextDamage(double timeoutMs)
  {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(NextEvent(timeoutMs),
                                                                     &std::free);
    if (event && (event->response_type & 0x7f) == damageEvent_) {
      NoteDamage(*reinterpret_cast<xcb_damage_notify_event_t*>(event.get()));
    }
  }

  [[nodiscard]] std::optional<double> FirstDrawn(xcb_window_t window, double mappedMs) const
  {
    for (const Drawing& drawing : drawn_) {
      if (drawing.window == window && drawing.ms >= mappedMs && InContent(drawing)) {
        return drawing.ms;
      }
    }
    return std::nullopt;
  }

  xcb_generic_event_t* NextEvent(double timeoutMs)
  {
    if (xcb_generic_event_t* queued = xcb_poll_for_event(connection_)) {
      return queued;
    }
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    if (poll(&fd, 1, std::max(1, static_cast<int>(timeoutMs))) <= 0) {
      return nullptr;
    }
    return xcb_poll_for_event(connection_);
  }

  xcb_atom_t Atom(const char* name)
  {
    const auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  bool IsMapped(xcb_window_t window)
  {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                        nullptr),
        &std::free);
    return reply && reply->override_redirect == 0 && reply->map_state != XCB_MAP_STATE_UNMAPPED;
  }

  pid_t PidOf(xcb_window_t window)
  {
    const auto cookie = xcb_get_property(connection_, 0, window, atomPid_, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
      return -1;
    }
    uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
    return static_cast<pid_t>(pid);
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t atomPid_ = XCB_ATOM_NONE;
  uint8_t damageEvent_ = 0;
  std::vector<Drawing> drawn_;
};

// The pause in drawing that ends a first paint: far longer than any gap
// between one control's drawing and the next, far shorter than a caret's
// blink (about 500 ms).
constexpr double kQuietMs = 150;

std::optional<Run> StartOnce(Display& display, const char* wine, const char* program)
{
  const double start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    std::string wineArg = wine;
    std::string programArg = program;
    std::vector<char*> args{wineArg.data(), programArg.data(), nullptr};
    execv(wine, args.data());
    _exit(127);
  }
  const std::optional<xcb_window_t> window = display.WaitForMappedWindow(pid, 60'000);
  const double mapped = NowMs();
  const std::optional<double> drawn =
      window ? display.WaitForDrawn(*window, mapped, 30'000) : std::nullopt;
  // RSS and CPU are taken at the kill, after the first paint as well.
  const std::optional<double> painted =
      drawn ? display.WaitForPainted(*window, *drawn, kQuietMs, 30'000) : std::nullopt;
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!window) {
    std::cerr << "wine-startup: " << program << " mapped no window\n";
    return std::nullopt;
  }
  if (!drawn || !painted) {
    std::cerr << "wine-startup: " << program << " drew nothing in its window\n";
    return std::nullopt;
  }
  // The next round starts once Wine has let go of this one.
  display.WaitForDestroyed(*window, 10'000);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  // In KiB on Linux. NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's rusage.
  const auto rssKiB = static_cast<double>(usage.ru_maxrss);
  return Run{*drawn - start, mapped - start, *painted - start,
             ms(usage.ru_utime) + ms(usage.ru_stime), rssKiB};
}

std::string Spread(const std::vector<double>& values, int precision)
{
  std::ostringstream s;
  s << std::fixed << std::setprecision(precision) << Median(values) << " ["
    << *std::min_element(values.begin(), values.end()) << ", "
    << *std::max_element(values.begin(), values.end()) << ']';
  return s.str();
}

}  // namespace

int main(int argc, char* argv[])
{
  // The programs after "--" are timed and compared like the baselines, with
  // no target: they show where the time goes, they are not floors.
  std::vector<const char*> programs;
  std::optional<std::size_t> references;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && !references) {
      references = programs.size();
    } else {
      programs.push_back(argv[i]);
    }
  }
  const std::size_t targeted = references.value_or(programs.size());
  if (targeted < 2) {
    std::cerr
        << "usage: wine-startup WINE ROUNDS PROGRAM.exe BASELINE.exe... [-- REFERENCE.exe...]\n";
    return 2;
  }
  const char* wine = argv[1];
  const int rounds = std::max(1, static_cast<int>(std::strtol(argv[2], nullptr, 10)));
  Display display;
  if (!display.ok()) {
    std::cerr << "wine-startup: no X display\n";
    return 1;
  }

  constexpr int kWarmUp = 3;
  std::vector<std::vector<Run>> runs(programs.size());
  // Each round in an order of its own, the same from one run to the next: a
  // program's start-up depends on the one started just before it (one that
  // loads the same libraries and resources leaves it a little faster), so
  // each program follows each of the others about as often.
  std::mt19937 shuffler(20270102);
  std::vector<std::size_t> order(programs.size());
  for (int round = -kWarmUp; round < rounds; ++round) {
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t i : order) {
      const std::optional<Run> run = StartOnce(display, wine, programs[i]);
      if (!run) {
        return 1;
      }
      if (round >= 0) {
        runs[i].push_back(*run);
      }
    }
  }

  std::cout << "Start-up under Wine, exec to the window's first drawn frame, and to its map ("
            << rounds << " rounds after " << kWarmUp << " warm-up); median [min, max]\n";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::vector<double> ms;
    std::vector<double> mapped;
    std::vector<double> afterMap;
    std::vector<double> painted;
    std::vector<double> cpu;
    std::vector<double> rss;
    for (const Run& run : runs[i]) {
      ms.push_back(run.ms);
      mapped.push_back(run.mappedMs);
      afterMap.push_back(run.ms - run.mappedMs);
      painted.push_back(run.paintedMs);
      cpu.push_back(run.cpuMs);
      rss.push_back(run.rssKiB);
    }
    std::cout << "  " << programs[i] << "\n    drawn " << Spread(ms, 1) << " ms (mapped "
              << Spread(mapped, 1) << " ms, mapped to drawn " << Spread(afterMap, 1)
              << " ms), first paint done " << Spread(painted, 1) << " ms, CPU " << Spread(cpu, 1)
              << " ms, peak RSS " << Spread(rss, 0) << " KiB\n";
  }
  for (std::size_t i = 1; i < programs.size(); ++i) {
    std::vector<double> timeRatio;
    std::vector<double> mappedRatio;
    std::vector<double> paintedRatio;
    std::vector<double> rssRatio;
    for (std::size_t r = 0; r < runs[i].size(); ++r) {
      timeRatio.push_back(runs[0][r].ms / runs[i][r].ms);
      mappedRatio.push_back(runs[0][r].mappedMs / runs[i][r].mappedMs);
      paintedRatio.push_back(runs[0][r].paintedMs / runs[i][r].paintedMs);
      rssRatio.push_back(runs[0][r].rssKiB / runs[i][r].rssKiB);
    }
    const double t = Median(timeRatio);
    const double m = Median(rssRatio);
    std::cout << "  " << programs[0] << " / " << programs[i] << ": drawn " << Spread(timeRatio, 3)
              << " (mapped " << Spread(mappedRatio, 3) << ", first paint done "
              << Spread(paintedRatio, 3) << "), peak RSS " << Spread(rssRatio, 3) << '\n';
    if (i < targeted) {
      std::cout << "    targets: drawn <= 1.05 " << (t <= 1.05 ? "met" : "missed")
                << ", peak RSS <= 1.05 " << (m <= 1.05 ? "met" : "missed") << '\n';
    }
  }
  return 0;
}
