// SPDX-License-Identifier: MIT
// Where the prediction box wraps each paragraph, judged by the tests' own
// lists (ThaiLineWords.h): never inside a word a Thai reader keeps whole,
// never leaving a short word alone on the last line where the line before
// could take it down with it, only where the core allows a line to begin, at
// every width of the box, and with the text itself unchanged; the lines that
// begin at a weak join are counted. ctest runs it once per scale factor
// (QT_SCALE_FACTOR), since font metrics, and so the line breaks, change with
// the scale; scripts/measure-line-breaks.sh adds up the figures. A line may
// begin where a typesetter's rule says no (kRuledJoins) only where the line
// before had no other place to end: each such break is counted by rule.

#include "FormTestSupport.h"
#include "LineBreaks.h"
#include "PredictionLayout.h"
#include "PredictionTexts.h"
#include "ThaiLineWords.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string_view>
#include <vector>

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
  std::map<std::string_view, QStringList> ruled;  // lines that begin where a rule says no
  QStringList needless;     // of those, where the line before had a start that breaks no rule
  QStringList toShowWhole;  // the same where the box gave rules up to show the paragraph whole
};

// Spacing characters: the ones that take room on a line.
qsizetype SpacingLength(const QString& text)
{
  return std::ranges::count_if(text, [](QChar c) {
    const char16_t u = c.unicode();
    const bool mark = u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E);
    return !mark;
  });
}

// Whether the box shows all its text, its last line above the bottom edge,
// with nothing to scroll to.
bool ShowsWhole(QPlainTextEdit* box)
{
  QTextCursor end(box->document());
  end.movePosition(QTextCursor::End);
  return box->verticalScrollBar()->maximum() == 0 &&
         box->cursorRect(end).bottom() < box->viewport()->height();
}

// Where kRuledJoins says no line begins in `text`, by offset, with the rule.
std::map<int, std::string_view> RuledStarts(const QString& text)
{
  std::map<int, std::string_view> out;
  const QString spaced = u' ' + text;
  for (const auto& [rule, join] : love::test::kRuledJoins) {
    const QString j = FromUtf8(join);
    const qsizetype bar = j.indexOf(u'|');
    const QString joined = QString(j).remove(u'|');
    for (qsizetype at = spaced.indexOf(joined); at >= 0; at = spaced.indexOf(joined, at + 1)) {
      out.emplace(static_cast<int>(at + bar - 1), rule);
    }
  }
  return out;
}

