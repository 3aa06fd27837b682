// SPDX-License-Identifier: MIT
#pragma once

class QPushButton;

// Gives a button the glyph named by its "glyph" property: a picture holding
// two square images side by side, normal then disabled, whose bottom-left
// pixel colour is drawn transparent.
void ApplyGlyph(QPushButton* button);
