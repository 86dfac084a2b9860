/*
 * Checks how one conversation record, given as JSON, becomes the texts, flags and numbers of an
 * inbox row. Apart from the last check, everything runs through one table: a data row holds a
 * record, a current time, the name of one field and the text expected there. The shared test body
 * parses the record, reads it and compares that single field. The site's base address is set once
 * before the table is used, because picture paths are built on it. The last check looks for a
 * row's parts in its accessible text.
 */
#include "app/pages/conversations/conversation_row_content.h"
#include "app/styles/palette.h"
#include "support/page_look.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so a mistyped record reads just as "{}" does.
QJsonObject object(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// One named field of a row's content as text.
QString field(const ConversationRowContent& row, const QString& name) {
    // Flags and numbers become words so that one string column can hold the expectation. Bot and
    // priority join two values, so text and colour are checked together; a priority's colour is
    // read only when its dot is shown.
    const QHash<QString, QString> fields{
        {"title", row.title},
        {"avatar_name", row.avatar_name},
        {"avatar_url", row.avatar_url},
        {"online", row.online ? "yes" : "no"},
        {"channel", row.channel},
        {"phone", row.phone},
        {"preview", row.preview},
        {"bot", row.bot_text + (row.bot_soft_blue ? " / softBlue" : " / amber")},
        {"assignee", row.assignee},
        {"inbox", row.inbox},
        {"priority",
         row.priority_text + " / " + (row.priority_dot ? row.priority_colour : "no dot")},
        {"time", row.time},
        {"unread", QString::number(row.unread)},
        {"reference", row.reference},
    };
    // An unknown name comes back behind a question mark, so a misspelt one fails the comparison
    // and can be seen there. Expectations are written in the form shown_text returns, not as the
    // raw field.
    return shown_text(fields.value(name, "?" + name));
}

} // namespace

class ConversationRowContentTest : public QObject {
    Q_OBJECT

    AppConfig config_;

private Q_SLOTS:
    void initTestCase() { config_.site_base_url = QStringLiteral("https://site.example/app/"); }

