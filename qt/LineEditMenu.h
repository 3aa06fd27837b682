// SPDX-License-Identifier: MIT
#pragma once

class QMenu;

// Names the entries of a menu that QLineEdit::createStandardContextMenu()
// made by what they do: "edit-undo", "edit-redo", "edit-cut", "edit-copy",
// "edit-paste", "edit-delete" and "select-all".
//
// Newer Qt gives its entries these names itself. Qt 6.4 gives none and has
// no other public way to tell them apart, so there two things about its menu
// are assumed, here and nowhere else: each entry that has a shortcut ends in
// it, written after a tab, and Delete, which has none, follows Paste. The
// menu test in qt/tests/UndoTest.cpp checks both on the Qt it runs with.
void NameStandardEntries(QMenu* menu);
