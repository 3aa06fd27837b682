// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextDocumentLayout>

#include <cstdint>
#include <span>

class QPlainTextEdit;

// Lays out a plain text box as Qt does, except that while the box shows one
// of the prediction paragraphs, a line begins only where love::LineBreaks
// allows: Qt's Thai word breaks split set phrases such as ไม่ได้ or คนรอบข้าง
// across lines. The text itself is left alone, so a copy or a screen reader
// gets exactly the paragraph.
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

  // The allowed line starts of the paragraph on show; empty for other text.
  std::span<const std::uint16_t> breaks_;
};

// Gives the box a document of its own laid out by PredictionLayout, with the
// text, font and options its present document has.
void UsePredictionLayout(QPlainTextEdit* box);
