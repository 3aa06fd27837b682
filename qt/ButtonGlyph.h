// SPDX-License-Identifier: MIT
#pragma once

class QPushButton;

// Gives a button the glyph named by its "glyph" property: a picture holding
// two square images side by side, normal then disabled, whose bottom-left
// pixel colour is drawn transparent. For screens scaled by 1.5 and more, the
// same glyph drawn for the scale, where the resources have it: NAME@H.png
// beside NAME.xpm, H pixels high, on a transparent background.
void ApplyGlyph(QPushButton* button);
