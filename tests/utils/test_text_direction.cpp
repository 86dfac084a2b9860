/*
 * Checks which side and direction text gets in Qt widgets when Persian and Latin mix. Some tests
 * compare the layout direction, alignment flags and document options that were set; others render
 * a widget 400 pixels wide into an image and look where the ink lies, since flags alone do not
 * show how Qt mirrors them. Text from safe_plain_text carries Unicode isolates, which further
 * tests follow through drawing and cutting. The tests of leading and trailing sides need a
 * right-to-left application, where leading means the right edge.
 */
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "support/ink.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <memory>

// Every slot makes its own widgets, so the slots do not depend on one another's order.
class TextDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void label_follows_its_text() {
        QLabel label;
        // One label is used throughout, so each call must also replace what the call before left.
        // AlignAbsolute matters because Qt otherwise swaps left and right in a right-to-left
        // widget, and AlignRight would end up on the left.
        apply_text_direction(&label, QStringLiteral("سلام دنیا"));
        QCOMPARE(label.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(label.alignment(), Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        apply_text_direction(&label, QStringLiteral("Hello"));
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
        // Empty text has no script to follow; it must not turn the label right to left.
        apply_text_direction(&label, QString());
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
    }

    void line_edit_gets_no_vertical_flag() {
        QLineEdit edit;
        apply_text_direction(&edit, QStringLiteral("متن"));
        QCOMPARE(edit.layoutDirection(), Qt::RightToLeft);
        // The flags are compared as a whole, so an AlignVCenter, which a label does get, would
        // fail here.
        QCOMPARE(edit.alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        apply_text_direction(&edit, QStringLiteral("text"));
        QCOMPARE(edit.alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    }

    void editors_set_their_document_option() {
        QTextEdit rich;
        QPlainTextEdit plain;
        for (QWidget* w : {static_cast<QWidget*>(&rich), static_cast<QWidget*>(&plain)}) {
            apply_text_direction(w, QStringLiteral("پیام"));
        }
        // In an editor the side of the text comes from the document's default text option, so the
        // result is read there.
        for (QTextDocument* doc : {rich.document(), plain.document()}) {
            QCOMPARE(doc->defaultTextOption().textDirection(), Qt::RightToLeft);
            QCOMPARE(doc->defaultTextOption().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        }
        QCOMPARE(plain.layoutDirection(), Qt::RightToLeft);
        // The option also has to turn back when Latin text replaces Persian.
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
            // Begins with a Latin word and still expects the right side, so the first letter does
            // not decide the direction.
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
            // The QTextEdit constructor takes its text as HTML in some cases, while setPlainText
            // keeps it literal. reset then hands the editor over to the unique_ptr.
            auto* edit = new QTextEdit;
            edit->setPlainText(text);
            widget.reset(edit);
        } else {
            widget = std::make_unique<QPlainTextEdit>(text);
        }
        // Sized before the grab: 200, the middle of the 400 pixels, is the dividing line in the
        // checks below.
        widget->resize(400, 60);
        apply_text_direction(widget.get(), text);
        const QImage image = widget->grab().toImage();
        // Starts as an empty span, left at the image's width and right at -1, so the first dark
        // pixel sets both. Without any ink ink_right stays -1 and the check after the loops fails.
        // The outer five pixels are skipped, or a dark frame would count as text.
        int ink_left = image.width(), ink_right = -1;
        for (int y = 5; y < image.height() - 5; ++y) {
            for (int x = 5; x < image.width() - 5; ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    ink_left = std::min(ink_left, x);
                    ink_right = std::max(ink_right, x);
                }
            }
        }
        QVERIFY(ink_right > 0);
        // The far end of the ink is compared with 200, so all of the text has to lie in its half,
        // not just its beginning.
        if (right) {
            QVERIFY2(ink_left > 200, qPrintable(QString::number(ink_left)));
        } else {
            QVERIFY2(ink_right < 200, qPrintable(QString::number(ink_right)));
        }
    }

    // As each run is drawn: "تیکت #1723" with "#" before the number, to the
    // left of the Persian word; "#ORD-88421" opening the second line at its
    // right, its "#" at its own left.
    void isolated_runs_read_as_written() {
        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.resize(400, 60);
        // The label shows the text with isolates, but its direction is taken from the text without
        // them. drawn_span receives this as a callable together with the unisolated text.
        const auto draw = [&](const QString& text) {
            label.setText(safe_plain_text(text));
            apply_text_direction(&label, text);
            return label.grab().toImage();
        };
        // The indexes count in this text without isolates: the word takes 0 to 3, the space 4, "#"
        // is 5 and "1" is 6.
        const QString ticket = QStringLiteral("تیکت #1723");
        const InkSpan hash = drawn_span(draw, ticket, 5, u'$');
        const InkSpan one = drawn_span(draw, ticket, 6, u'7');
        const InkSpan persian = drawn_span(draw, ticket, 0, QChar(0x067E));
        // At the right edge, each character's right end tells its place.
        QVERIFY2(hash.right < one.right && one.right < persian.right,
                 qPrintable(
                     QStringLiteral("%1 %2 %3").arg(hash.right).arg(one.right).arg(persian.right)));

        label.setWordWrap(true);
        const QString issue = QStringLiteral("مبلغ دوبار کسر شده است.\n#ORD-88421 و مبلغ");
        // The "#" comes right after the line break, at index 24, and at + 1 is the O of the code.
        const qsizetype at = issue.indexOf(u'#');
        const InkSpan sign = drawn_span(draw, issue, at, u'$');
        const InkSpan letter = drawn_span(draw, issue, at + 1, u'Q');
        // lastIndexOf picks the word on the second line; the same word also opens the first one,
        // where its place would say nothing about the code.
        const InkSpan word = drawn_span(draw, issue, issue.lastIndexOf(u'م'), QChar(0x067E));
        QVERIFY2(word.right < sign.right && sign.right < letter.right,
                 qPrintable(
                     QStringLiteral("%1 %2 %3").arg(word.right).arg(sign.right).arg(letter.right)));
    }

    // A cut inside a Latin run closes that run before the "…", so the
    // ellipsis ends the Persian line at its left.
    void elided_runs_are_closed() {
        const QFontMetricsF metrics(QFont(QStringLiteral("Sans"), 10));
        const QString shown = safe_plain_text(QStringLiteral("مریم Karimi-Montgomery Smith"));
        // Half the width falls inside the Latin name, as the Persian word and its space are only 5
        // of the 28 characters.
        const QString cut =
            elided_display_text(metrics, shown, metrics.horizontalAdvance(shown) / 2);
        QVERIFY2(cut.contains(QString(QChar(0x2069)) + QChar(0x2026)), qPrintable(cut));
        // Inside the whole text's isolate, after the Latin run's end.
        QCOMPARE(cut.count(QChar(0x2066)), 1);
        QVERIFY(cut.startsWith(QChar(0x2068)));
        // The first U+2069 closes the Latin run that U+2066 opened, and the ellipsis U+2026
        // follows directly, while the outer isolate from U+2068 is still open.
        QVERIFY(cut.indexOf(QChar(0x2026)) == cut.indexOf(QChar(0x2069)) + 1);
        // With room to spare the text comes back unchanged, isolates included.
        QCOMPARE(elided_display_text(metrics, shown, 2 * metrics.horizontalAdvance(shown)), shown);
        // A Latin text keeps its one isolate, cut with it.
        const QString latin = safe_plain_text(QStringLiteral("Northwind Logistics International"));
        const QString latin_cut = elided_display_text(metrics, latin, 60);
        QVERIFY(latin_cut.startsWith(QChar(0x2068)));
        // The order is the reverse of the mixed case: with no inner run to close, the ellipsis
        // stays inside the one isolate and U+2069 comes last.
        QVERIFY(latin_cut.endsWith(QString(QChar(0x2026)) + QChar(0x2069)));
    }

    // In the right-to-left application the leading side is the right edge,
    // whatever the script of the text that keeps to it.
    void application_sides_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("island");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("edge");
        // The island column picks the function under test: keep_left_to_right for true, align_text
        // for false. Qt gives AlignLeading the value of AlignLeft and AlignTrailing that of
        // AlignRight, so the expected edge is the opposite of the flag passed in.
        QTest::newRow("e-mail at the leading edge")
            << "support@varzano.example" << true << int(Qt::AlignLeading) << int(Qt::AlignRight);
        QTest::newRow("figure at the trailing edge")
            << "↓ 10%" << true << int(Qt::AlignTrailing) << int(Qt::AlignLeft);
        QTest::newRow("latin name at the leading edge")
            << "Nima Farahani" << false << int(Qt::AlignLeading) << int(Qt::AlignRight);
        QTest::newRow("persian title at the leading edge")
            << "داشبورد" << false << int(Qt::AlignLeading) << int(Qt::AlignRight);
    }
    void application_sides() {
        QFETCH(QString, text);
        QFETCH(bool, island);
        QFETCH(int, side);
        QFETCH(int, edge);
        // A precondition of the rows, checked here and not set: in a left-to-right application the
        // leading edge would be the left one.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(application_side(Qt::Alignment(side)), Qt::Alignment(edge) | Qt::AlignAbsolute);

        QLabel label(text);
        label.resize(400, 40);
        apply_text_direction(&label, text);
        // The old vertical bits are cleared before AlignTop is added, since flags would otherwise
        // combine. Either function below must then change the side and leave AlignTop as it is.
        label.setAlignment((label.alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
        if (island) {
            keep_left_to_right(&label, Qt::Alignment(side));
        } else {
            align_text(&label, Qt::Alignment(side));
        }
        // An island reads left to right; other text keeps its script's direction.
        QCOMPARE(label.layoutDirection(), island ? Qt::LeftToRight : text_direction(text));
        QCOMPARE(label.alignment(), Qt::Alignment(edge) | Qt::AlignAbsolute | Qt::AlignTop);
        const InkSpan ink = ink_span(label.grab().toImage(), QRect(), 100);
        // Comes before the edge check, which means nothing for a span without ink.
        QVERIFY(!ink.empty());
        QVERIFY2(edge == Qt::AlignRight ? ink.left > 200 : ink.right < 200,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.left).arg(ink.right)));
    }

    void line_edit_island_keeps_its_vertical_alignment() {
        QLineEdit edit(QStringLiteral("support@varzano.example"));
        edit.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Unlike apply_text_direction on a line edit, this leaves AlignVCenter in place. The
        // trailing side becomes the left edge, now with AlignAbsolute.
        keep_left_to_right(&edit, Qt::AlignTrailing);
        QCOMPARE(edit.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(edit.alignment(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        keep_left_to_right(nullptr); // no crash
    }

    void other_widgets_change_only_direction() {
        QPushButton button(QStringLiteral("x"));
        const auto before = button.sizePolicy();
        // A button has no text alignment to set, so the direction is all that may change; the size
        // policy is compared with its earlier value.
        apply_text_direction(&button, QStringLiteral("دکمه"));
        QCOMPARE(button.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(button.sizePolicy(), before);
        apply_text_direction(nullptr, QStringLiteral("x")); // no crash
    }
};

// The tests create and grab widgets, which needs the application object this macro sets up.
QTEST_MAIN(TextDirectionTest)
#include "test_text_direction.moc"
