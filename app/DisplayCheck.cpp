// SPDX-License-Identifier: MIT
#include "DisplayCheck.h"

#include "CommandLine.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The X11 and Wayland client libraries are opened at run time, not linked:
// Qt's platform plugins bring them anyway, and the program keeps its
// dependencies to what it always needs.

namespace {

std::string Environment(const char* name)
{
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): one thread yet
  return value == nullptr ? std::string() : std::string(value);
}

bool IsSet(const char* name)
{
  return std::getenv(name) != nullptr;  // NOLINT(concurrency-mt-unsafe): one thread yet
}

std::string Quoted(std::string_view text)
{
  // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about
  // "\"" + std::string(text) when optimising.
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// Kept loaded once opened (RTLD_NODELETE): Qt's plugin loads it next anyway.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname)
      : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
  {
  }
  ~SharedLibrary()
  {
    if (handle_ != nullptr) {
      dlclose(handle_);
    }
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  SharedLibrary(SharedLibrary&&) = delete;
  SharedLibrary& operator=(SharedLibrary&&) = delete;

  // The named function, or nullptr when the library or the function is missing.
  template <typename Function>
  Function Find(const char* name) const
  {
    return handle_ == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

// What went wrong with one platform, or empty when it can be used.
using Problem = std::string;

Problem ProbeX11(const std::string& display)
{
  if (display.empty()) {
    return "cannot open an X display: DISPLAY is not set";
  }
  const SharedLibrary xcb("libxcb.so.1");
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using GetSetup = const void* (*)(void*);
  using RootsLength = int (*)(const void*);
  using Disconnect = void (*)(void*);
  const auto connect = xcb.Find<Connect>("xcb_connect");
  const auto hasError = xcb.Find<HasError>("xcb_connection_has_error");
  const auto getSetup = xcb.Find<GetSetup>("xcb_get_setup");
  const auto rootsLength = xcb.Find<RootsLength>("xcb_setup_roots_length");
  const auto disconnect = xcb.Find<Disconnect>("xcb_disconnect");
  if (connect == nullptr || hasError == nullptr || getSetup == nullptr || rootsLength == nullptr ||
      disconnect == nullptr) {
    return "cannot open the X display " + Quoted(display) + ": libxcb.so.1 is missing";
  }
  int screen = 0;
  void* connection = connect(display.c_str(), &screen);
  // Newer libxcb refuses a screen number the server lacks itself
  // (XCB_CONN_CLOSED_INVALID_SCREEN); older ones connect, and Qt finds out.
  constexpr int kInvalidScreen = 6;
  const int error = hasError(connection);
  Problem problem;
  if (error == kInvalidScreen || (error == 0 && screen >= rootsLength(getSetup(connection)))) {
    problem = "the X display " + Quoted(display) + " has no screen " + std::to_string(screen);
  } else if (error != 0) {
    problem = "cannot open the X display " + Quoted(display);
  }
  disconnect(connection);  // also frees a connection that failed, as xcb asks
  return problem;
}

// libwayland reports a failed connection on standard error itself; the
// program says it in its own one line instead.
void IgnoreWaylandLog(const char* /*format*/, va_list /*arguments*/) {}

void WaylandLogToStandardError(const char* format, va_list arguments)
{
  (void)std::vfprintf(stderr, format, arguments);  // what libwayland does by default
}

Problem ProbeWayland()
{
  if (IsSet("WAYLAND_SOCKET")) {
    return {};  // an inherited connection: probing it would use it up
  }
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) {
    name = "wayland-0";  // libwayland's default, as Qt uses it
  }
  std::string where = "cannot connect to the Wayland display " + Quoted(name);
  const SharedLibrary wayland("libwayland-client.so.0");
  using LogHandler = void (*)(const char*, va_list);
  using SetLogHandler = void (*)(LogHandler);
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  const auto setLogHandler = wayland.Find<SetLogHandler>("wl_log_set_handler_client");
  const auto connect = wayland.Find<Connect>("wl_display_connect");
  const auto disconnect = wayland.Find<Disconnect>("wl_display_disconnect");
  if (setLogHandler == nullptr || connect == nullptr || disconnect == nullptr) {
    return where + ": libwayland-client.so.0 is missing";
  }
  setLogHandler(IgnoreWaylandLog);
  void* display = connect(nullptr);  // reads WAYLAND_DISPLAY as Qt's plugin will
  setLogHandler(WaylandLogToStandardError);
  if (display == nullptr) {
    if (name.front() != '/' && Environment("XDG_RUNTIME_DIR").empty()) {
      return where + ": XDG_RUNTIME_DIR is not set";
    }
    return where;
  }
  disconnect(display);
  return {};
}

QStringList PlatformPluginFolders(const CommandLine& commandLine)
{
  QStringList folders;
  const std::string chosen = commandLine.platformPluginPath.empty()
                                 ? Environment("QT_QPA_PLATFORM_PLUGIN_PATH")
                                 : commandLine.platformPluginPath;
  if (!chosen.empty()) {
    folders << QString::fromStdString(chosen);
  }
  // Qt's library paths, each with its platforms/ folder.
  QStringList libraryPaths =
      QString::fromStdString(Environment("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts);
  libraryPaths << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    libraryPaths << QString::fromStdString(program.parent_path().string());
  }
  for (const QString& path : libraryPaths) {
    folders << path + QStringLiteral("/platforms");
  }
  return folders;
}

bool IsPlatformPluginInstalled(const QString& key, const CommandLine& commandLine)
{
  for (const QString& folder : PlatformPluginFolders(commandLine)) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QPluginLoader loader(dir.filePath(file));
      const QJsonObject metaData = loader.metaData();
      if (!metaData.value(QStringLiteral("IID"))
               .toString()
               .startsWith(
                   QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface"))) {
        continue;
      }
      const QJsonArray keys = metaData.value(QStringLiteral("MetaData"))
                                  .toObject()
                                  .value(QStringLiteral("Keys"))
                                  .toArray();
      for (const auto& found : keys) {
        if (found.toString().compare(key, Qt::CaseInsensitive) == 0) {
          return true;
        }
      }
    }
  }
  return false;
}

Problem ProbePlatform(const std::string& entry, const CommandLine& commandLine)
{
  // An entry may carry options after a colon: "vnc:size=800x600".
  const std::string name = entry.substr(0, entry.find(':'));
  if (name == "xcb") {
    return ProbeX11(commandLine.display.empty() ? Environment("DISPLAY") : commandLine.display);
  }
  if (name.starts_with("wayland")) {
    return ProbeWayland();
  }
  if (!IsPlatformPluginInstalled(QString::fromStdString(name), commandLine)) {
    return "there is no Qt platform plugin " + Quoted(name);
  }
  return {};  // offscreen, vnc, eglfs, ...: a choice of the user's, theirs to judge
}

// The platforms Qt 6 tries, in its order: the one named on the command line
// or in QT_QPA_PLATFORM (a ';'-separated list), else Wayland first when a
// Wayland session is announced, then X11.
std::vector<std::string> PlatformsToTry(const CommandLine& commandLine)
{
  std::string named = commandLine.platform;
  if (named.empty()) {
    named = Environment("QT_QPA_PLATFORM");
  }
  std::vector<std::string> platforms;
  if (named.empty()) {
    if (IsSet("WAYLAND_DISPLAY") || Environment("XDG_SESSION_TYPE") == "wayland") {
      platforms.emplace_back("wayland");
    }
    platforms.emplace_back("xcb");
    return platforms;
  }
  std::size_t start = 0;
  while (start <= named.size()) {
    const std::size_t end = std::min(named.find(';', start), named.size());
    if (end > start) {
      platforms.push_back(named.substr(start, end - start));
    }
    start = end + 1;
  }
  if (platforms.empty()) {
    platforms.push_back(named);  // only separators: no plugin has that name
  }
  return platforms;
}

bool NamesNoDisplay(const CommandLine& commandLine)
{
  return commandLine.platform.empty() && commandLine.display.empty() &&
         Environment("QT_QPA_PLATFORM").empty() && Environment("DISPLAY").empty() &&
         Environment("WAYLAND_DISPLAY").empty();
}

}  // namespace

std::string FindUnusableDisplay(const CommandLine& commandLine)
{
  std::string problems;
  for (const std::string& platform : PlatformsToTry(commandLine)) {
    const Problem problem = ProbePlatform(platform, commandLine);
    if (problem.empty()) {
      return {};
    }
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  if (NamesNoDisplay(commandLine)) {
    return "love-predict: needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set)";
  }
  return "love-predict: " + problems;
}
