// Search in the conversation on a real chat page offscreen: against the
// scripted server (marks drawn, moving between matches, an older page
// fetched on request, Esc) and in demo mode, with a render to look at.

#include "app/pages/chat/conversation_search.h"
#include "app/pages/chat/conversation_search_bar.h"
#include "app/styles/palette.h"
#include "app/utils/accessible_text.h"
#include "app/utils/label_calendar.h"
#include "chat_fixture.h"
#include "support/ink.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Messages 121-160 of which three hold the word, written three ways.
QJsonObject page_with_matches() {
    QJsonArray list;
    for (qint64 id = 121; id <= 160; ++id) {
        QString body = QStringLiteral("message %1").arg(id);
        if (id == 136) {
            body = QStringLiteral(
                "كتاب را مي‌خواهم"); // Arabic kaf and yeh, a half-space
        } else if (id == 145) {
            body = QStringLiteral("کتاب شما ارسال شد");
        } else if (id == 158) {
            body = QStringLiteral("Thanks, the کتـاب arrived");
        }
        list.append(message(id, id % 2 ? "visitor" : "operator", body));
    }
    return QJsonObject{{"ok", true}, {"messages", list}, {"has_more", true}};
}

struct SearchFixture : ChatFixture {
    using ChatFixture::ChatFixture;

    QWidget* bar() const { return page->findChild<QWidget*>("searchBar"); }
    QLineEdit* field() const { return page->findChild<QLineEdit*>("searchField"); }
    QString count() const { return page->findChild<QLabel*>("searchCount")->text(); }
    QPushButton* more() const { return page->findChild<QPushButton*>("searchMore"); }
    ConversationSearch& search() const { return page->search(); }

    // The row of the message with this id.
    int row(qint64 id) const {
        for (int i = 0; i < rows(); ++i) {
            if (model()->id(i) == id) {
                return i;
            }
        }
        return -1;
    }

    QImage drawn() const { return timeline()->viewport()->grab().toImage(); }

    // Pixels of a colour drawn over a match's place in the timeline.
    int marked(qint64 id, const char* colour) const {
        const QRect rect = timeline()->match_rect(row(id), 0);
        if (rect.isEmpty()) {
            return 0;
        }
        return colour_pixels(drawn(), QColor(colour), rect, 2);
    }

    // Presses Ctrl+F on the composer's field as `letter`, what the active
    // keyboard layout gives the F key.
    void press_find(const QString& letter = QStringLiteral("f")) {
        QWidget* input = composer()->findChild<ComposerTextEdit*>("messageInput");
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        const auto key =
            Qt::Key(letter == QLatin1String("f") ? int(Qt::Key_F) : int(letter.at(0).unicode()));
        QTest::sendKeyEvent(QTest::Press, input, key, letter, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Release, input, key, letter, Qt::ControlModifier);
    }
};

} // namespace

class ConversationSearchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each control is named in Persian without glyphs or keys; the tooltips
    // name the keys.
    void controls_are_named() {
        ConversationSearchBar bar;
        auto* field = bar.findChild<QLineEdit*>("searchField");
        field->setText(QStringLiteral("کتاب")); // shows Qt's clear button
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 QStringLiteral("جستجو در گفتگو"));
        const struct {
            const char* object;
            QString name;
            QString keys;
        } buttons[] = {
            {"searchOlder", QStringLiteral("مورد قبلی"), QStringLiteral("Return")},
            {"searchNewer", QStringLiteral("مورد بعدی"), QStringLiteral("Shift+Return")},
            {"searchClose", QStringLiteral("بستن جستجو"), QStringLiteral("Esc")},
        };
        for (const auto& b : buttons) {
            auto* button = bar.findChild<QToolButton*>(b.object);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                     b.name);
            QVERIFY2(shown_tooltip(*button).contains(u'(' + b.keys + u')'), b.object);
        }
        QToolButton* clear = field->findChild<QToolButton*>();
        QVERIFY(clear != nullptr);
        const QString clear_name =
            QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Name);
        QCOMPARE(clear_name, QStringLiteral("پاک کردن جستجو"));
        QVERIFY(!contains_glyph(clear_name));
    }

    void marks_moves_and_closes() {
        SearchFixture f;
        f.script_messages(page_with_matches());
        f.open();
        QTRY_COMPARE(f.rows(), 40);
        QVERIFY(!f.bar()->isVisible());

        f.press_find();
        QTRY_VERIFY(f.bar()->isVisible());
        QVERIFY(f.field()->hasFocus());
        // Typed with the Persian letters; the texts hold Arabic ones, a
        // tatweel and other words around them.
        f.field()->insert(QStringLiteral("کتاب"));
        QCOMPARE(f.search().count(), 3);
        QCOMPARE(f.count(), QStringLiteral("1 از 3"));
        // The newest match is current, in view and drawn in the strong colour.
        QTRY_VERIFY(f.marked(158, SEARCH_CURRENT) > 20);
        QCOMPARE(f.marked(158, SEARCH_MATCH), 0);

        // Return: the older match, scrolled into view; Shift+Return back.
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.count(), QStringLiteral("2 از 3"));
        QVERIFY(f.timeline()->viewport()->rect().contains(f.timeline()->match_rect(f.row(145), 0)));
        QTRY_VERIFY(f.marked(145, SEARCH_CURRENT) > 20);
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.count(), QStringLiteral("3 از 3"));
        QVERIFY(f.timeline()->viewport()->rect().contains(f.timeline()->match_rect(f.row(136), 0)));
        QTRY_VERIFY(f.marked(136, SEARCH_CURRENT) > 20);
        QTest::keyClick(f.field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.count(), QStringLiteral("2 از 3"));
        QTRY_VERIFY(f.marked(145, SEARCH_CURRENT) > 20);
        QTest::keyClick(f.field(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(f.field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.count(), QStringLiteral("1 از 3"));
        // Another match in view is marked in the soft colour.
        QTest::keyClick(f.field(), Qt::Key_Return);
        f.timeline()->verticalScrollBar()->setValue(f.timeline()->verticalScrollBar()->maximum());
        QTRY_VERIFY(f.marked(158, SEARCH_MATCH) > 20);
        QVERIFY(f.server.requests_for("history").empty());

        // Esc: the bar closes and nothing is marked any more.
        QTest::keyClick(f.field(), Qt::Key_Escape);
        QVERIFY(!f.bar()->isVisible());
        QCOMPARE(f.search().count(), 0);
        QVERIFY(f.timeline()->match_rect(f.row(158), 0).isEmpty());
        QTRY_COMPARE(colour_pixels(f.drawn(), QColor(SEARCH_MATCH), QRect(), 2), 0);
        QCOMPARE(colour_pixels(f.drawn(), QColor(SEARCH_CURRENT), QRect(), 2), 0);

        // Opened again, the words are still there, selected.
        f.press_find();
        QTRY_VERIFY(f.bar()->isVisible());
        QCOMPARE(f.field()->selectedText(), QStringLiteral("کتاب"));
        QCOMPARE(f.search().count(), 3);
        // Esc with the focus elsewhere on the page closes it as well.
        f.timeline()->setFocus();
        QTRY_VERIFY(f.timeline()->hasFocus());
        QTest::keyClick(f.timeline(), Qt::Key_Escape);
        QVERIFY(!f.bar()->isVisible());
    }

    // With the Persian layout active Ctrl+F arrives as Ctrl+ب (the letter
    // on the F key); it opens the bar all the same.
    void find_with_the_persian_layout() {
        SearchFixture f;
        f.script_messages(page_with_matches());
        f.open();
        f.press_find(QStringLiteral("ب"));
        QTRY_VERIFY(f.bar()->isVisible());
        QVERIFY(f.field()->hasFocus());
    }

    // Past the oldest loaded match, "بیشتر" (or Return) asks for one older
    // page, and the search goes on into it; nothing is asked before.
    void older_page_on_request() {
        SearchFixture f;
        f.script_messages(page_with_matches());
        QJsonArray older;
        for (qint64 id = 101; id <= 120; ++id) {
            older.append(message(id, "visitor",
                                 id == 110 ? QStringLiteral("یک كتاب دیگر")
                                           : QStringLiteral("message %1").arg(id)));
        }
        ScriptedReply history = ScriptedReply::json(
            json_bytes(QJsonObject{{"ok", true}, {"messages", older}, {"has_more", true}}));
        f.server.script("history", history);
        f.open();
        f.press_find();
        QTRY_VERIFY(f.bar()->isVisible());
        f.field()->insert(QStringLiteral("كتاب"));
        QCOMPARE(f.count(), QStringLiteral("1 از 3"));
        QVERIFY(!f.more()->isVisible());
        QTest::keyClick(f.field(), Qt::Key_Return);
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.count(), QStringLiteral("3 از 3"));
        QVERIFY(f.more()->isVisible());
        QVERIFY(f.server.requests_for("history").empty());

        QTest::mouseClick(f.more(), Qt::LeftButton);
        QTRY_COMPARE(f.rows(), 60);
        QCOMPARE(f.server.requests_for("history").size(), size_t(1));
        QCOMPARE(f.server.requests_for("history")[0].query_value("before"), QStringLiteral("121"));
        // On to the match the page brought, in view and marked.
        QTRY_COMPARE(f.count(), QStringLiteral("4 از 4"));
        QVERIFY(f.timeline()->viewport()->rect().contains(f.timeline()->match_rect(f.row(110), 0)));
        QTRY_VERIFY(f.marked(110, SEARCH_CURRENT) > 20);
        // Still more history: Return at the oldest match asks for the next page.
        QTRY_VERIFY(!f.conversation->loading_messages());
        QTRY_VERIFY(f.more()->isVisible() && f.more()->isEnabled());
        QJsonObject none{{"ok", true}, {"messages", QJsonArray{}}, {"has_more", false}};
        f.server.script("history", ScriptedReply::json(json_bytes(none)));
        QTest::keyClick(f.field(), Qt::Key_Return);
        QTRY_COMPARE(f.server.requests_for("history").size(), size_t(2));
        QCOMPARE(f.server.requests_for("history")[1].query_value("before"), QStringLiteral("101"));
        // Nothing older: the current match stays, nothing more is offered.
        QTRY_VERIFY(!f.conversation->loading_messages());
        QTRY_VERIFY(!f.more()->isVisible());
        QCOMPARE(f.count(), QStringLiteral("4 از 4"));
    }

    // New messages below leave the current match and the view where they are.
    void polled_messages_keep_the_match() {
        SearchFixture f;
        f.script_messages(page_with_matches());
        f.open();
        f.press_find();
        QTRY_VERIFY(f.bar()->isVisible());
        f.field()->insert(QStringLiteral("کتاب"));
        QTest::keyClick(f.field(), Qt::Key_Return);
        QTest::keyClick(f.field(), Qt::Key_Return);
        const int value = f.timeline()->verticalScrollBar()->value();
        f.conversation->messages().append(message(161, "visitor", QStringLiteral("کتاب نو")));
        QCOMPARE(f.search().count(), 4);
        QCOMPARE(f.count(), QStringLiteral("4 از 4"));
        QCOMPARE(f.timeline()->verticalScrollBar()->value(), value);
        QTRY_VERIFY(f.marked(136, SEARCH_CURRENT) > 20);
    }

    void demo_conversation() {
        SearchFixture f(true);
        f.page->resize(1330, 940);
        f.conversation->open(QJsonObject{{"id", 24}, {"visitor_name", "سارا محمدی"}});
        QTRY_COMPARE(f.rows(), 9);
        f.press_find();
        QTRY_VERIFY(f.bar()->isVisible());
        // Arabic yeh in the query.
        f.field()->insert(QStringLiteral("وضعيت"));
        QCOMPARE(f.count(), QStringLiteral("1 از 2"));
        f.field()->setText(QStringLiteral("پرداخت"));
        QCOMPARE(f.search().count(), 4);
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.count(), QStringLiteral("2 از 4"));
        // Demo mode has no older history to offer.
        QTest::keyClick(f.field(), Qt::Key_Return);
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.count(), QStringLiteral("4 از 4"));
        QVERIFY(!f.more()->isVisible());
        QTRY_VERIFY(layout_settled(*f.page));
        QTRY_VERIFY(colour_pixels(f.drawn(), QColor(SEARCH_CURRENT), QRect(), 2) > 20);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("chat/search")).isEmpty());
        // Counts are written in the label calendar's digits.
        set_label_calendar(LabelCalendar::Jalali);
        QTest::keyClick(f.field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.count(), QStringLiteral("۳ از ۴"));
        set_label_calendar(LabelCalendar::Gregorian);
    }
};

QTEST_MAIN(ConversationSearchTest)
#include "test_conversation_search.moc"
