// SPDX-License-Identifier: MIT
#pragma once

class QLabel;

// Resizes a label to what its text needs at its font. A right-aligned label
// keeps its right edge, any other its left edge; both keep their vertical
// centre, so the caption stays level with the field beside it.
void AutoSizeLabel(QLabel* label);
