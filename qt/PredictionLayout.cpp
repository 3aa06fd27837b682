// SPDX-License-Identifier: MIT
#include "PredictionLayout.h"

#include "LineBreaks.h"
#include "PredictionTexts.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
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

std::span<const std::uint16_t> BreaksOf(const QString& text)
{
  if (text.isEmpty()) {
    return {};
  }
  const auto& paragraphs = Paragraphs();
  for (std::size_t n = 0; n < paragraphs.size(); ++n) {
    if (text == paragraphs[n]) {
      return love::LineBreaks(static_cast<int>(n));
    }
  }
  return {};
}

}  // namespace

PredictionLayout::PredictionLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF PredictionLayout::blockBoundingRect(const QTextBlock& block) const
{
  if (block.isValid() && !breaks_.empty()) {
    ensureBlockLayout(block);
    Rewrap(block);
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PredictionLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
  breaks_ = BreaksOf(document()->toPlainText());
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void PredictionLayout::Rewrap(const QTextBlock& block) const
{
  // A paragraph is the document's one block; the offsets count from its start.
  QTextLayout* layout = block.layout();
  if (block.position() != 0 || layout->lineCount() < 2) {
    return;
  }
  const auto allowed = [this, &block](int end) {
    return end >= block.length() - 1 ||
           std::ranges::binary_search(breaks_, static_cast<std::uint16_t>(end));
  };
  bool wrappedWell = true;
  for (int i = 0; wrappedWell && i + 1 < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    wrappedWell = allowed(line.textStart() + line.textLength());
  }
  if (wrappedWell) {
    return;
  }

  // Qt's own lines, but each one that ends where no line may begin is cut
  // back to the last allowed start on it: laid out again with the width up to
  // there, so Qt's line breaker itself ends it at that word boundary.
  // The last line keeps the width of the box (lines are only ever cut before
  // an allowed start, and the last one ends the text).
  const qreal width = layout->lineAt(layout->lineCount() - 1).width();
  const qreal margin = document()->documentMargin();
  const int linesBefore = document()->lineCount();
  qreal height = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    const int start = line.textStart();
    const int end = start + line.textLength();
    if (!allowed(end)) {
      const auto last = std::ranges::lower_bound(breaks_, static_cast<std::uint16_t>(end));
      if (last != breaks_.begin() && *std::prev(last) > start) {
        const int cut = *std::prev(last);
        line.setLineWidth(line.cursorToX(cut) - line.cursorToX(start) + 1.0 / 64);
      }
    }
    line.setPosition(QPointF(margin, height));
    height += line.height();
    if (line.leading() < 0) {
      height += qCeil(line.leading());
    }
  }
  layout->endLayout();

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
