// SPDX-License-Identifier: MIT
#include "PredictionLayout.h"

#include "LineBreaks.h"
#include "PredictionTexts.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Pixels the lines leave free before the view's right edge, beyond the
// document's margin.
constexpr qreal kMarginBeforeScrollBar = 1;

}  // namespace

PredictionLayout::PredictionLayout(QTextDocument* document, QWidget* view)
    : QPlainTextDocumentLayout(document), view_(view)
{
}

void PredictionLayout::ShowParagraph(int loveNumber)
{
  loveNumber_ = love::PredictionText(loveNumber).empty() ? -1 : loveNumber;
  lineEnds_.clear();
  const QTextBlock block = document()->begin();
  if (loveNumber_ < 0 || !block.isValid()) {
    return;
  }
  ensureBlockLayout(block);
  if (Rewrap(block)) {
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
  }
}

QRectF PredictionLayout::blockBoundingRect(const QTextBlock& block) const
{
  if (block.isValid() && loveNumber_ >= 0) {
    ensureBlockLayout(block);
    // A change of line count here follows a change of width, after which
    // the box asks again for the document's size and its scroll range.
    (void)Rewrap(block);
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PredictionLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
  // Whatever the box holds now is not the paragraph handed over (the form
  // hands it over again once its text is set).
  loveNumber_ = -1;
  lineEnds_.clear();
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

bool PredictionLayout::Rewrap(const QTextBlock& block) const
{
  // A paragraph is the document's one block; the offsets count from its start.
  QTextLayout* layout = block.layout();
  if (block.position() != 0 || layout->lineCount() < 2) {
    return false;
  }
  // The last line always has the box's width (it is never cut back), so it
  // tells whether these are still the lines laid out here for this width or
  // Qt has laid the block out anew.
  const qreal last = layout->lineAt(layout->lineCount() - 1).width();
  if (last == laidOutWidth_ && static_cast<qsizetype>(layout->lineCount()) == lineEnds_.size()) {
    bool same = true;
    for (int i = 0; same && i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      same = line.textStart() + line.textLength() == lineEnds_[i];
    }
    if (same) {
      return false;
    }
  }
  const int linesBefore = layout->lineCount();
  // Qt's lines are as wide as the box's text may be; these leave a margin
  // more before the scroll bar, as the Windows box does, so that no glyph's
  // ink runs up to it.
  const qreal width = last - kMarginBeforeScrollBar;
  // As the core chooses, loosened only as far as the box needs to show it
  // whole; where nothing shows it whole, the scroll bar brings the rest in.
  const qreal room = view_ != nullptr ? view_->height() - document()->documentMargin() : 0;
  (void)love::LeastTolerance(loveNumber_, [&](std::uint8_t tolerance) {
    return LayOutLines(block, width, tolerance) <= room;
  });
  lineEnds_.clear();
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    lineEnds_.append(line.textStart() + line.textLength());
  }
  laidOutWidth_ = width;
  QTextBlock changed = block;
  changed.setLineCount(layout->lineCount());
  return layout->lineCount() != linesBefore;
}

qreal PredictionLayout::LayOutLines(const QTextBlock& block, qreal width,
                                    std::uint8_t tolerance) const
{
  // Each line as Qt's line breaker fills it at the box's width, then ended
  // where love::LineEnd says: laid out again with the width up to there, so
  // Qt's breaker itself ends it at that start (every allowed start is one of
  // its Thai word boundaries too). Where no allowed start fits, Qt's own
  // line stays: the word is wider than the box.
  QTextLayout* layout = block.layout();
  const qreal margin = document()->documentMargin();
  qreal height = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    const int start = line.textStart();
    const int filled = start + line.textLength();
    const auto end = static_cast<int>(love::LineEnd(loveNumber_, static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(filled), tolerance));
    if (end > start && end < filled) {
      line.setLineWidth(line.cursorToX(end) - line.cursorToX(start) + 1.0 / 64);
    }
    line.setPosition(QPointF(margin, height));
    height += line.height();
    if (line.leading() < 0) {
      height += qCeil(line.leading());
    }
  }
  layout->endLayout();
  return height;
}

void UsePredictionLayout(QPlainTextEdit* box)
{
  const QTextDocument* present = box->document();
  auto* document = new QTextDocument(box);
  document->setDocumentLayout(new PredictionLayout(document, box->viewport()));
  document->setDefaultFont(present->defaultFont());
  document->setDefaultTextOption(present->defaultTextOption());
  document->setDocumentMargin(present->documentMargin());
  document->setPlainText(present->toPlainText());
  box->setDocument(document);
}

void ShowPrediction(QPlainTextEdit* box, int loveNumber)
{
  const std::string_view text = love::PredictionText(loveNumber);
  box->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (auto* layout = qobject_cast<PredictionLayout*>(box->document()->documentLayout())) {
    layout->ShowParagraph(loveNumber);
  }
}
