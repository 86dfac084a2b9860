// Tooltips show server text as the characters it is made of.

#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/plain_tooltip.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The label Qt puts on screen for the widget's tooltip, after a real hover.
QLabel* hover(QWidget& widget) {
    // Sending the event directly skips the mouse move and Qt's wake-up delay. sendEvent() returns
    // once the event is handled, so the label can be looked up straight away.
    QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), widget.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&widget, &event);
    // Qt's tooltip label is a private class, so it is found by its object name among the top-level
    // windows. The visibility check passes over a label that exists but is not on screen.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible()) {
            return qobject_cast<QLabel*>(top);
        }
    }
    return nullptr;
}

// Walks each text fragment of each block. If tooltip text such as <b> were taken as markup, it
// would turn up here as a fragment heavier than Normal.
bool has_bold(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() > QFont::Normal) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class PlainTooltipTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row, because the tip belongs to the application
    // and not to the widget the row created.
    void cleanup() { QToolTip::hideText(); }

    void shows_the_characters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup") << "<b>boom</b> & <a href='x'>link</a>"
                                << "<b>boom</b> & <a href='x'>link</a>";
        // Text that already looks escaped must come out as the same nine characters, not as <b>.
        QTest::newRow("what looks like a reference") << "&lt;b&gt;"
                                                     << "&lt;b&gt;";
        // U+202E makes the characters after it run right to left, so the tooltip must drop it and
        // keep the rest.
        QTest::newRow("override dropped") << "Ali\u202Eexe.txt"
                                          << "Aliexe.txt";
        QTest::newRow("two lines") << "<i>first</i>\nسطر دوم"
                                   << "<i>first</i>\nسطر دوم";
        // Rich text normally folds a run of blanks into one, so this row fails if the blanks are
        // not protected.
        QTest::newRow("blanks kept") << "a  b"
                                     << "a  b";
        QTest::newRow("persian") << "سارا کریمی"
                                 << "سارا کریمی";
    }
    void shows_the_characters() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget widget;
        widget.resize(80, 40);
        set_plain_tooltip(&widget, text);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QLabel* tip = hover(widget);
        QVERIFY(tip);
        QTextDocument document;
        // Parsing the label's HTML back gives the characters a reader sees, whatever escaping was
        // used. The calls need ::shown because the fetched variable hides the function.
        document.setHtml(tip->text());
        QCOMPARE(document.toPlainText(), ::shown(shown));
        QVERIFY(!has_bold(document));
        QCOMPARE(shown_tooltip(widget), ::shown(shown));
    }

    void empty_text_gives_no_tooltip() {
        QWidget widget;
        // U+2067 is a direction control with no visible form, so text made only of it counts as
        // empty.
        set_plain_tooltip(&widget, QStringLiteral("\u2067"));
        QCOMPARE(widget.toolTip(), QString());
        QCOMPARE(plain_tooltip(QString()), QString());
        set_plain_tooltip(nullptr, QStringLiteral("x")); // no crash
    }

    // The kit's own widgets whose tooltips can carry server text.
    void kit_widgets_use_it() {
        IconButton button(QStringLiteral("more"), QStringLiteral("<b>x</b>"));
        ChannelBadge unknown(QStringLiteral("<i>sms</i>"));
        QCOMPARE(shown_tooltip(button), shown(QStringLiteral("<b>x</b>")));
        QCOMPARE(shown_tooltip(unknown), shown(QStringLiteral("<i>sms</i>")));
    }

    void screenshot() {
        QWidget widget;
        widget.resize(80, 40);
        set_plain_tooltip(&widget,
                          QStringLiteral("مریم <b>Ahmadi</b>\nپیام‌ها & more"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QLabel* tip = hover(widget);
        QVERIFY(tip);
        // An empty return value counts as a failed save.
        QVERIFY(!save_screenshot(*tip, QStringLiteral("kit/tooltip")).isEmpty());
    }
};

QTEST_MAIN(PlainTooltipTest)
#include "test_plain_tooltip.moc"
