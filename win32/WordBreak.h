// SPDX-License-Identifier: MIT
#pragma once

// Where the prediction box may wrap its lines (EM_SETWORDBREAKPROC). Thai is
// written without spaces between words, and an edit control left to itself
// may wrap inside a word or even inside a character cluster; under Wine a line
// that starts with a combining mark crashes the program. These procedures
// tell the box where lines may break instead.

#include <windows.h>

namespace love::win32 {

// Shows the paragraph of `loveNumber` in the prediction box, whose word-break
// procedure is PredictionWordBreak: wrapped where the core chooses, and
// where the box would not show it whole that way but can with the core's
// tolerance raised (love::LineEnd), wrapped again with the least tolerance
// that does.
void ShowPrediction(HWND memo, int loveNumber);

// Breaks the paragraph last given to ShowPrediction where the core chooses
// (love::LineEnd: at its Thai word boundaries, not where a typesetter's
// rule, a weak join or a lone short last word speaks against it while the
// line can do better), and only where no word fits on a line at the nearest
// cluster boundary. Other text, an emptied box's for one, breaks as
// ClusterWordBreak.
int CALLBACK PredictionWordBreak(LPWSTR text, int current, int count, int code);

// Breaks after a space if there is one on the line, else at the nearest
// cluster boundary (love::IsClusterBoundary): never inside a cluster, though
// it may split a word.
int CALLBACK ClusterWordBreak(LPWSTR text, int current, int count, int code);

}  // namespace love::win32
