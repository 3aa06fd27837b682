// SPDX-License-Identifier: MIT
#pragma once

// Makes assistive technology respect read-only text boxes. Qt's accessible
// line edits and text edits carry out AT-SPI setTextContents, insertText and
// deleteText even when the box is read-only, although they report it so.
// After this call a read-only QLineEdit, QPlainTextEdit or QTextEdit offers
// no editable-text interface and ignores a new value, so such requests are
// refused; while it is writable they work as before. Call it before the
// boxes are first asked for by assistive technology, as the form's
// constructor does.
void RefuseAccessibleEditsOfReadOnlyText();
