// SPDX-License-Identifier: MIT
// Where the prediction box wraps each paragraph, judged by the tests' own
// lists (ThaiLineWords.h): never inside a word a Thai reader keeps whole,
// never leaving a short word alone on the last line where the line before
// could take it down with it, only where the core allows a line to begin, at
// every width of the box, and with the text itself unchanged; the lines that
// begin at a weak join are counted. ctest runs it once per scale factor
// (QT_SCALE_FACTOR), since font metrics, and so the line breaks, change with
// the scale; scripts/measure-line-breaks.sh adds up the figures.

#include "FormTestSupport.h"
#include "LineBreaks.h"
#include "PredictionTexts.h"
#include "ThaiLineWords.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace {

QString Paragraph(int loveNumber)
{
  const std::string_view text = love::PredictionText(loveNumber);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromUtf8(std::string_view text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The box's lines as [start, end) offsets of its one block.
QList<std::pair<int, int>> Lines(QPlainTextEdit* box, qreal* lineWidth)
{
  QList<std::pair<int, int>> lines;
  QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
  const QTextBlock block = box->document()->begin();
  (void)layout->blockBoundingRect(block);  // lays the block out if it is not yet
  const QTextLayout* laidOut = block.layout();
  for (int i = 0; i < laidOut->lineCount(); ++i) {
    const QTextLine line = laidOut->lineAt(i);
    lines.append({line.textStart(), line.textStart() + line.textLength()});
    *lineWidth = line.width();
  }
  return lines;
}

// What a Thai reader would fault in one wrapping of a paragraph.
struct Faults {
  QStringList splits;      // listed words parted across lines
  QStringList loneWords;   // a short word alone on the last line, though the line before could
                           // have given up its last word
  QStringList weak;        // lines that begin at a listed weak join
  QStringList disallowed;  // lines that begin where the core's table allows none
};

Faults Judge(const QString& text, const QList<std::pair<int, int>>& lines, qreal lineWidth,
             const QFont& font, std::span<const std::uint16_t> allowed)
{
  Faults faults;
  const auto around = [&text](int at) {
    return text.mid(std::max(0, at - 8), std::min(at, 8)) + u'|' + text.mid(at, 8);
  };
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const int start = lines[i].first;
    for (const std::string_view word : love::test::kWordsKeptWhole) {
      const QString w = FromUtf8(word);
      for (qsizetype at = text.indexOf(w); at >= 0; at = text.indexOf(w, at + 1)) {
        if (start > at && start < at + w.size()) {
          faults.splits << around(start);
        }
      }
    }
    for (const std::string_view join : love::test::kWeakJoins) {
      const QString j = FromUtf8(join);
      const qsizetype bar = j.indexOf(u'|');
      const QString joined = QString(j).remove(u'|');
      if (start >= bar && text.mid(start - bar, joined.size()) == joined) {
        faults.weak << around(start);
      }
    }
    if (!std::ranges::binary_search(allowed, start)) {
      faults.disallowed << around(start);
    }
  }
  if (lines.size() >= 2) {
    const auto [lastStart, end] = lines.back();
    const QString last = text.mid(lastStart, end - lastStart).trimmed();
    if (last.size() < love::test::kShortWordLength) {
      // The line before can give up its last word if it has another allowed
      // start on it and that word with the short one fits on a line.
      const int before = lines[lines.size() - 2].first;
      const auto first = std::ranges::upper_bound(allowed, static_cast<std::uint16_t>(before));
      const auto past = std::ranges::lower_bound(allowed, static_cast<std::uint16_t>(lastStart));
      if (first < past) {
        const int giveUp = *std::prev(past);
        const QString joined = text.mid(giveUp, end - giveUp).trimmed();
        if (QFontMetricsF(font).horizontalAdvance(joined) <= lineWidth) {
          faults.loneWords << around(lastStart);
        }
      }
    }
  }
  return faults;
}

}  // namespace

class PredictionWrapTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init()
  {
    form_ = std::make_unique<RecordingForm>();
    QVERIFY(form_->ShowAndActivate());
  }
  void cleanup() { form_.reset(); }

  void cleanupTestCase() const
  {
    // The figures over every paragraph and width at this scale, for
    // comparing ways of wrapping (scripts/measure-line-breaks.sh adds them up).
    qInfo(
        "line-break figures at scale %s: %d layouts, %d lines, %d split words, "
        "%d lone short last words, %d weak breaks",
        qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1" : qgetenv("QT_SCALE_FACTOR").constData(),
        layouts_, lines_, splits_, loneWords_, weak_);
  }

  void wrapsAsAThaiReaderWouldAtEveryWidth_data()
  {
    QTest::addColumn<int>("loveNumber");
    for (int n = 0; n <= 9; ++n) {
      QTest::addRow("paragraph %d", n) << n;
    }
  }

  // At every box width from 120 to 480 px, the designed one among them: a
  // line begins only where the core's table allows, never inside a listed
  // word, and a short word is never left alone on the last line where the
  // line before could take it down with it.
  void wrapsAsAThaiReaderWouldAtEveryWidth()
  {
    QFETCH(int, loveNumber);
    QPlainTextEdit* box = (*form_)->Memo1();
    const QString text = Paragraph(loveNumber);
    const std::span<const std::uint16_t> allowed = love::LineBreaks(loveNumber);

    box->setPlainText(text);
    const QSize designed = box->size();
    QStringList problems;
    int weak = 0;
    for (int width = 120; width <= 480; ++width) {
      box->resize(width, designed.height());
      qreal lineWidth = 0;
      const QList<std::pair<int, int>> lines = Lines(box, &lineWidth);
      QVERIFY(width > designed.width() + 100 || lines.size() > 1);
      QCOMPARE(lines.back().second - lines.front().first, text.size());
      const Faults faults = Judge(text, lines, lineWidth, box->font(), allowed);
      const auto note = [&problems, width](const QString& what, const QStringList& where) {
        if (!where.isEmpty()) {
          problems << QStringLiteral("width %1: %2 at %3").arg(width).arg(what, where.join(u' '));
        }
      };
      note(QStringLiteral("a listed word split"), faults.splits);
      note(QStringLiteral("a short word alone on the last line"), faults.loneWords);
      note(QStringLiteral("a line begins where the table allows none"), faults.disallowed);
      ++layouts_;
      lines_ += static_cast<int>(lines.size());
      splits_ += static_cast<int>(faults.splits.size());
      loneWords_ += static_cast<int>(faults.loneWords.size());
      weak += static_cast<int>(faults.weak.size());
    }
    weak_ += weak;
    qInfo("paragraph %d: %d weak breaks over the widths", loveNumber, weak);
    box->resize(designed);
    // Nothing added to what a copy or a screen reader gets.
    QCOMPARE(box->toPlainText(), text);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 12).join(u'\n')));
  }

 private:
  std::unique_ptr<RecordingForm> form_;
  int layouts_ = 0;
  int lines_ = 0;
  int splits_ = 0;
  int loneWords_ = 0;
  int weak_ = 0;
};

QTEST_MAIN(PredictionWrapTest)
#include "PredictionWrapTest.moc"
