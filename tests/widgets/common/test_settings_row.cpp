/*
 * Builds settings rows from different sets of options and checks which parts they hold, where
 * those parts stand and which clicks they report. The application style sheet is set once before
 * the tests, as the chevron gets its font from it. Labels are found either by their "role"
 * property or by their place from left to right. The second way needs a row that has been resized
 * and shown, so that the layout has given its labels their positions.
 */
#include "app/application/startup.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/common/switch.h"
#include "support/ink.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
// findChildren() returns labels in the order of the object tree, which says nothing of where they
// are drawn, so they are sorted by x.
QList<QLabel*> labels_in_order(SettingsRow& row) {
    QList<QLabel*> result;
    for (QLabel* l : row.findChildren<QLabel*>()) {
        result << l;
    }
    std::sort(result.begin(), result.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    return result;
}
// A label without the property yields an empty string and is passed over. The null result is used
// as well: layout_frame() takes it as proof that a part was left out.
QLabel* label_with_role(SettingsRow& row, const char* role) {
    for (QLabel* l : row.findChildren<QLabel*>()) {
        if (l->property("role").toString() == QLatin1String(role)) {
            return l;
        }
    }
    return nullptr;
}
} // namespace

class SettingsRowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The chevron's look is the application style sheet's.
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    // An absent toggle and a false one are different cases: the first gives no switch, the second
    // a switch that is off.
    void switch_only_when_toggle_given_data() {
        QTest::addColumn<std::optional<bool>>("toggle");
        QTest::newRow("absent") << std::optional<bool>();
        QTest::newRow("false") << std::optional<bool>(false);
        QTest::newRow("true") << std::optional<bool>(true);
    }
    void switch_only_when_toggle_given() {
        QFETCH(std::optional<bool>, toggle);
        SettingsRow row(QStringLiteral("Notifications"), {.toggle = toggle});
        // This tests whether the optional holds a value, not the value itself, so the "false" case
        // goes on to the checks below.
        if (!toggle) {
            QVERIFY(row.findChild<Switch*>("rowSwitch") == nullptr);
            // The lookup by name would miss a switch with another object name; this one finds
            // those too.
            QVERIFY(row.findChildren<Switch*>().isEmpty());
            return;
        }
        QVERIFY(row.findChild<Switch*>("rowSwitch") != nullptr);
        QCOMPARE(row.findChild<Switch*>("rowSwitch")->isChecked(), *toggle);
    }

    void layout_frame() {
        SettingsRow row(QStringLiteral("Title"));
        auto* layout = qobject_cast<QHBoxLayout*>(row.layout());
        QVERIFY(layout);
        QCOMPARE(row.minimumHeight(), 64);
        QCOMPARE(layout->contentsMargins(), QMargins(14, 10, 14, 10));
        QCOMPARE(layout->spacing(), 12);
        QCOMPARE(layout->direction(), QBoxLayout::LeftToRight);
        QVERIFY(label_with_role(row, "caption") == nullptr);
        QVERIFY(label_with_role(row, "muted") == nullptr);
        QCOMPARE(row.cursor().shape(), Qt::ArrowCursor);
    }

    void right_to_left_row() {
        // The row takes this label among its own children, where labels_in_order() finds it below,
        // so the test does not delete it.
        auto* leading = new QLabel(QStringLiteral("L"));
        SettingsRow row(QStringLiteral("Account"), {.value = QStringLiteral("agent@example.com"),
                                                    .description = QStringLiteral("Signed in"),
                                                    .chevron = true,
                                                    .leading = leading,
                                                    .rtl = true,
                                                    .value_ltr = true});
        // Without a size and a shown row the labels would have no final x to sort by and no real
        // width to measure ink in.
        row.resize(500, 64);
        row.show();
        QLabel* title = label_with_role(row, "cardTitle");
        QLabel* caption = label_with_role(row, "caption");
        QVERIFY(title && caption);
        // At the leading edge although the texts are Latin.
        for (QLabel* l : {title, caption}) {
            // AlignAbsolute stops Qt from mirroring the alignment in a right-to-left widget, where
            // a plain AlignRight would end up at the left.
            QCOMPARE(l->alignment(), Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
            const InkSpan ink = ink_span(l->grab().toImage());
            // The gap right of the ink must be the smaller one. In a label 300 px wide with ink in
            // columns 240 to 298, it is 1 px against 240 px.
            QVERIFY2(l->width() - 1 - ink.right < ink.left, qPrintable(l->text()));
        }
        const auto ordered = labels_in_order(row);
        QCOMPARE(ordered.last(), leading); // the leading widget stands at the right
        QLabel* chevron = ordered.first();
        QCOMPARE(chevron->text(), shown(GLYPHS.value(QStringLiteral("chevron_right"))));
        QCOMPARE(chevron->layoutDirection(), Qt::LeftToRight);
        // Drawn from the icon fonts at 15 px.
        QCOMPARE(QFontInfo(chevron->font()).pixelSize(), 15);
        QVERIFY(chevron->font().families().contains(QStringLiteral("Material Icons")));
        // The text and font checks above would pass even if no glyph were drawn, so the pixels are
        // looked at too.
        QVERIFY(!ink_span(chevron->grab().toImage(), QRect(), 220).empty());
        QLabel* value = ordered.at(1);
        QCOMPARE(value->text(), shown(QStringLiteral("agent@example.com")));
        QCOMPARE(value->layoutDirection(), Qt::LeftToRight);
        // With value_ltr the value sits at the left of its label even in a right-to-left row; the
        // next test leaves the option out and expects the right.
        QCOMPARE(value->alignment(), Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
        QCOMPARE(row.cursor().shape(), Qt::PointingHandCursor);
    }

    void value_keeps_to_the_leading_edge_without_ltr() {
        SettingsRow row(QStringLiteral("زبان"), {.value = QStringLiteral("English"), .rtl = true});
        QLabel* value = label_with_role(row, "muted");
        QVERIFY(value);
        QCOMPARE(value->alignment(), Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    }

    void clicks() {
        SettingsRow row(QStringLiteral("Status"), {.toggle = false});
        row.resize(400, 64);
        row.show();
        QSignalSpy clicked(&row, &SettingsRow::clicked);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 30));
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(&row, Qt::RightButton, {}, QPoint(20, 30));
        QCOMPARE(clicked.count(), 1);
        // Without a position the click lands on the centre of the switch. The switch handles it
        // itself, so it toggles while the row's count stays at 1.
        QTest::mouseClick(row.findChild<Switch*>("rowSwitch"), Qt::LeftButton);
        QCOMPARE(row.findChild<Switch*>("rowSwitch")->isChecked(), true);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(SettingsRowTest)
#include "test_settings_row.moc"
