// SPDX-License-Identifier: MIT
#pragma once

// What assistive technology gets from the window's text boxes (QLineEdit,
// QPlainTextEdit, QTextEdit) and message boxes, where Qt's own accessible
// text falls short:
//
// - A read-only box offers no editable-text interface and ignores a new
//   value: Qt's carry out AT-SPI setTextContents, insertText and deleteText
//   even when the box is read-only, although they report it so. While a box
//   is writable, editing works as before.
// - A line edit reports its text as one attribute run over the whole text.
//   Qt's reports an empty run at every offset, and a screen reader that
//   reads a field by its runs (Orca 43) stops one character short of the end.
// - A box whose locale was set (Unit1.ui sets the prediction box's to Thai)
//   reports its text's language as a text attribute, for a screen reader
//   that picks its voice by the text.
// - Offsets past the end of the text are the end, for the text, the caret
//   and the selection: a screen reader asks for the character after the last
//   one when it has read a box through, and Qt's text edit prints a warning
//   for that.
// - A line edit's change of selection is reported only while the field has
//   the focus and after the focus itself: Qt selects a field's text on Tab
//   before it reports the focus and drops the selection when the field loses
//   the focus, and a screen reader speaks each of those on top of the field
//   it announces.
//
// - A message box (the error box) has its message as its own text: Orca 48
//   reads an alert's description or text, and of its labels only those of
//   three words or more, which a Thai sentence, written without spaces, never
//   is; a description would be heard twice from Orca 43, which reads the
//   labels and then the description.
// - A text event from an object that has no text (the error box's label on
//   Qt 6.8) is not passed on: Qt's AT-SPI bridge drops it with a warning.
//
// Call it before the boxes are first asked for by assistive technology, as
// the form's constructor does.
void AdjustAccessibleTextBoxes();
