// SPDX-License-Identifier: MIT
#pragma once

// The words of Qt's own messages that the display report reads, because Qt
// offers no other way to learn these things: which platform plugin it could
// not find or not start (Qt names it only in these messages), and that its
// Wayland connection broke (Qt 6.4 gives a program no handle on the
// connection to ask). Kept here, in one place: app_tests reads the installed
// Qt libraries and fails, naming the missing words, when a Qt release
// changes them.

namespace love_qt_wording {

// The logging category of Qt's platform plugin messages.
inline constexpr const char* kPluginCategory = "qt.qpa.plugin";

// Qt's message when a platform plugin it found could not start (Qt 6.4 to
// 6.8: Could not load the Qt platform plugin "%s" in "%s" even though it was
// found.); without it the plugin was not there at all.
inline constexpr const char* kPluginFoundButFailed = "even though it was found";

// How Qt's Wayland client begins its messages when the compositor went away
// ("The Wayland connection broke. Did the Wayland compositor die?") or the
// connection failed otherwise ("... experienced a fatal error: %s").
inline constexpr const char* kWaylandConnection = "The Wayland connection";

}  // namespace love_qt_wording
