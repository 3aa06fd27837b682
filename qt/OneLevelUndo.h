// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QEvent;
class QLineEdit;

// Gives a line edit one level of undo, as the classic single-line edit
// control has: Undo takes back the last change (a run of typed characters
// counts as one), Redo puts it back, and nothing older is kept.
//
// Qt's own history keeps every typed, pasted or deleted character and never
// drops any: a name field would grow by tens of megabytes per 1 MB paste. So
// the field's context menu gets this Undo and Redo in place of Qt's, and Qt's
// history is dropped once enough has changed (never while an input method is
// composing), which keeps its memory bounded. The menu shows no shortcuts:
// the name field refuses every one of them as a typed control character.
class OneLevelUndo : public QObject {
  Q_OBJECT
 public:
  explicit OneLevelUndo(QLineEdit* edit);

  [[nodiscard]] bool IsUndoAvailable() const;
  [[nodiscard]] bool IsRedoAvailable() const;
  void Undo();
  void Redo();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct State {
    QString text;
    int cursor = 0;
  };

  void TextChanged(const QString& text);
  void Apply(const State& state);
  void ScheduleDroppingQtsHistory(qsizetype changed);
  void DropQtsHistory();
  void ShowContextMenu(QEvent* event);

  QLineEdit* edit_;
  State current_;
  std::optional<State> undo_;
  std::optional<State> redo_;
  qsizetype typingAt_ = -1;  // where the next typed character continues a run
  qsizetype changedSinceDrop_ = 0;
  QTimer dropTimer_;
  bool composing_ = false;
  bool applying_ = false;
};
