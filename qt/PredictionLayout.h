// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

// Lays out a plain text box as Qt does, except that while the box shows one
// of the prediction paragraphs, each line ends where love::LineEnd chooses:
// only where the core's table lets a line begin (Qt's Thai word breaks split
// set phrases such as ไม่ได้ or คนรอบข้าง across lines), and not at a weak
// join or before a lone short last word where the line can do better. The
// text itself is left alone, so a copy or a screen reader gets exactly the
// paragraph.
class PredictionLayout : public QPlainTextDocumentLayout {
  Q_OBJECT
 public:
  explicit PredictionLayout(QTextDocument* document);

  // Qt asks for a block's rectangle before it paints or measures the block,
  // also after a change of width has thrown its lines away: the moment to put
  // the lines where they may break.
  [[nodiscard]] QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  void Rewrap(const QTextBlock& block) const;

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
