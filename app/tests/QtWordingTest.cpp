// SPDX-License-Identifier: MIT
// The display report reads a few words of Qt's own messages (QtWording.h),
// where Qt offers no other way to learn what they say. These tests read the
// installed Qt libraries and fail, naming the words, when a Qt release no
// longer says them so.

#include "QtWording.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The Qt GUI library this program runs with, found where its code is.
std::string QtGuiLibrary()
{
  Dl_info info{};
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dladdr takes any address
  if (dladdr(reinterpret_cast<const void*>(&QGuiApplication::platformName), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

// The NUL-ended string in a library's bytes that holds the given words.
std::string StringHolding(const std::string& bytes, const std::string& words)
{
  const std::size_t at = bytes.find(words);
  if (at == std::string::npos) {
    return {};
  }
  const std::size_t start = bytes.rfind('\0', at) + 1;
  return bytes.substr(start, bytes.find('\0', at) - start);
}

TEST(QtWording, QtStillTellsAMissingPlatformPluginFromOneThatFailedByTheseWords)
{
  const std::string path = QtGuiLibrary();
  const std::string gui = Contents(path);
  ASSERT_FALSE(gui.empty()) << "cannot read Qt's GUI library " << path;

  EXPECT_NE(StringHolding(gui, love_qt_wording::kPluginCategory), "")
      << path << " has no logging category \"" << love_qt_wording::kPluginCategory
      << "\": the display report finds Qt's platform plugin messages by it";
  // Qt puts its messages together from pieces: the one for a plugin that
  // failed ends in these words, the one for a missing plugin does not.
  EXPECT_NE(StringHolding(gui, "Could not load the Qt platform plugin"), "")
      << path << " no longer says that a platform plugin could not start";
  EXPECT_NE(StringHolding(gui, love_qt_wording::kPluginFoundButFailed), "")
      << path << " no longer says \"" << love_qt_wording::kPluginFoundButFailed << "\" for a "
      << "platform plugin that could not start: the display report tells one that failed from "
      << "one that is missing by these words";
  const std::string missing = StringHolding(gui, "Could not find the Qt platform plugin");
  EXPECT_NE(missing, "") << path << " no longer says that a platform plugin is not there";
  EXPECT_EQ(missing.find(love_qt_wording::kPluginFoundButFailed), std::string::npos)
      << "Qt's message for a missing platform plugin, \"" << missing << "\", holds the words "
      << "the display report takes for one that failed to start";
}

TEST(QtWording, QtsWaylandClientStillSaysItsConnectionBrokeByTheseWords)
{
  // Qt's Wayland platform (qt6-wayland), beside the GUI library.
  const std::string path =
      QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString() + "/libQt6WaylandClient.so.6";
  const std::string wayland = Contents(path);
  ASSERT_FALSE(wayland.empty()) << "cannot read Qt's Wayland client library " << path;
  const std::string broke = std::string(love_qt_wording::kWaylandConnection) + " broke";
  EXPECT_NE(StringHolding(wayland, broke), "")
      << path << " no longer says \"" << broke << "\" when the compositor goes away: the "
      << "display report says a lost Wayland display in one line only on these words";
}

}  // namespace
