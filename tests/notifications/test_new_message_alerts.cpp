// What the operator is told of new messages: the balloon's words, the chime,
// the switches that silence them and where a click on the balloon leads.
// A real notifier (its tray probe says yes, so balloons are recorded without
// a tray host) and a real sound on a clock the test drives.

#include "app/notifications/desktop_notifier.h"
#include "app/notifications/new_message_alerts.h"
#include "app/notifications/notification_settings.h"
#include "app/notifications/notification_sound.h"
#include "app/state/app_state.h"
#include "support/isolation.h"

#include <QJsonArray>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Builds a visitor's message and leaves out each field that was not given, so a test can tell a
// missing name, channel or conversation from an empty one. Conversation 0 stands for none. The id
// follows from the conversation, 912 for 12, so two messages of one conversation share it and only
// their order says which is newer.
QJsonObject visitor(qint64 conversation, const QString& body, const QString& name = {},
                    const QString& channel = {}) {
    QJsonObject message{{"id", 900 + conversation}, {"sender", "visitor"}, {"body", body}};
    if (conversation != 0) {
        message.insert("conversation_id", conversation);
    }
    if (!name.isEmpty()) {
        message.insert("visitor_name", name);
    }
    if (!channel.isEmpty()) {
        message.insert("channel", channel);
    }
    return message;
}

// A message from someone other than the visitor; the body is never empty, so if such a message
// were previewed by mistake its text would show in the balloon.
QJsonObject from(const char* sender, qint64 conversation) {
    return {{"id", 700}, {"sender", sender}, {"body", "ok"}, {"conversation_id", conversation}};
}

// The inbox lists conversation 30 (a Telegram account) and 31.
QJsonObject inbox_row(qint64 id) {
    if (id == 30) {
        return {{"id", 30}, {"visitor_name", "Reza Karimi"}, {"channel", "tgacc"}};
    }
    if (id == 31) {
        return {{"id", 31}, {"visitor_name", "مریم"}, {"channel", "web"}};
    }
    // An empty object says that the inbox does not list the conversation, and the alerts then have
    // only the message to go by.
    return {};
}

const QString TOTAL = QStringLiteral(" — مجموع خوانده‌نشده: ");

// The order of the members matters, as they are built from top to bottom: the environment comes
// before the state, the state before the settings that read it, and the settings, notifier and
// sound before the alerts that keep using them. Destruction runs the other way round.
struct Fixture {
    IsolatedEnvironment env;
    AppState state;
    NotificationSettings settings{state};
    DesktopNotifier notifier{[] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }()};
    NotificationSound sound;
    qint64 now = 100000;
    qint64 on_screen = 0;
    // The callback reads on_screen each time it is called, so a test may set the value after the
    // fixture is built. It also holds this fixture's address, so a Fixture must stay where it was
    // made.
    NewMessageAlerts alerts{
        settings,
        &notifier,
        &sound,
        {.conversation_on_screen = [this] { return on_screen; }, .inbox_row = inbox_row}};
    QSignalSpy balloons{&notifier, &DesktopNotifier::balloon_shown};
    QSignalSpy sounds{&sound, &NotificationSound::played};

    Fixture() {
        state.apply_login(QJsonObject{{"ok", true},
                                      {"user", QJsonObject{{"id", 17}, {"status", "online"}}},
                                      {"workspace", QJsonObject{{"id", 3}}}});
        notifier.set_tray_probe([] { return true; });
        // The sound takes its time from here, so quiet periods pass by adding to now and the test
        // never has to wait.
        sound.set_clock([this] { return now; });
    }

    // The counts are passed apart from the messages and need not match them: added and total feed
    // the counting text, the messages the name, the preview and the conversation.
    void announce(int added, int total, const QJsonArray& messages) {
        QList<QJsonObject> list;
        for (const QJsonValue& m : messages) {
            list << m.toObject();
        }
        alerts.announce(added, total, list);
    }
    // Gives the last balloon as title and body in one string, or an empty string when there was
    // none. An earlier balloon would go unseen, so the tests count them as well.
    QString balloon() const {
        return balloons.isEmpty() ? QString()
                                  : balloons.last().at(0).toString() + QStringLiteral(" | ") +
                                        balloons.last().at(1).toString();
    }
};

} // namespace