    // Feeds row_content, which Qt Test pairs with this function by the _data ending. Where now is
    // empty, only the record itself can supply a current time.
    void row_content_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString danger = QString::fromLatin1(DANGER);
        QTest::newRow("no visitor_name: title") << "{}"
                                                << ""
                                                << "title"
                                                << "بازدیدکننده مهمان";
        // The fallbacks differ: the title gets two words, the avatar name only the first of them.
        QTest::newRow("no visitor_name: initials from") << "{}"
                                                        << ""
                                                        << "avatar_name"
                                                        << "بازدیدکننده";
        QTest::newRow("empty visitor_name") << R"({"visitor_name": ""})"
                                            << ""
                                            << "title"
                                            << "بازدیدکننده مهمان";
        QTest::newRow("no channel") << R"({"channel": null})"
                                    << ""
                                    << "channel"
                                    << "web";
        QTest::newRow("no phone") << "{}"
                                  << ""
                                  << "phone"
                                  << "—";
        QTest::newRow("no assignee") << "{}"
                                     << ""
                                     << "assignee"
                                     << "مسئول: تخصیص‌داده‌نشده";
        QTest::newRow("assignee") << R"({"assigned_name": "Sara Ahmadi"})"
                                  << ""
                                  << "assignee"
                                  << "مسئول: Sara Ahmadi";
        QTest::newRow("no inbox") << "{}"
                                  << ""
                                  << "inbox"
                                  << "صندوق: —";
        QTest::newRow("reference from id 57") << R"({"id": 57})"
                                              << ""
                                              << "reference"
                                              << "#C-57";
        // A ticket_id wins over the id and is taken as it stands; id 57 alone gives "#C-57".
        QTest::newRow("reference as given") << R"({"id": 57, "ticket_id": "#T-9"})"
                                            << ""
                                            << "reference"
                                            << "#T-9";
        QTest::newRow("priority in any case") << R"({"priority": "hIGH"})"
                                              << ""
                                              << "priority"
                                              << "زیاد / " + danger;
        QTest::newRow("priority medium") << R"({"priority": "Medium"})"
                                         << ""
                                         << "priority"
                                         << "متوسط / " + QString::fromLatin1(WARNING);
        QTest::newRow("priority low") << R"({"priority": "low"})"
                                      << ""
                                      << "priority"
                                      << "کم / " + QString::fromLatin1(SUCCESS);
        // A word outside high, medium and low reads like no priority at all. The expected string
        // starts with a blank because field() puts its separator after the empty text.
        QTest::newRow("unknown priority") << R"({"priority": "urgent"})"
                                          << ""
                                          << "priority"
                                          << " / no dot";
        QTest::newRow("no priority") << "{}"
                                     << ""
                                     << "priority"
                                     << " / no dot";
        QTest::newRow("bot 0") << R"({"bot_active": 0})"
                               << ""
                               << "bot"
                               << "عادی / amber";
        QTest::newRow("bot 1 without a label") << R"({"bot_active": 1})"
                                               << ""
                                               << "bot"
                                               << "ربات هوش مصنوعی / softBlue";
        // The state arrives as text and still counts as 2. In these rows 1 alone gives soft blue;
        // 7 takes both the text and the colour of 0.
        QTest::newRow("bot 2 without a label") << R"({"bot_active": "2"})"
                                               << ""
                                               << "bot"
                                               << "تحویل به اپراتور / amber";
        QTest::newRow("bot 7") << R"({"bot_active": 7})"
                               << ""
                               << "bot"
                               << "عادی / amber";
        // A given label replaces the text alone; the colour still follows bot_active.
        QTest::newRow("bot label as given") << R"({"bot_active": 1, "bot_label": "AI Bot"})"
                                            << ""
                                            << "bot"
                                            << "AI Bot / softBlue";
        QTest::newRow("unread 0") << R"({"unread": 0})"
                                  << ""
                                  << "unread"
                                  << "0";
        QTest::newRow("unread as text") << R"({"unread": "4"})"
                                        << ""
                                        << "unread"
                                        << "4";
        QTest::newRow("unread in Persian digits") << R"({"unread": "۱۲"})"
                                                  << ""
                                                  << "unread"
                                                  << "12";
        // A count below zero is raised to 0, so -3 does not turn up as a badge.
        QTest::newRow("unread negative") << R"({"unread": -3})"
                                         << ""
                                         << "unread"
                                         << "0";
        QTest::newRow("time label as given")
            << R"({"time_label": "دیروز", "last_message_at": "2025-05-15 09:00:00"})"
            << "2025-05-15 10:00:00"
            << "time"
            << "دیروز";
        // The date decides, not the time passed: 23:59 and 00:01 are two minutes apart, yet the
        // day has changed.
        QTest::newRow("time against the server's now")
            << R"({"last_message_at": "2025-05-14 23:59:00"})"
            << "2025-05-15 00:01:00"
            << "time"
            << "Yesterday";
        // With an empty now the record's server_now takes its place. 2 March is further back than
        // the day before 15 May, so month and day are shown.
        QTest::newRow("time against the record's own server_now")
            << R"({"last_message_at": "2025-03-02 08:00:00", "server_now": "2025-05-15 00:01:00"})"
            << ""
            << "time"
            << "Mar 02";
        QTest::newRow("time without any now") << R"({"last_message_at": "2025-03-02 08:05:00"})"
                                              << ""
                                              << "time"
                                              << "08:05";
        QTest::newRow("no time") << "{}"
                                 << ""
                                 << "time"
                                 << "";
        // The flag rule does not read the word: the text "false" counts as set, while the number 0
        // in the next row does not.
        QTest::newRow("online by the flag rule") << R"({"visitor_online": "false"})"
                                                 << ""
                                                 << "online"
                                                 << "yes";
        QTest::newRow("offline") << R"({"visitor_online": 0})"
                                 << ""
                                 << "online"
                                 << "no";
        QTest::newRow("markup and references stay text")
            << R"({"visitor_name": "<b>Sara</b> &amp; co"})"
            << ""
            << "title"
            << "<b>Sara</b> & co";
        // The raw string leaves the backslashes to the JSON parser, which turns them into real
        // break characters. Each character becomes one blank, so \r\n gives the two blanks before
        // "three".
        QTest::newRow("line breaks read as blanks")
            << R"({"visitor_name": "line one\nline two\r\nthree\u2028four"})"
            << ""
            << "title"
            << "line one line two  three four";
        // A message that is only an attachment: its kind, then the file's name.
        for (const auto& [tag, body, preview] : {
                 // The clip sign must open the message; with text before it, or without the sign,
                 // the body is shown unchanged. The file's ending picks the word, and .PNG in
                 // capitals still counts as a picture. An ending such as .txt shares the word used
                 // for .pdf, and a clip with no name after it leaves that word alone, without a
                 // colon.
                 std::tuple{"voice preview", "📎 voice-2.wav", "پیام صوتی: voice-2.wav"},
                 std::tuple{"picture preview", "📎 IMG_20250504.PNG", "تصویر: IMG_20250504.PNG"},
                 std::tuple{"video preview", "📎 clip.mp4", "ویدیو: clip.mp4"},
                 std::tuple{"document preview", "📎 Receipt_10291.pdf", "فایل: Receipt_10291.pdf"},
                 std::tuple{"other file preview", "📎 order-details.txt", "فایل: order-details.txt"},
                 std::tuple{"preview without a name", "📎 ", "فایل"},
                 std::tuple{"markup in the name stays text", "📎 <b>a</b>&amp;.wav",
                            "پیام صوتی: <b>a</b>&.wav"},
                 std::tuple{"clip inside a text is text", "see 📎 voice.wav", "see 📎 voice.wav"},
                 std::tuple{"a bare file name is text", "voice-2.wav", "voice-2.wav"},
             }) {
            // The body goes into the JSON text unescaped, so one with a quote or a backslash has
            // to be written already escaped.
            QTest::newRow(tag) << QString(R"({"last_body": "%1"})").arg(body) << ""
                               << "preview" << QString::fromUtf8(preview);
        }
        // The base ends in a slash and the path starts with one. The result has a single slash
        // there and keeps the base's own path instead of starting again at the host's root.
        QTest::newRow("picture path on the site") << R"({"visitor_avatar": "/avatars/v.png"})"
                                                  << ""
                                                  << "avatar_url"
                                                  << "https://site.example/app/avatars/v.png";
        QTest::newRow("no picture") << R"({"visitor_avatar": null})"
                                    << ""
                                    << "avatar_url"
                                    << "";
    }
    void row_content() {
        QFETCH(QString, record);
        QFETCH(QString, now);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(field(read_conversation_row(object(record), now, config_), name), expected);
    }

    void accessible_text_reads_the_row() {
        // Phone, bot state and assignee are left out of the record, so it is their fallback texts
        // that must appear in the accessible text.
        const ConversationRowContent row = read_conversation_row(
            object(R"({"id": 3, "visitor_name": "Sara", "unread": 2, "priority": "high"})"), "",
            config_);
        const QString text = conversation_row_accessible_text(row);
        for (const QString& part :
             {row.title, row.phone, row.bot_text, row.assignee, row.priority_text, row.reference}) {
            QVERIFY2(text.contains(part), qPrintable(part));
        }
        QVERIFY(shown_text(text).contains("2 پیام خوانده‌نشده"));
    }
};

// Supplies main, which creates the application object and runs the slots. The class is declared in
// this source file, so the moc output is included after it.
QTEST_MAIN(ConversationRowContentTest)
#include "test_conversation_row_content.moc"
