// The kit's label shows server text as text: drawn as the text itself,
// never turned around by the controls it holds, and cut at its end with an
// ellipsis when it is elided.

#include "app/application/startup.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/common/plain_tooltip.h"
#include "support/hostile_text.h"
#include "support/ink.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

namespace {

QImage render(QLabel& label, const QSize& size) {
    label.resize(size);
    return label.grab().toImage();
}

// A label set up by hand with the text as it came, as pages did before.
std::unique_ptr<QLabel> raw_label(const QString& text, bool wrap) {
    auto result = std::make_unique<QLabel>();
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    result->setProperty("role", QStringLiteral("body"));
    result->setWordWrap(wrap);
    apply_text_direction(result.get(), text);
    return result;
}

// The rows that hold any ink: one run of rows a line of text.
QList<int> line_rows(const QImage& image) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (!ink_span(image, QRect(0, y, image.width(), 1)).empty()) {
            rows << y;
        }
    }
    return rows;
}

// Without the isolates of the whole text and of its Latin runs.
QString without_isolate(QString text) {
    for (const char16_t c : {u'\u2066', u'\u2068', u'\u2069'}) {
        text.remove(QChar(c));
    }
    return text;
}

} // namespace

class LabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qApp->setStyleSheet(application_stylesheet(load_application_font(*qApp)));
    }

    // The isolate changes nothing on screen for a text shown on its own.
    void draws_like_the_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        const QStringList texts = {
            QStringLiteral("سلام، سفارشم کی می‌رسد؟"),
            QStringLiteral("Order #42 shipped"),
            QStringLiteral("Hello سلام!"),
            QStringLiteral("سلام Hello! 12"),
            QStringLiteral("۱۲۳ تومان"),
            QStringLiteral("علی (Ali)"),
            QStringLiteral("<b>x</b> & y"),
            QStringLiteral("پیام‌های خوانده‌نشده از مشتری Sara Karimi "
                           "درباره‌ی "
                           "سفارش "
                           "۱۲"),
        };
        for (const QString& text : texts) {
            QTest::addRow("%s, one line", qPrintable(text)) << text << false;
            QTest::addRow("%s, wrapped", qPrintable(text)) << text << true;
        }
    }
    void draws_like_the_text() {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        std::unique_ptr<QLabel> shown(label(text, QStringLiteral("body"), nullptr, wrap));
        QCOMPARE(shown->text(), ::shown(text));
        const std::unique_ptr<QLabel> reference = raw_label(text, wrap);
        const QSize size(wrap ? 140 : 420, wrap ? 90 : 30);
        const QImage image = render(*shown, size);
        const QImage expected = render(*reference, size);
        if (!wrap) {
            QCOMPARE(image, expected);
            return;
        }
        // Wrapped, Qt's document layout may move a right-aligned paragraph by
        // a few pixels; the lines and their breaks are the same.
        QCOMPARE(line_rows(image), line_rows(expected));
        const InkSpan ink = ink_span(image);
        const InkSpan expected_ink = ink_span(expected);
        QVERIFY(std::abs(ink.left - expected_ink.left) <= 6);
        QVERIFY(std::abs(ink.right - expected_ink.right) <= 6);
    }

    // A name's controls cannot turn it, or what follows it, around.
    void controls_cannot_turn_text_around_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::newRow("right-to-left override") << "invoice\u202Etxt.exe"
                                                << "invoicetxt.exe";
        QTest::newRow("left-to-right override in persian") << "سلام\u202Dدنیا"
                                                           << "سلامدنیا";
        QTest::newRow("right-to-left isolate by reference") << "a &#x2067;ok!&#x2069; d"
                                                            << "a ok! d";
    }
    void controls_cannot_turn_text_around() {
        QFETCH(QString, text);
        QFETCH(QString, content);
        std::unique_ptr<QLabel> shown(label(text, QStringLiteral("body")));
        std::unique_ptr<QLabel> plain(label(content, QStringLiteral("body")));
        const QSize size(300, 30);
        const QImage image = render(*shown, size);
        QCOMPARE(image, render(*plain, size));
        // As it came, the control does turn the text.
        const std::unique_ptr<QLabel> raw = raw_label(decode_html_references(text), false);
        QVERIFY(render(*raw, size) != image);
    }

    // A name put into a sentence keeps its direction to itself: the count
    // after a Persian name stays after it in an English line.
    void isolate_keeps_its_neighbours() {
        const QString name = QStringLiteral("علی");
        const auto count_after_name = [&](const QString& shown_name) {
            const QString line =
                QStringLiteral("Assigned to ") + shown_name + QStringLiteral(" 12");
            QTextLayout layout(line, qApp->font());
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine text_line = layout.createLine();
            layout.endLayout();
            const int name_start = int(line.indexOf(name));
            return text_line.cursorToX(int(line.indexOf(u'1'))) > text_line.cursorToX(name_start);
        };
        QVERIFY(count_after_name(safe_plain_text(name)));
        QVERIFY(!count_after_name(name)); // the fault the isolate mends
    }

    // Cut at the end of the text in its own direction: a Latin name keeps
    // its start at the left with "…" at the right, a Persian one its start
    // at the right with "…" at the left.
    void elided_text_is_cut_at_its_end_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");       // placed at the right edge
        QTest::addColumn<bool>("ends_left"); // its own direction ends at the left
        QTest::newRow("latin") << "Alexandria Montgomery-Smith Consulting" << false << false;
        QTest::newRow("persian") << "سیده فاطمه حسینی‌نژاد اصفهانی"
                                 << true << true;
        QTest::newRow("persian with latin") << "مریم Karimi-Montgomery Smith" << true << true;
        // Latin first reads from the left, so it is cut at the right, though
        // placed at the right edge like every text with Persian in it.
        QTest::newRow("latin with persian") << "Sara کریمی از شرکت پشتیبانی" << true << false;
    }
    void elided_text_is_cut_at_its_end() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(bool, ends_left);
        std::unique_ptr<PlainTextLabel> cut(elided_label(text, QStringLiteral("cardTitle")));
        QVERIFY(cut->elided());
        const QImage image = render(*cut, QSize(130, 24));
        QCOMPARE(cut->text(), shown(text));

        const QString shown_text = without_isolate(cut->shown_text());
        QVERIFY2(shown_text.endsWith(QChar(0x2026)), qPrintable(shown_text));
        QString kept = shown_text.chopped(1);
        kept.remove(QChar(0x200D)); // Qt keeps a cut letter's joining form
        QVERIFY2(text.startsWith(kept) && kept.size() > 3, qPrintable(kept));
        QVERIFY(cut->fontMetrics().horizontalAdvance(cut->shown_text()) <= 130);

        // The ellipsis is the last thing drawn at the end side.
        const InkSpan ink = ink_span(image);
        QVERIFY(ends_in_a_dot(image, ends_left,
                              cut->fontMetrics().horizontalAdvance(QChar(0x2026)) / 4));
        // The start of the text stays at its own edge.
        if (rtl) {
            QVERIFY(ink.right >= image.width() - 4);
        } else {
            QVERIFY(ink.left <= 3);
        }
    }

    // Drawn cut, the text keeps the colour its role gives it.
    void cut_text_keeps_its_colour() {
        std::unique_ptr<PlainTextLabel> cut(elided_label(
            QStringLiteral("خطا در اتصال به سرور پشتیبانی"), QStringLiteral("danger")));
        const QImage image = render(*cut, QSize(70, 24));
        QVERIFY(cut->shown_text() != cut->text());
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > c.green() + 80 ? 1 : 0;
            }
        }
        QVERIFY(red > 20);
    }

    void elision_only_when_needed() {
        std::unique_ptr<PlainTextLabel> fits(elided_label(QStringLiteral("Sara"), "cardTitle"));
        fits->resize(200, 24);
        QCOMPARE(fits->shown_text(), fits->text());
        // An unelided label is drawn whole, as QLabel draws it.
        std::unique_ptr<QLabel> whole(label(QStringLiteral("Alexandria Montgomery-Smith")));
        auto* plain = qobject_cast<PlainTextLabel*>(whole.get());
        QVERIFY(plain && !plain->elided());
        plain->resize(40, 24);
        QCOMPARE(plain->shown_text(), plain->text());
    }

    // A name's line breaks do not make an elided label taller: it holds one
    // line, cut as any other.
    void line_breaks_read_as_blanks() {
        std::unique_ptr<PlainTextLabel> cut(
            elided_label(QStringLiteral("Sara\nKarimi\r\nMontgomery\u2028Smith"), "cardTitle"));
        std::unique_ptr<QLabel> one(label(QStringLiteral("Sara"), "cardTitle"));
        QCOMPARE(cut->sizeHint().height(), one->sizeHint().height());
        cut->resize(cut->sizeHint().width() + 10, cut->sizeHint().height());
        QCOMPARE(cut->shown_text(), shown(QStringLiteral("Sara Karimi  Montgomery Smith")));
        cut->resize(80, cut->sizeHint().height());
        QVERIFY(cut->shown_text().endsWith(QStringLiteral("\u2026\u2069")));
        QVERIFY(!cut->shown_text().contains(u'\n'));
    }

    // An elided label asks for its whole text but can be given less.
    void elided_size_hints() {
        const QString text = QStringLiteral("Alexandria Montgomery-Smith");
        std::unique_ptr<PlainTextLabel> cut(elided_label(text, QStringLiteral("cardTitle")));
        std::unique_ptr<QLabel> whole(label(text, QStringLiteral("cardTitle")));
        QCOMPARE(cut->sizeHint(), whole->sizeHint());
        QCOMPARE(cut->minimumSizeHint().height(), whole->minimumSizeHint().height());
        QVERIFY(cut->minimumSizeHint().width() < 20);
        QCOMPARE(whole->minimumSizeHint(), whole->sizeHint());
        cut->set_elided(false);
        QCOMPARE(cut->minimumSizeHint(), whole->minimumSizeHint());
    }

    // Marks stacked far above and below a letter are cut at the label's
    // edges: between two other labels, one, wrapped or elided, it changes
    // nothing drawn outside its own rectangle.
    void stacked_marks_stay_in_the_label_data() {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("elided");
        QTest::newRow("one line") << false << false;
        QTest::newRow("wrapped") << true << false;
        QTest::newRow("elided") << false << true;
    }
    void stacked_marks_stay_in_the_label() {
        QFETCH(bool, wrap);
        QFETCH(bool, elided);
        const auto render_column = [&](int marks, QRect* middle) {
            QWidget column;
            auto* layout = new QVBoxLayout(&column);
            layout->setSpacing(0);
            layout->addWidget(label(QStringLiteral("بالا"), QStringLiteral("body")));
            const QString text =
                stacked_marks(QStringLiteral("Z"), marks) + " " + stacked_marks("سلام", marks);
            QLabel* hostile = elided ? elided_label(text, QStringLiteral("cardTitle"))
                                     : label(text, QStringLiteral("cardTitle"), nullptr, wrap);
            layout->addWidget(hostile);
            layout->addWidget(label(QStringLiteral("پایین"), QStringLiteral("body")));
            column.resize(240, 120);
            const QImage image = column.grab().toImage();
            *middle = hostile->geometry();
            return image;
        };
        QRect bare_box;
        QRect hostile_box;
        const QImage bare = render_column(0, &bare_box);
        const QImage hostile = render_column(60, &hostile_box);
        QCOMPARE(hostile_box, bare_box);
        int inside = 0;
        for (int y = 0; y < bare.height(); ++y) {
            for (int x = 0; x < bare.width(); ++x) {
                if (hostile.pixel(x, y) != bare.pixel(x, y)) {
                    QVERIFY2(hostile_box.contains(x, y),
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
                    ++inside;
                }
            }
        }
        QVERIFY(inside > 0);
    }

    // Hovering a cut text shows it whole; a whole one shows no tooltip.
    void cut_text_shows_whole_on_hover() {
        const QString text = QStringLiteral("<b>Alexandria</b> Montgomery-Smith");
        std::unique_ptr<PlainTextLabel> cut(elided_label(text, QStringLiteral("cardTitle")));
        cut->resize(90, 24);
        cut->show();
        QVERIFY(QTest::qWaitForWindowExposed(cut.get()));
        // Whether the label took the hover to show its whole text.
        const auto hover = [&] {
            QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), cut->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(cut.get(), &event);
            return event.isAccepted();
        };
        QVERIFY(hover());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), plain_tooltip(cut->text()));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        cut->resize(400, 24);
        QVERIFY(!hover());
        QVERIFY(!QToolTip::isVisible());
    }
};

QTEST_MAIN(LabelTest)
#include "test_label.moc"
