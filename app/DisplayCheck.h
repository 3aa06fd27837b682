// SPDX-License-Identifier: MIT
#pragma once

// Finds out, before Qt starts, whether the window system Qt is going to use
// can be reached. Qt treats an unreachable display as a fatal error: it
// prints a page of plugin text and aborts with a core dump, which no handler
// can turn into a clean exit.

#include <string>

struct CommandLine;

// Empty when the platform Qt will pick can be used (or may be, as far as
// anyone can tell before starting it); otherwise the one line to print,
// without its newline, naming what could not be reached.
std::string FindUnusableDisplay(const CommandLine& commandLine);
