// SPDX-License-Identifier: MIT
#pragma once

// Where the prediction box may wrap its lines (EM_SETWORDBREAKPROC). Thai is
// written without spaces between words, and an edit control left to itself
// may wrap inside a word or even inside a character cluster; under Wine a line
// that starts with a combining mark crashes the program. These procedures
// tell the box where lines may break instead.

#include <windows.h>

namespace love::win32 {

// Breaks a prediction paragraph where the core chooses (love::LineEnd: at its
// Thai word boundaries, not at a weak join or before a lone short last word
// where the line can do better), and only where no word fits on a line at
// the nearest cluster boundary. Text that is not a paragraph breaks as
// ClusterWordBreak.
int CALLBACK PredictionWordBreak(LPWSTR text, int current, int count, int code);

// Breaks after a space if there is one on the line, else at the nearest
// cluster boundary (love::IsClusterBoundary): never inside a cluster, though
// it may split a word.
int CALLBACK ClusterWordBreak(LPWSTR text, int current, int count, int code);

}  // namespace love::win32