class TestNewMessageAlerts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every case is announced as 2 new and 9 unread in all. That is why the counting texts say 2
    // and 9 even when the case holds one message or none.
    void balloon_words_data() {
        QTest::addColumn<QJsonArray>("messages");
        QTest::addColumn<qint64>("on_screen");
        QTest::addColumn<QString>("balloon"); // "title | body"; empty: none
        const QString long_text = QString(130, QChar(u'ب'));
        QTest::newRow("one conversation, named by its message")
            << QJsonArray{visitor(12, "سلام، سفارش من کجاست؟", "Sara Ahmadi")} << qint64(0)
            << "Sara Ahmadi | سلام، سفارش من کجاست؟";
        // Both messages have the same id, so the newest is the last in the list, not the one with
        // the highest id.
        QTest::newRow("the newest message of the conversation")
            << QJsonArray{visitor(12, "first", "Sara"), visitor(12, "second", "Sara")} << qint64(0)
            << "Sara | second";
        QTest::newRow("named by the inbox row")
            << QJsonArray{visitor(31, "hello")} << qint64(0) << "مریم | hello";
        QTest::newRow("no name anywhere")
            << QJsonArray{visitor(44, "hello")} << qint64(0) << "بازدیدکننده | hello";
        // Entities are decoded and tags stay as text, while line breaks and runs of spaces shrink
        // to a single space.
        QTest::newRow("plain text on one line")
            << QJsonArray{visitor(12, "<b>a &amp; b</b>\n\n  next line", "Sara")} << qint64(0)
            << "Sara | <b>a & b</b> next line";
        QTest::newRow("cut at 120 characters")
            << QJsonArray{visitor(12, long_text, "Sara")} << qint64(0)
            << "Sara | " + long_text.left(120) + QStringLiteral("…");
        // 119 letters and two emoji are 121 characters, one too many, so one emoji stays before
        // the ellipsis. In UTF-16 each emoji takes two units; a cut after 120 units would split
        // the first one in half.
        QTest::newRow("an emoji is a character")
            << QJsonArray{visitor(12, QString(119, QChar(u'a')) + "😀😀", "Sara")} << qint64(0)
            << "Sara | " + QString(119, QChar(u'a')) + QStringLiteral("😀…");
        QTest::newRow("a file only")
            << QJsonArray{QJsonObject{{"sender", "visitor"},
                                      {"conversation_id", 12},
                                      {"visitor_name", "Sara"},
                                      {"attachment", "/uploads/invoice.pdf"}}}
            << qint64(0) << "Sara | invoice.pdf";
        // Without a text to show the balloon is still titled with the visitor's name, as the
        // conversation is known; only the body falls back to the counting text.
        QTest::newRow("nothing to preview") << QJsonArray{visitor(12, "", "Sara")} << qint64(0)
                                            << "Sara | 2 پیام جدید دارید" + TOTAL + "9";
        // Three messages from conversations 12 and 31 count as two conversations, so no single
        // name or preview is used.
        QTest::newRow("several conversations")
            << QJsonArray{visitor(12, "a", "Sara"), visitor(31, "b"), visitor(12, "c", "Sara")}
            << qint64(0)
            << "ورزانو | پیام‌های جدید از 2 گفتگو" + TOTAL + "9";
        QTest::newRow("found by a timer: the counting text")
            << QJsonArray{} << qint64(0) << "ورزانو | 2 پیام جدید دارید" + TOTAL + "9";
        // These messages carry a conversation id, but only a visitor's message may name a balloon,
        // so the case ends up like an empty list.
        QTest::newRow("only operators and notes: the counting text")
            << QJsonArray{from("operator", 12), from("note", 12), from("system", 12)} << qint64(0)
            << "ورزانو | 2 پیام جدید دارید" + TOTAL + "9";
        QTest::newRow("no conversation id: the counting text")
            << QJsonArray{visitor(0, "hi", "Sara")} << qint64(0)
            << "ورزانو | 2 پیام جدید دارید" + TOTAL + "9";
        // The operator is already looking at conversation 12, so nothing is shown; the expected
        // text is empty while the chime still comes.
        QTest::newRow("the conversation on screen")
            << QJsonArray{visitor(12, "a", "Sara")} << qint64(12) << QString();
        // With 12 left out a single conversation remains, so the balloon speaks of 31 by name and
        // does not count two conversations.
        QTest::newRow("another beside the one on screen")
            << QJsonArray{visitor(12, "a", "Sara"), visitor(31, "b")} << qint64(12) << "مریم | b";
    }

    void balloon_words() {
        QFETCH(QJsonArray, messages);
        QFETCH(qint64, on_screen);
        QFETCH(QString, balloon);
        Fixture f;
        // Has to be set before the announcement, because the alerts ask for it while they choose
        // what to show.
        f.on_screen = on_screen;
        f.announce(2, 9, messages);
        QCOMPARE(f.balloon(), balloon);
        QCOMPARE(f.balloons.count(), balloon.isEmpty() ? 0 : 1);
        // The chime comes whether or not a balloon does.
        QCOMPARE(f.sounds.count(), 1);
    }

    void nothing_without_growth() {
        Fixture f;
        // Messages are handed in on purpose: the count alone decides, so neither 0 nor -1 may
        // raise a balloon or a chime even with a message to speak of.
        f.announce(0, 9, QJsonArray{visitor(12, "a", "Sara")});
        f.announce(-1, 9, QJsonArray{visitor(12, "a", "Sara")});
        QCOMPARE(f.balloons.count(), 0);
        QCOMPARE(f.sounds.count(), 0);
    }

    // What the switches let through.
    void switches_data() {
        QTest::addColumn<QStringList>("off"); // the switches turned off
        QTest::addColumn<QStringList>("on");  // and turned on
        QTest::addColumn<QJsonArray>("messages");
        QTest::addColumn<bool>("balloon");
        QTest::addColumn<bool>("sound");
        const QJsonArray sara{visitor(12, "a", "Sara", "whatsapp")};
        QTest::newRow("all on") << QStringList{} << QStringList{} << sara << true << true;
        QTest::newRow("no balloons")
            << QStringList{"push"} << QStringList{} << sara << false << true;
        QTest::newRow("no sound") << QStringList{"sound"} << QStringList{} << sara << true << false;
        // Silences balloon and chime together, while push and sound each turn off only their own
        // part.
        QTest::newRow("do not disturb")
            << QStringList{} << QStringList{"do_not_disturb"} << sara << false << false;
        // A channel that is switched off takes away the chime as well as the balloon, unlike a
        // conversation that is on screen.
        QTest::newRow("its channel off")
            << QStringList{"whatsapp"} << QStringList{} << sara << false << false;
        QTest::newRow("another channel off")
            << QStringList{"email"} << QStringList{} << sara << true << true;
        // The message names no channel, so the inbox row of conversation 30 is asked. It says
        // tgacc, which falls under the telegram switch.
        QTest::newRow("channel from the inbox row (a Telegram account)")
            << QStringList{"telegram"} << QStringList{} << QJsonArray{visitor(30, "salam")} << false
            << false;
        // Conversation 12 is dropped with its channel, but 31 is a web conversation whose switch
        // is still on, so both signals go out for it.
        QTest::newRow("one conversation of a channel that is off")
            << QStringList{"whatsapp"} << QStringList{}
            << QJsonArray{visitor(12, "a", "Sara", "whatsapp"), visitor(31, "b")} << true << true;
        // Neither message can be tied to a switch: instagram has none among the four turned off,
        // and conversation 45 has no channel in the message or in the inbox.
        QTest::newRow("channel unknown: never silenced")
            << QStringList{"web", "whatsapp", "telegram", "email"} << QStringList{}
            << QJsonArray{visitor(44, "x", "Ali", "instagram"), visitor(45, "y")} << true << true;
        // Growth that comes without messages has no channel to check, so the channel switches
        // cannot hold it back.
        QTest::newRow("timer growth with every channel off")
            << QStringList{"web", "whatsapp", "telegram", "email"} << QStringList{} << QJsonArray{}
            << true << true;
    }

    void switches() {
        QFETCH(QStringList, off);
        QFETCH(QStringList, on);
        QFETCH(QJsonArray, messages);
        QFETCH(bool, balloon);
        QFETCH(bool, sound);
        Fixture f;
        for (const QString& name : off) {
            if (name == QLatin1String("push")) {
                f.settings.set_push(false);
            } else if (name == QLatin1String("sound")) {
                f.settings.set_sound(false);
            } else {
                // Any name other than push and sound is taken as a channel, so a misspelt name in
                // the data would go to the channel switches instead of failing here.
                f.settings.set_channel_enabled(name, false);
            }
        }
        if (on.contains(QStringLiteral("do_not_disturb"))) {
            f.settings.set_do_not_disturb(true);
        }
        f.announce(1, 4, messages);
        QCOMPARE(f.balloons.count(), balloon ? 1 : 0);
        QCOMPARE(f.sounds.count(), sound ? 1 : 0);
        // Only the mixed case above passes both conditions, since in the other one with whatsapp
        // off no balloon is expected.
        if (off == QStringList{"whatsapp"} && balloon) {
            // The balloon speaks of the conversation that may notify.
            QCOMPARE(f.balloon(), QStringLiteral("مریم | b"));
        }
    }

    // Under load a conversation chimes once per quiet time; others still do.
    void sound_quiet_time_under_load() {
        Fixture f;
        // The ten announcements are 400 ms apart, so the last comes 3600 ms after the first. All
        // ten show a balloon, but only the first chimes.
        for (int i = 0; i < 10; ++i) {
            f.now += 400;
            f.announce(1, 5 + i, QJsonArray{visitor(12, "again", "Sara")});
        }
        QCOMPARE(f.balloons.count(), 10);
        QCOMPARE(f.sounds.count(), 1);
        // The clock has not moved since the last silenced message, so this chime shows that the
        // quiet time is kept for each conversation and not for the sound as a whole.
        f.announce(1, 20, QJsonArray{visitor(31, "other")});
        QCOMPARE(f.sounds.count(), 2);
        // A full quiet time is added after the last silenced message, so conversation 12 may chime
        // again whether the time runs from its chime or from its latest message.
        f.now += NotificationSound::QUIET_MS;
        f.announce(1, 21, QJsonArray{visitor(12, "later", "Sara")});
        QCOMPARE(f.sounds.count(), 3);
    }

    // A click on the balloon asks for its conversation: the inbox's record
    // when it lists it, else what the message says of it; the inbox for a
    // balloon about several or none.
    void click_opens_what_the_balloon_spoke_of_data() {
        QTest::addColumn<QJsonArray>("messages");
        QTest::addColumn<QJsonObject>("opened");
        // The record is put together from the message: its conversation_id becomes the id, and the
        // name and channel are kept. The message's own id, 912, and its body must not appear in
        // it.
        QTest::newRow("from the message")
            << QJsonArray{visitor(12, "a", "Sara", "whatsapp")}
            << QJsonObject{{"id", 12}, {"visitor_name", "Sara"}, {"channel", "whatsapp"}};
        // Here the inbox's record is handed over whole, with the name and channel that the message
        // itself lacks.
        QTest::newRow("the inbox's record") << QJsonArray{visitor(31, "b")} << inbox_row(31);
        // An empty object is how the request says that the inbox itself should open.
        QTest::newRow("several: the inbox")
            << QJsonArray{visitor(12, "a", "Sara"), visitor(31, "b")} << QJsonObject();
        QTest::newRow("counting: the inbox") << QJsonArray{} << QJsonObject();
    }

    void click_opens_what_the_balloon_spoke_of() {
        QFETCH(QJsonArray, messages);
        QFETCH(QJsonObject, opened);
        Fixture f;
        QSignalSpy open(&f.alerts, &NewMessageAlerts::open_requested);
        f.announce(1, 3, messages);
        QCOMPARE(f.balloons.count(), 1);
        // The tray icon's own signal is sent by hand, as no desktop is there to click. It carries
        // no data, so the alerts have to remember which conversation the last balloon was about.
        Q_EMIT f.notifier.tray_icon()->messageClicked();
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toJsonObject(), opened);
    }

    // Without a tray or audio the alerts do what remains.
    void without_notifier_or_sound() {
        IsolatedEnvironment env;
        AppState state;
        NotificationSettings settings(state);
        // Both pointers are null and no callbacks are given. There is nothing left to observe, so
        // the test passes when announce() returns without a crash.
        NewMessageAlerts alerts(settings, nullptr, nullptr, {});
        alerts.announce(1, 1, {visitor(12, "a", "Sara")});
    }
};

QTEST_MAIN(TestNewMessageAlerts)
#include "test_new_message_alerts.moc"
