// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPlainTextDocumentLayout>
#include <QPointer>

#include <cstdint>

class QPlainTextEdit;
class QWidget;

// Lays out a plain text box as Qt does, except that while the box shows one
// of the prediction paragraphs (handed over by ShowPrediction), each line
// ends where love::LineEnd chooses: only where the core's table lets a line
// begin (Qt's Thai word breaks split set phrases such as ไม่ได้ or
// คนรอบข้าง across lines), and not where a typesetter's rule, a weak join or
// a lone short last word speaks against it while the line can do better.
// Where the box cannot show the paragraph whole that way, the lines are laid
// out again with the core's tolerance raised, step by step, until it can.
// The text itself is left alone, so a copy or a screen reader gets exactly
// the paragraph.
class PredictionLayout : public QPlainTextDocumentLayout {
  Q_OBJECT
 public:
  // `view` is the widget the document is shown in: its height is what the
  // lines should fit in.
  PredictionLayout(QTextDocument* document, QWidget* view);

  // Says which paragraph the document holds from now on (its text set just
  // before), and lays it out; -1 for other text. Any later change of the
  // text makes it other text.
  void ShowParagraph(int loveNumber);

  // Qt asks for a block's rectangle before it paints or measures the block,
  // also after a change of width has thrown its lines away (Qt lays the
  // block out lazily here, in a const call): the moment to put the lines
  // where they may break.
  [[nodiscard]] QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // Puts the block's lines where they may break; whether it changed them.
  bool Rewrap(const QTextBlock& block) const;
  // Lays out the block's lines at a tolerance; their height.
  qreal LayOutLines(const QTextBlock& block, qreal width, std::uint8_t tolerance) const;

  QPointer<QWidget> view_;
  // The love number of the paragraph on show; -1 for other text.
  int loveNumber_ = -1;
  // Where the lines laid out last end, and at what width, so that Qt's
  // repeated questions about an unchanged block cost nothing.
  mutable QList<int> lineEnds_;
  mutable qreal laidOutWidth_ = -1;
};

// Gives the box a document of its own laid out by PredictionLayout, with the
// text, font and options its present document has.
void UsePredictionLayout(QPlainTextEdit* box);

// Shows the paragraph of `loveNumber` in a box given UsePredictionLayout.
void ShowPrediction(QPlainTextEdit* box, int loveNumber);
