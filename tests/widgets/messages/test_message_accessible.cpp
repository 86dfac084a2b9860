/*
 * Checks what a screen reader learns from the message timeline: the texts of its messages, the
 * news of arrivals and the order of focus events. Messages go into the model of a Shown timeline,
 * and the results are read either from the view's accessible interface or from a recorder of
 * accessibility events. The recorder hears what happens during its lifetime, so it is created or
 * cleared just before the step under test. Tests that listen for events need the accessibility
 * bridge and are skipped without it.
 */
#include "app/models/message_model.h"
#include "app/utils/time_labels.h"
#include "app/widgets/messages/date_pill.h"
#include "app/widgets/messages/message_view.h"
#include "shown_timeline.h"
#include "support/accessibility_events.h"
#include "support/model_check.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonObject>
#include <QTest>

namespace {

// The id is repeated in the body, so messages differ in their text. An empty created_at stands for
// a message without a time.
QJsonObject message(qint64 id, const QString& created_at) {
    return QJsonObject{{"id", id},
                       {"sender", "visitor"},
                       {"body", QStringLiteral("پیام شماره %1").arg(id)},
                       {"created_at", created_at}};
}

} // namespace

class MessageAccessibleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void a_message_reads_its_day_as_the_pill_says_it() {
        Shown s;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // A fixed past day, the current day and no time at all: the first must read as its date,
        // the second as today, and the third must take over the day of the second.
        s.model.append(QList<QJsonObject>{message(1, QStringLiteral("2025-05-15 09:10:00")),
                                          message(2, today + QStringLiteral(" 20:41:40")),
                                          message(3, QString())});
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&s.view);
        QCOMPARE(list->child(0)->text(QAccessible::Description),
                 date_pill_text(QDate(2025, 5, 15)));
        QCOMPARE(list->child(1)->text(QAccessible::Description), today_text());
        // No time of its own: the day of the message above it.
        QCOMPARE(list->child(2)->text(QAccessible::Description), today_text());
        // The name says the time; nothing repeats it as a timestamp.
        QVERIFY(!list->child(1)->text(QAccessible::Description).contains(u':'));
        QVERIFY(list->child(1)->text(QAccessible::Name).contains(QStringLiteral("20:41")));
    }

    // Messages added at the end are announced as created objects, while those put in front are
    // older history and must stay silent.
    void arrivals_below_are_announced_history_above_is_not() {
        if (!accessibility_bridge_on()) {
            QSKIP("needs the X display and accessibility bus of scripts/test.sh");
        }
        Shown s;
        // Added before the recorder exists, so the first message is not among the events counted
        // below.
        s.model.append(QList<QJsonObject>{message(10, QStringLiteral("2025-05-15 09:10:00"))});
        AccessibilityEvents events;
        s.model.append(QList<QJsonObject>{message(11, QStringLiteral("2025-05-15 09:11:00")),
                                          message(12, QStringLiteral("2025-05-15 09:12:00"))});
        QList<int> created;
        for (const AccessibilityEvents::Heard& h : events.heard()) {
            if (h.type == QAccessible::ObjectCreated) {
                // The event comes from the message itself, whose parent is the timeline, and its
                // child number is the row in the model.
                QCOMPARE(h.source->parent()->object(), &s.view);
                QCOMPARE(h.source->text(QAccessible::Name),
                         s.model.index(h.child).data(Qt::AccessibleTextRole).toString());
                created << h.child;
            }
        }
        // The first message holds row 0, so the two arrivals are rows 1 and 2, told in that order.
        QCOMPARE(created, (QList<int>{1, 2}));
        events.clear();
        // This moves the earlier messages down by one: 9, 10, 11 and 12 now hold rows 0 to 3. The
        // message appended further below therefore gets row 4.
        s.model.prepend(QList<QJsonObject>{message(9, QStringLiteral("2025-05-15 09:00:00"))});
        for (const AccessibilityEvents::Heard& h : events.heard()) {
            QVERIFY(h.type != QAccessible::ObjectCreated);
        }

        // Where the timeline itself has focus, its description says the news.
        // No window manager here hands out the activation: the test does.
        QApplication::setActiveWindow(&s.view);
        s.view.setFocus();
        QTRY_VERIFY(s.view.hasFocus());
        // Taking the focus sends events of its own; they are dropped so that the count covers the
        // arrival alone.
        events.clear();
        s.model.append(QList<QJsonObject>{message(13, QStringLiteral("2025-05-15 09:13:00"))});
        // One arrival gives exactly one change of description, and the new description is the text
        // of the new message.
        QCOMPARE(events.count(QAccessible::DescriptionChanged, &s.view), 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(&s.view)->text(QAccessible::Description),
                 s.model.index(4).data(Qt::AccessibleTextRole).toString());
    }

    // Taking the focus, the timeline is told before its current message
    // (without one, the lowest in view becomes current).
    void focus_tells_the_timeline_then_its_message_data() {
        // A current row of -1 means none. With three messages in view the lowest is row 2, so that
        // is the one told.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("told");
        QTest::newRow("no current message") << -1 << 2;
        QTest::newRow("a current message") << 0 << 0;
    }
    void focus_tells_the_timeline_then_its_message() {
        if (!accessibility_bridge_on()) {
            QSKIP("needs the X display and accessibility bus of scripts/test.sh");
        }
        QFETCH(int, current);
        QFETCH(int, told);
        Shown s;
        s.model.append(QList<QJsonObject>{message(1, QStringLiteral("2025-05-15 09:10:00")),
                                          message(2, QStringLiteral("2025-05-15 09:11:00")),
                                          message(3, QStringLiteral("2025-05-15 09:12:00"))});
        s.view.set_current_row(current);
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        // Recording starts before the window is activated, so that no focus event is missed,
        // whichever of the next two calls causes it.
        AccessibilityEvents events;
        QApplication::setActiveWindow(&s.view);
        s.view.setFocus(Qt::TabFocusReason);
        // Child -1 stands for the timeline itself, other numbers for the row of a message.
        const QList<std::pair<const QObject*, int>> expected{{&s.view, -1}, {&s.view, told}};
        QTRY_COMPARE(events.focused(), expected);
        QCOMPARE(s.view.current_row(), told);
    }
};

// QTEST_MAIN is not used, because the run has to go through the helper that provides the
// accessibility bridge.
int main(int argc, char** argv) {
    MessageAccessibleTest test;
    return run_with_accessibility_bridge(test, argc, argv);
}

#include "test_message_accessible.moc"