// `loosened` says the box may have given rules up to show the paragraph whole
// (it shows all its lines): there a ruled break is no fault of itself.
Faults Judge(const QString& text, const QList<std::pair<int, int>>& lines, qreal lineWidth,
             const QFont& font, std::span<const std::uint16_t> allowed, bool loosened)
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
    const std::map<int, std::string_view> ruled = RuledStarts(text);
    if (const auto rule = ruled.find(start); rule != ruled.end()) {
      faults.ruled[rule->second] << around(start);
      const int before = lines[i - 1].first;
      const bool another = std::ranges::any_of(allowed, [&](std::uint16_t at) {
        return at > before && at < start && !ruled.contains(at);
      });
      if (another) {
        (loosened ? faults.toShowWhole : faults.needless) << around(start);
      }
    }
  }
  if (lines.size() >= 2) {
    const auto [lastStart, end] = lines.back();
    const QString last = text.mid(lastStart, end - lastStart).trimmed();
    if (SpacingLength(last) < love::test::kShortWordLength) {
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
        "%d lone short last words, %d weak breaks, %d ruled breaks (%s), %d of them to show "
        "a paragraph whole",
        qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1" : qgetenv("QT_SCALE_FACTOR").constData(),
        layouts_, lines_, splits_, loneWords_, weak_, RuledTotal(), qPrintable(RuledFigures()),
        toShowWhole_);
    for (const QString& place : ruledPlaces_) {
      qInfo("a rule broken at %s", qPrintable(place));
    }
  }

  // The designed box shows each paragraph whole, its last line above the
  // bottom edge, and its text keeps a margin before the scroll bar.
  void showsEveryParagraphWholeAtTheDesignedSize_data()
  {
    QTest::addColumn<int>("loveNumber");
    for (int n = 0; n <= 9; ++n) {
      QTest::addRow("paragraph %d", n) << n;
    }
  }
  void showsEveryParagraphWholeAtTheDesignedSize()
  {
    QFETCH(int, loveNumber);
    QPlainTextEdit* box = (*form_)->Memo1();
    const QString text = Paragraph(loveNumber);
    ShowPrediction(box, loveNumber);
    qreal lineWidth = 0;
    const QList<std::pair<int, int>> lines = Lines(box, &lineWidth);
    QVERIFY2(ShowsWhole(box), qPrintable(QStringLiteral("paragraph %1 needs %2 lines, more than "
                                                        "the box shows")
                                             .arg(loveNumber)
                                             .arg(lines.size())));
    const QTextLayout* laidOut = box->document()->begin().layout();
    // Every line's text ends at least 5 px before the view's right edge, which
    // the scroll bar touches, as the Windows box leaves its text a margin:
    // the document's 4 px and 1 more for a glyph's ink past its advance.
    const qreal margin = box->document()->documentMargin();
    for (int i = 0; i < laidOut->lineCount(); ++i) {
      const QTextLine line = laidOut->lineAt(i);
      QVERIFY2(margin + line.naturalTextWidth() <= box->viewport()->width() - 5,
               qPrintable(QStringLiteral("paragraph %1 line %2 runs to %3 of %4 px")
                              .arg(loveNumber)
                              .arg(i)
                              .arg(margin + line.naturalTextWidth())
                              .arg(box->viewport()->width())));
    }
    // What the box shows, for a reader to go over (scripts/measure-line-breaks.sh).
    QStringList shown;
    for (const auto& [from, to] : lines) {
      shown << text.mid(from, to - from);
    }
    qInfo("designed lines of paragraph %d: %s", loveNumber, qPrintable(shown.join(u" / ")));
    // And a picture of the window for the reader, where asked for.
    if (const QString shots = qEnvironmentVariable("LOVE_PREDICTION_SHOTS"); !shots.isEmpty()) {
      QVERIFY(box->window()->grab().save(
          QStringLiteral("%1/paragraph-%2-scale-%3.png")
              .arg(shots)
              .arg(loveNumber)
              .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")))));
    }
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

    ShowPrediction(box, loveNumber);
    const QSize designed = box->size();
    QStringList problems;
    int weak = 0;
    for (int width = 120; width <= 480; ++width) {
      box->resize(width, designed.height());
      qreal lineWidth = 0;
      const QList<std::pair<int, int>> lines = Lines(box, &lineWidth);
      QVERIFY(width > designed.width() + 100 || lines.size() > 1);
      QCOMPARE(lines.back().second - lines.front().first, text.size());
      const Faults faults = Judge(text, lines, lineWidth, box->font(), allowed, ShowsWhole(box));
      const auto note = [&problems, width](const QString& what, const QStringList& where) {
        if (!where.isEmpty()) {
          problems << QStringLiteral("width %1: %2 at %3").arg(width).arg(what, where.join(u' '));
        }
      };
      note(QStringLiteral("a listed word split"), faults.splits);
      note(QStringLiteral("a short word alone on the last line"), faults.loneWords);
      note(QStringLiteral("a line begins where the table allows none"), faults.disallowed);
      note(QStringLiteral("a rule broken though the line could end elsewhere"), faults.needless);
      if (width == designed.width()) {
        // As designed, no rule gives way, but for the mildest (a line that
        // begins with ก็) where the paragraph would not show whole otherwise.
        for (const auto& [rule, where] : faults.ruled) {
          if (rule == "subject-ko" && ShowsWhole(box)) {
            continue;
          }
          note(QStringLiteral("at the designed width, rule %1 broken").arg(FromUtf8(rule)), where);
        }
      }
      toShowWhole_ += static_cast<int>(faults.toShowWhole.size());
      for (const auto& [rule, where] : faults.ruled) {
        ruled_[rule] += static_cast<int>(where.size());
        for (const QString& at : where) {
          ruledPlaces_ << FromUtf8(rule) + QStringLiteral(": ") + at;
        }
      }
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
  std::map<std::string_view, int> ruled_;
  int toShowWhole_ = 0;
  QSet<QString> ruledPlaces_;

  [[nodiscard]] int RuledTotal() const
  {
    int total = 0;
    for (const auto& [rule, n] : ruled_) {
      total += n;
    }
    return total;
  }
  // Each rule of the tests' table with the breaks that break it.
  [[nodiscard]] QString RuledFigures() const
  {
    QStringList out;
    std::vector<std::string_view> rules;
    for (const auto& [rule, join] : love::test::kRuledJoins) {
      if (std::ranges::find(rules, rule) == rules.end()) {
        rules.push_back(rule);
      }
    }
    for (const std::string_view rule : rules) {
      const auto n = ruled_.find(rule);
      out << QStringLiteral("%1 %2").arg(FromUtf8(rule)).arg(n == ruled_.end() ? 0 : n->second);
    }
    return out.join(QStringLiteral(", "));
  }
};

QTEST_MAIN(PredictionWrapTest)
#include "PredictionWrapTest.moc"
