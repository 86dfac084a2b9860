/*
 * Checks which characters make a text right-to-left and what that decision does to widgets. One
 * table pins the character ranges at their borders, and the slots after it read back the direction
 * and alignment set on labels, line edits and document editors. The rendered table then paints the
 * widgets and measures where the dark pixels lie, which catches flags that look right but are
 * mirrored on screen.
 */
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <memory>

class TextDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contains_rtl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("latin") << QStringLiteral("Hello, world 123") << false;
        QTest::newRow("persian word") << QStringLiteral("سلام") << true;
        QTest::newRow("one persian word in latin") << QStringLiteral("Order سفارش shipped") << true;
        // Digits from the Arabic block count like letters, although Unicode's bidirectional
        // algorithm classes them as numbers.
        QTest::newRow("persian digits only") << QStringLiteral("Ticket ۱۲۳") << true;
        QTest::newRow("hebrew") << QStringLiteral("שלום") << true;
        QTest::newRow("presentation form A") << QStringLiteral("x\uFB1D") << true;
        // One code point below the row above, this pins the lower border of the range: U+FB1D
        // counts, U+FB1C does not.
        QTest::newRow("below presentation form A") << QStringLiteral("x\uFB1C") << false;
        // The mark counts although it shows nothing, unlike the zero-width non-joiner in the next
        // row.
        QTest::newRow("byte order mark only") << QStringLiteral("abc\uFEFF") << true;
        QTest::newRow("zero-width non-joiner only") << QStringLiteral("a\u200Cb") << false;
        // U+0900 opens the Devanagari block, and U+058F in the next row ends the Armenian one, so
        // neither neighbour of the right-to-left blocks may count.
        QTest::newRow("after arabic extended") << QStringLiteral("\u0900") << false;
        QTest::newRow("before hebrew") << QStringLiteral("\u058F") << false;
        // The isolate a shown text comes in decides nothing.
        QTest::newRow("isolated persian") << QStringLiteral("\u2068سلام\u2069") << true;
        QTest::newRow("isolated latin") << QStringLiteral("\u2068Sara\u2069") << false;
        QTest::newRow("isolate marks only") << QStringLiteral("\u2068\u2069") << false;
    }
    void contains_rtl() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        // The slot has the same name as the function under test and hides it, so the global
        // qualifier is needed to avoid calling the slot itself.
        QCOMPARE(::contains_rtl(text), rtl);
    }

    void label_follows_its_text() {
        QLabel label;
        apply_text_direction(&label, QStringLiteral("سلام دنیا"));
        QCOMPARE(label.layoutDirection(), Qt::RightToLeft);
        // AlignAbsolute is essential: without it Qt mirrors left and right in a right-to-left
        // widget, and AlignRight would put the text at the left edge.
        QCOMPARE(label.alignment(), Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        apply_text_direction(&label, QStringLiteral("Hello"));
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
        // Empty text has no right-to-left character and therefore gives left to right.
        apply_text_direction(&label, QString());
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
    }

    void line_edit_gets_no_vertical_flag() {
        QLineEdit edit;
        apply_text_direction(&edit, QStringLiteral("متن"));
        QCOMPARE(edit.layoutDirection(), Qt::RightToLeft);
        // A line edit starts out with vertical centring, so this exact comparison also shows that
        // the call replaced the whole alignment instead of adding to it.
        QCOMPARE(edit.alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        apply_text_direction(&edit, QStringLiteral("text"));
        QCOMPARE(edit.alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    }

    void editors_set_their_document_option() {
        QTextEdit rich;
        QPlainTextEdit plain;
        // The casts give the list one element type; two different pointer types could not be
        // deduced.
        for (QWidget* w : {static_cast<QWidget*>(&rich), static_cast<QWidget*>(&plain)}) {
            apply_text_direction(w, QStringLiteral("پیام"));
        }
        // The editors keep direction and alignment in the document's default text option, which
        // applies to paragraphs without settings of their own.
        for (QTextDocument* doc : {rich.document(), plain.document()}) {
            QCOMPARE(doc->defaultTextOption().textDirection(), Qt::RightToLeft);
            QCOMPARE(doc->defaultTextOption().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        }
        QCOMPARE(plain.layoutDirection(), Qt::RightToLeft);
        apply_text_direction(&plain, QStringLiteral("message"));
        QCOMPARE(plain.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
        QCOMPARE(plain.document()->defaultTextOption().alignment(),
                 Qt::AlignLeft | Qt::AlignAbsolute);
    }

    // Where the text lands on screen: Persian at the right edge, Latin at the
    // left, in every kind of text widget.
    void rendered_side_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        for (const char* kind : {"label", "line", "rich", "plain"}) {
            QTest::addRow("%s persian", kind)
                << QString::fromLatin1(kind) << QStringLiteral("سلام") << true;
            QTest::addRow("%s latin", kind)
                << QString::fromLatin1(kind) << QStringLiteral("hello") << false;
            // One Persian word decides the side even when the text starts in Latin, unlike the
            // usual rule that the first strong character decides.
            QTest::addRow("%s latin then persian", kind)
                << QString::fromLatin1(kind) << QStringLiteral("Order سفارش") << true;
        }
        // Labels get server text in its isolate: it lands on the same side.
        QTest::newRow("label isolated persian")
            << "label" << safe_plain_text(QStringLiteral("سلام")) << true;
        QTest::newRow("label isolated latin")
            << "label" << safe_plain_text(QStringLiteral("hello")) << false;
        QTest::newRow("label isolated latin then persian")
            << "label" << safe_plain_text(QStringLiteral("Order سفارش")) << true;
    }
    void rendered_side() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, right);
        std::unique_ptr<QWidget> widget;
        if (kind == u"label") {
            widget = std::make_unique<QLabel>(text);
        } else if (kind == u"line") {
            widget = std::make_unique<QLineEdit>(text);
        } else if (kind == u"rich") {
            // QTextEdit's constructor reads a string as HTML, so the text goes in through
            // setPlainText, and the finished editor is then handed to widget, which owns it.
            auto* edit = new QTextEdit;
            edit->setPlainText(text);
            widget.reset(edit);
        } else {
            widget = std::make_unique<QPlainTextEdit>(text);
        }
        // A width of 400 puts the middle at column 200, the limit both checks below use.
        widget->resize(400, 60);
        apply_text_direction(widget.get(), text);
        const QImage image = widget->grab().toImage();
        // Starting values for an image without ink: ink_left is past the last column and ink_right
        // before the first, so a blank rendering fails the check after the loops.
        int ink_left = image.width(), ink_right = -1;
        // The 5 pixel margin leaves out the frames some of these widgets draw, which could
        // otherwise count as ink.
        for (int y = 5; y < image.height() - 5; ++y) {
            for (int x = 5; x < image.width() - 5; ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    ink_left = std::min(ink_left, x);
                    ink_right = std::max(ink_right, x);
                }
            }
        }
        QVERIFY(ink_right > 0);
        // The check takes the end nearer the middle: the leftmost ink for right-aligned text and
        // the rightmost for left-aligned text, so the whole word must lie in its half.
        if (right) {
            QVERIFY2(ink_left > 200, qPrintable(QString::number(ink_left)));
        } else {
            QVERIFY2(ink_right < 200, qPrintable(QString::number(ink_right)));
        }
    }

    void other_widgets_change_only_direction() {
        QPushButton button(QStringLiteral("x"));
        // The size policy stands for the properties that must stay untouched on a widget without
        // text alignment support.
        const auto before = button.sizePolicy();
        apply_text_direction(&button, QStringLiteral("دکمه"));
        QCOMPARE(button.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(button.sizePolicy(), before);
        apply_text_direction(nullptr, QStringLiteral("x")); // no crash
    }
};

QTEST_MAIN(TextDirectionTest)
#include "test_text_direction.moc"
