// SPDX-License-Identifier: MIT
#include "DisplayFailure.h"

#include "CommandLine.h"
#include "QtWording.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace love_display_failure {

// A message Qt gave while its platform started, kept to be printed later,
// with where the held-back standard error stood when it came.
struct HeldMessage {
  QtMsgType type = QtDebugMsg;
  std::string file;
  int line = 0;
  std::string function;
  std::string category;
  QString text;
  off_t errorOffset = 0;
};

// In the order that packs it tightly; "guarded" marks what mutex guards.
struct State {
  QtMessageHandler previous = nullptr;
  // Qt's own connection to the X display, once it has one; asked whether it
  // broke when Qt says anything, cleared before Qt closes it.
  std::atomic<xcb_connection_t*> x11Connection{nullptr};
  std::thread clock;              // guarded
  std::vector<HeldMessage> held;  // guarded
  std::string xDisplay;           // -display, else DISPLAY
  std::string waylandDisplay;     // WAYLAND_DISPLAY, else libwayland's default
  std::mutex mutex;
  std::condition_variable answer;  // guarded
  pid_t mainThread = 0;            // the thread that waits on the display while Qt starts
  int heldError = -1;              // guarded: where standard error goes while Qt connects
  int realError = -1;              // guarded: standard error itself
  bool namesNoDisplay = false;
  std::atomic<bool> reported{false};
  bool starting = true;   // guarded
  bool answered = false;  // guarded
};

}  // namespace love_display_failure

