// SPDX-License-Identifier: MIT
#include "PredictionLayout.h"

#include "LineBreaks.h"
#include "PredictionTexts.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The ten paragraphs as Qt strings, decoded once: the box's text changes on
// every key typed into the first name (it is cleared), and each change asks.
const std::array<QString, 10>& Paragraphs()
{
  static const std::array<QString, 10> paragraphs = [] {
    std::array<QString, 10> out;
    for (std::size_t n = 0; n < out.size(); ++n) {
      const std::string_view text = love::PredictionText(static_cast<int>(n));
      out[n] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return out;
  }();
  return paragraphs;
}

int LoveNumberOf(const QString& text)
{
  if (text.isEmpty()) {
    return -1;
  }
  const auto& paragraphs = Paragraphs();
  for (std::size_t n = 0; n < paragraphs.size(); ++n) {
    if (text == paragraphs[n]) {
      return static_cast<int>(n);
    }
  }
  return -1;
}

}  // namespace

PredictionLayout::PredictionLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF PredictionLayout::blockBoundingRect(const QTextBlock& block) const
{
  if (block.isValid() && loveNumber_ >= 0) {
    ensureBlockLayout(block);
    Rewrap(block);
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PredictionLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
  loveNumber_ = LoveNumberOf(document()->toPlainText());
  lineEnds_.clear();
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void PredictionLayout::Rewrap(const QTextBlock& block) const
{
  // A paragraph is the document's one block; the offsets count from its start.
  QTextLayout* layout = block.layout();
  if (block.position() != 0 || layout->lineCount() < 2) {
    return;
  }
  // The last line always has the box's width (it is never cut back), so it
  // tells whether these are still the lines laid out here for this width or
  // Qt has laid the block out anew.
  const qreal width = layout->lineAt(layout->lineCount() - 1).width();
  if (width == laidOutWidth_ && static_cast<qsizetype>(layout->lineCount()) == lineEnds_.size()) {
    bool same = true;
    for (int i = 0; same && i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      same = line.textStart() + line.textLength() == lineEnds_[i];
    }
    if (same) {
      return;
    }
  }

  // Each line as Qt's line breaker fills it at the box's width, then ended
  // where love::LineEnd says: laid out again with the width up to there, so
  // Qt's breaker itself ends it at that start (every allowed start is one of
  // its Thai word boundaries too). Where no allowed start fits, Qt's own
  // line stays: the word is wider than the box.
  const qreal margin = document()->documentMargin();
  const int linesBefore = document()->lineCount();
  qreal height = 0;
  lineEnds_.clear();
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    const int start = line.textStart();
    const int filled = start + line.textLength();
    const auto end = static_cast<int>(love::LineEnd(loveNumber_, static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(filled)));
    if (end > start && end < filled) {
      line.setLineWidth(line.cursorToX(end) - line.cursorToX(start) + 1.0 / 64);
    }
    line.setPosition(QPointF(margin, height));
    height += line.height();
    if (line.leading() < 0) {
      height += qCeil(line.leading());
    }
    lineEnds_.append(line.textStart() + line.textLength());
  }
  layout->endLayout();
  laidOutWidth_ = width;

  QTextBlock changed = block;
  changed.setLineCount(layout->lineCount());
  if (document()->lineCount() != linesBefore) {
    auto* self =
        const_cast<PredictionLayout*>(this);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    Q_EMIT self->documentSizeChanged(documentSize());
  }
}

void UsePredictionLayout(QPlainTextEdit* box)
{
  const QTextDocument* present = box->document();
  auto* document = new QTextDocument(box);
  document->setDocumentLayout(new PredictionLayout(document));
  document->setDefaultFont(present->defaultFont());
  document->setDefaultTextOption(present->defaultTextOption());
  document->setDocumentMargin(present->documentMargin());
  document->setPlainText(present->toPlainText());
  box->setDocument(document);
}
