// SPDX-License-Identifier: MIT
// Where the prediction box wraps each paragraph: never inside a set phrase a
// Thai reader keeps on one line, only where the core allows a line to begin,
// at every width of the box, and with the text itself unchanged. ctest runs
// it once per scale factor (QT_SCALE_FACTOR), since font metrics, and so the
// line breaks, change with the scale.

#include "FormTestSupport.h"
#include "LineBreaks.h"
#include "PredictionTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <array>

namespace {

QString Paragraph(int loveNumber)
{
  const std::string_view text = love::PredictionText(loveNumber);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The phrases that must not be split, wherever they occur.
const std::array<const char16_t*, 7> kKeptWhole = {
    u"ทุ่มเทเข้าไว้", u"ยุ่งเกี่ยวกับ", u"ไม่ได้", u"ทุกหนทุกแห่ง", u"ร่วมกัน", u"คนรอบข้าง", u"แต่อย่างใด",
};

// Offsets in the box's text where a line begins, the first line excluded.
QList<int> LineStarts(QPlainTextEdit* box)
{
  QList<int> starts;
  QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
  for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
    (void)layout->blockBoundingRect(block);  // lays the block out if it is not yet
    const QTextLayout* lines = block.layout();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const int start = block.position() + lines->lineAt(i).textStart();
      if (start > 0) {
        starts << start;
      }
    }
  }
  return starts;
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

  void keepsSetPhrasesTogetherAtEveryWidth_data()
  {
    QTest::addColumn<int>("loveNumber");
    for (int n = 0; n <= 9; ++n) {
      QTest::addRow("paragraph %d", n) << n;
    }
  }

  void keepsSetPhrasesTogetherAtEveryWidth()
  {
    QFETCH(int, loveNumber);
    QPlainTextEdit* box = (*form_)->Memo1();
    const QString text = Paragraph(loveNumber);
    const std::span<const std::uint16_t> allowed = love::LineBreaks(loveNumber);
    QList<std::pair<int, int>> phrases;  // [start, end) of each kept phrase
    for (const char16_t* phrase : kKeptWhole) {
      const QString p = QString::fromUtf16(phrase);
      for (qsizetype at = text.indexOf(p); at >= 0; at = text.indexOf(p, at + 1)) {
        phrases.append({static_cast<int>(at), static_cast<int>(at + p.size())});
      }
    }

    box->setPlainText(text);
    const QSize designed = box->size();
    // From a narrow box to a wide one, the designed width among them.
    for (int width = 120; width <= 480; width += 3) {
      box->resize(width, designed.height());
      const QList<int> starts = LineStarts(box);
      QVERIFY(width > designed.width() + 100 || !starts.isEmpty());
      for (const int start : starts) {
        for (const auto& [from, to] : phrases) {
          QVERIFY2(start <= from || start >= to,
                   qPrintable(QStringLiteral("width %1: a line begins inside %2")
                                  .arg(width)
                                  .arg(text.mid(from, to - from))));
        }
        QVERIFY2(std::ranges::binary_search(allowed, start),
                 qPrintable(QStringLiteral("width %1: a line begins at %2, …%3|%4…")
                                .arg(width)
                                .arg(start)
                                .arg(text.mid(start - 6, 6), text.mid(start, 6))));
      }
    }
    box->resize(designed);
    // Nothing added to what a copy or a screen reader gets.
    QCOMPARE(box->toPlainText(), text);
  }

 private:
  std::unique_ptr<RecordingForm> form_;
};

QTEST_MAIN(PredictionWrapTest)
#include "PredictionWrapTest.moc"