namespace {

using love_display_failure::HeldMessage;
using love_display_failure::State;

// How long the display may leave Qt waiting with no answer at all. Long
// enough for a far display's round trip, even on a loaded machine; short
// enough that a user is told well within ten seconds. A display that answers
// slowly but steadily may take as long as it needs.
constexpr std::chrono::seconds kAnswerTimeout{5};
// How often the clock looks whether an answer came.
constexpr std::chrono::milliseconds kAnswerLook{100};

std::string Environment(const char* name)
{
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read, never set
  return value == nullptr ? std::string() : std::string(value);
}

std::string Quoted(std::string_view text)
{
  // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about
  // "\"" + std::string(text) when optimising.
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

State* state = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): Qt's handler
                         // is a plain function

void WriteAll(int fd, std::string_view text)
{
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written <= 0) {
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Prints the one line and ends the program at once: the display is gone or
// was never there, so there is nothing to close, and unwinding Qt half set
// up (as its own exit() would) only adds noise.
[[noreturn]] void Report(const std::string& problem, int fd)
{
  if (state->reported.exchange(true)) {
    // Another thread saw the failure first and is writing the line: ending
    // the program here could cut it off before a word of it is out.
    for (;;) {
      pause();
    }
  }
  WriteAll(fd, "love-predict: " + problem + "\n");
  _exit(EXIT_FAILURE);
}

int RealError() { return state->realError >= 0 ? state->realError : STDERR_FILENO; }

std::string HeldErrorText(off_t from, off_t to)
{
  std::string text;
  if (state->heldError < 0 || to <= from) {
    return text;
  }
  text.resize(static_cast<std::size_t>(to - from));
  const ssize_t got = pread(state->heldError, text.data(), text.size(), from);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

std::string FirstLine(const std::string& text)
{
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Why an X display Qt could not open cannot be used. The client library
// writes the server's own reason for a refusal on standard error; anything
// else is told apart by connecting once more, now that Qt has failed.
std::string X11Problem(const std::string& libraryText)
{
  const std::string& display = state->xDisplay;
  if (display.empty()) {
    return "cannot open an X display: DISPLAY is not set";
  }
  const std::string reason = FirstLine(libraryText);
  if (!reason.empty()) {
    return "the X display " + Quoted(display) + " refused the connection: " + reason;
  }
  std::string problem = "cannot open the X display " + Quoted(display);
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
  // Newer libxcb refuses a screen number the server lacks itself; older
  // ones connect.
  const int error = xcb_connection_has_error(connection);
  if (error == XCB_CONN_CLOSED_INVALID_SCREEN ||
      (error == 0 && screen >= xcb_setup_roots_length(xcb_get_setup(connection)))) {
    problem = "the X display " + Quoted(display) + " has no screen " + std::to_string(screen);
  } else if (error == 0) {
    // It answers now, so it went away while Qt was setting up.
    problem = "lost the connection to the X display " + Quoted(display) + " during start-up";
  }
  xcb_disconnect(connection);  // also frees a connection that failed, as xcb asks
  return problem;
}

std::string WaylandProblem()
{
  if (!Environment("WAYLAND_SOCKET").empty()) {
    return "cannot use the Wayland connection passed in WAYLAND_SOCKET";
  }
  const std::string& name = state->waylandDisplay;
  std::string problem = "cannot connect to the Wayland display " + Quoted(name);
  if (name.front() != '/' && Environment("XDG_RUNTIME_DIR").empty()) {
    problem += ": XDG_RUNTIME_DIR is not set";
  }
  return problem;
}

// The first "..." in a message: the platform Qt names in its plugin messages.
std::string QuotedName(const QString& text)
{
  const qsizetype open = text.indexOf(u'"');
  const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
  return close < 0 ? std::string() : text.mid(open + 1, close - open - 1).toStdString();
}

// What each platform Qt tried said, from Qt's plugin messages, in its order.
std::string FailedStartProblem()
{
  std::string problems;
  off_t from = 0;
  for (const HeldMessage& message : state->held) {
    if (message.category != love_qt_wording::kPluginCategory) {
      continue;
    }
    const std::string name = QuotedName(message.text);
    if (name.empty()) {
      continue;
    }
    std::string problem;
    if (!message.text.contains(QLatin1StringView(love_qt_wording::kPluginFoundButFailed))) {
      problem = "there is no Qt platform plugin " + Quoted(name);
    } else if (name == "xcb") {
      problem = X11Problem(HeldErrorText(from, message.errorOffset));
    } else if (name.starts_with("wayland")) {
      problem = WaylandProblem();
    } else {
      problem = "the Qt platform " + Quoted(name) + " could not start";
    }
    from = message.errorOffset;
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  if (state->namesNoDisplay) {
    return "needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set)";
  }
  return problems.empty() ? "no Qt platform could start" : problems;
}

bool StartsWith(const QString& text, const char* prefix)
{
  return text.startsWith(QLatin1StringView(prefix));
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
  // The connection broke after Qt had it: Qt says so (from whichever of its
  // threads saw it first, sometimes from two) and exits. Said once, here.
  // libxcb itself tells whether Qt's X connection is broken; for Wayland
  // only Qt's words do.
  if (type != QtDebugMsg && type != QtInfoMsg) {
    xcb_connection_t* const x11 = state->x11Connection.load();
    if (x11 != nullptr && xcb_connection_has_error(x11) != 0) {
      Report("lost the connection to the X display " + Quoted(state->xDisplay), RealError());
    }
    if (StartsWith(text, love_qt_wording::kWaylandConnection)) {
      Report("lost the connection to the Wayland display " + Quoted(state->waylandDisplay),
             RealError());
    }
  }
  std::unique_lock lock(state->mutex);
  if (state->starting) {
    if (type == QtFatalMsg) {
      Report(FailedStartProblem(), RealError());
    }
    const off_t offset = state->heldError < 0 ? 0 : lseek(state->heldError, 0, SEEK_CUR);
    state->held.push_back({type, context.file == nullptr ? "" : context.file, context.line,
                           context.function == nullptr ? "" : context.function,
                           context.category == nullptr ? "" : context.category, text, offset});
    return;
  }
  lock.unlock();
  state->previous(type, context, text);
}

// A client library that ends the program itself while Qt connects: Xlib
// exits when the server goes away inside XOpenDisplay, after printing its
// own lines into the held-back standard error.
void AtExit()
{
  const std::scoped_lock lock(state->mutex);
  if (!state->starting || state->heldError < 0) {
    return;
  }
  const std::string text = HeldErrorText(0, lseek(state->heldError, 0, SEEK_CUR));
  if (text.find("X connection") != std::string::npos ||
      text.find("X server") != std::string::npos || text.find("XIO") != std::string::npos) {
    Report("lost the connection to the X display " + Quoted(state->xDisplay) + " during start-up",
           RealError());
  }
  WriteAll(RealError(), text);  // not a display's failure: let it be seen as it was
}

// Which platform plugin Qt loaded last, the one it is waiting on.
std::string LastPlatformPlugin()
{
  std::string last;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t /*size*/, void* data) {
        const std::string_view name = info->dlpi_name == nullptr ? "" : info->dlpi_name;
        if (name.find("/platforms/libq") != std::string_view::npos) {
          *static_cast<std::string*>(data) = name;
        }
        return 0;
      },
      &last);
  return last;
}

// What the kernel counts of the main thread's turns on the processor: it
// changes each time the thread wakes, so it stays the same only while the
// thread sleeps on and nothing comes back to it. Empty when it cannot be read.
std::string MainThreadTurns()
{
  std::ifstream file("/proc/self/task/" + std::to_string(state->mainThread) + "/schedstat");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Times the display's answer, not Qt's whole start-up: while Qt starts, its
// thread either works or sleeps waiting on the display, so the clock runs
// only while that thread sleeps unwoken and is set back each time it wakes.
// Where the kernel does not tell, the whole start-up is timed.
void WaitForAnswer()
{
  std::unique_lock lock(state->mutex);
  std::string turns = MainThreadTurns();
  auto quietSince = std::chrono::steady_clock::now();
  while (!state->answer.wait_for(lock, kAnswerLook, [] { return state->answered; })) {
    std::string now = MainThreadTurns();
    if (now.empty() || now != turns) {
      turns.swap(now);
      if (!turns.empty()) {
        quietSince = std::chrono::steady_clock::now();
      }
    }
    if (std::chrono::steady_clock::now() - quietSince < kAnswerTimeout) {
      continue;
    }
    const std::string plugin = LastPlatformPlugin();
    std::string problem = "the display does not answer";
    if (plugin.find("xcb") != std::string::npos) {
      problem = "the X display " + Quoted(state->xDisplay) + " does not answer";
    } else if (plugin.find("wayland") != std::string::npos) {
      problem = "the Wayland display " + Quoted(state->waylandDisplay) + " does not answer";
    }
    Report(problem, RealError());
  }
}

}  // namespace

DisplayFailureReport::DisplayFailureReport(const CommandLine& commandLine)
{
  state = new State;  // NOLINT(cppcoreguidelines-owning-memory): lives as long as the handler
  state->xDisplay = commandLine.display.empty() ? Environment("DISPLAY") : commandLine.display;
  state->waylandDisplay = Environment("WAYLAND_DISPLAY");
  if (state->waylandDisplay.empty()) {
    state->waylandDisplay = "wayland-0";  // libwayland's default
  }
  state->namesNoDisplay = commandLine.platform.empty() && commandLine.display.empty() &&
                          Environment("QT_QPA_PLATFORM").empty() &&
                          Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty();
  // The client libraries print a refusal, or their own complaint, straight
  // on standard error; it is held in memory until Qt has its platform.
  state->heldError = memfd_create("love-predict-held-stderr", MFD_CLOEXEC);
  if (state->heldError >= 0) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): POSIX declares fcntl() so.
    state->realError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (state->realError < 0 || dup2(state->heldError, STDERR_FILENO) < 0) {
      close(state->heldError);
      state->heldError = -1;
    }
  }
  state->mainThread = gettid();
  state->previous = qInstallMessageHandler(Handle);
  (void)std::atexit(AtExit);
  state->clock = std::thread(WaitForAnswer);
  state_ = state;
}

DisplayFailureReport::~DisplayFailureReport() { PlatformStarted(); }

void DisplayFailureReport::PlatformStarted()
{
  std::vector<HeldMessage> held;
  std::string libraryText;
  {
    const std::scoped_lock lock(state_->mutex);
    if (!state_->starting) {
      return;
    }
    state_->starting = false;
    state_->answered = true;
    held.swap(state_->held);
    if (state_->heldError >= 0) {
      libraryText = HeldErrorText(0, lseek(state_->heldError, 0, SEEK_CUR));
      dup2(state_->realError, STDERR_FILENO);
      close(state_->heldError);
      state_->heldError = -1;
    }
  }
  state_->answer.notify_all();
  state_->clock.join();
#if QT_CONFIG(xcb)
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    state_->x11Connection = x11->connection();
    // Qt closes its connection after the event loop ends.
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit,
                     [this] { state_->x11Connection = nullptr; });
  }
#endif
  WriteAll(STDERR_FILENO, libraryText);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    state_->previous(message.type, context, message.text);
  }
}
