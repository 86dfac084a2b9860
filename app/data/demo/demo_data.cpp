/*
 * Supplies the fixed sample records that demo mode shows in place of server replies. Private
 * builder functions turn literal rows into JSON objects and arrays, and each public accessor runs
 * its builder on the first call and keeps the result in a function-local static. The records refer
 * to one another by id and by repeated values: member names are looked up from one table, and the
 * first conversation, the visitor and the newest history entry describe the same case. Only some
 * of these links are computed, so an edit to one record can require matching edits in others.
 */
#include "app/data/demo/demo_data.h"

#include <QStringList>

// The tables are built once and only ever handed out by value: Qt's JSON
// containers copy on write, so a caller that edits its copy detaches from the
// shared table instead of changing it.

namespace {

// The demo operator is member 2.
constexpr char OPERATOR_EMAIL[] = "nima.farahani@varzano.example";

// Visitor of conversation 24, also the DEMO_VISITOR.
constexpr char FIRST_VISITOR_NAME[] = "سارا کریمی";
// Shared by the row of conversation 24 and by build_visitor, so the list and the profile show the
// same number.
constexpr char FIRST_VISITOR_PHONE[] = "+98 912 418 2735";

// The name is a UTF-8 literal, converted to QString where a record is built.
struct Member {
    qint64 id;
    const char* name;
    bool online;
};

// The row with id 0 stands for nobody being assigned, so member_name(0) gives "Unassigned" rather
// than an empty name. Ids need not be contiguous, since lookups compare the id and not the
// position; here 1 is absent. Row order is the order of DEMO_MEMBERS. Every id used as an assignee
// or agent in the tables below needs a row here.
constexpr Member MEMBERS[] = {
    {0, "Unassigned", false},   {2, "Nima Farahani", true}, {3, "Leila Moradi", true},
    {4, "Kian Sadeghi", false}, {5, "Mina Rahimi", true},   {6, "Omid Jafari", false},
};

QString member_name(qint64 id) {
    for (const Member& m : MEMBERS) {
        if (m.id == id) {
            return QString::fromUtf8(m.name);
        }
    }
    // An unknown id yields a null QString, which ends up as an empty name in the record; nothing
    // reports the mistake.
    return {};
}

QJsonArray texts(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// Takes doubles so that whole counts such as 72 and fractions such as 3.8 go through the same
// helper; JSON numbers make no difference between them.
QJsonArray numbers(std::initializer_list<double> values) {
    QJsonArray out;
    for (double v : values) {
        out.append(v);
    }
    return out;
}

// The user's name comes from the member table, so the operator reads the same here as in
// assignments. OpenConversation::demo_send also takes its author from this payload when the
// signed-in user has no name.
QJsonObject build_login_payload() {
    return QJsonObject{
        {"ok", true},
        {"token", QString::fromLatin1(DEMO_TOKEN)},
        {"expires_in", 5184000},
        {"user", QJsonObject{{"id", DEMO_OPERATOR_ID},
                             {"name", member_name(DEMO_OPERATOR_ID)},
                             {"email", OPERATOR_EMAIL},
                             {"avatar", QJsonValue::Null},
                             {"status", "online"}}},
        {"workspace", QJsonObject{{"id", 1}, {"name", "Varzano"}, {"role", "operator"}}},
        {"permissions", QJsonObject{{"conversations", true}, {"live", true}, {"contacts", true}}},
        {"total_unread", 8},
    };
}

// Rows are filled by position, so the field order here must match the literals in
// build_conversations. Swapping two neighbouring fields of the same type would still compile and
// silently exchange their values.
struct ConversationRow {
    int id;
    const char* ticket_id;
    const char* last_message_at;
    // In the rows, 2 goes with the label "Human takeover" and 1 with "AI Bot". The number and the
    // label are separate literals, so change them together.
    int bot_active;
    const char* bot_label;
    int inbox_id;
    const char* inbox_title;
    // Must be an id from MEMBERS, because assigned_name is looked up from it: 2 becomes "Nima
    // Farahani".
    int assigned_user_id;
    int visitor_id;
    const char* visitor_name;
    const char* visitor_phone;
    const char* channel;
    bool visitor_online;
    const char* last_body;
    int unread;
    // Written by hand, not derived from last_message_at: "2025-05-15 09:28:00" is paired with
    // "09:28" and "2025-05-14 18:20:00" with "Yesterday". The labels do not move with the real
    // date.
    const char* time_label;
    const char* priority;
};

QJsonArray build_conversations() {
    const ConversationRow rows[] = {
        {24, "#C-10248", "2025-05-15 09:28:00", 2, "Human takeover", 1, "Support FA", 2, 30,
         FIRST_VISITOR_NAME, FIRST_VISITOR_PHONE, "whatsapp", true, "سلام، مشکل پرداخت دارم", 2,
         "09:28", "High"},
        {25, "#C-10247", "2025-05-15 09:21:00", 1, "AI Bot", 2, "Website Chat", 3, 31,
         "Daniel Brooks", "+1 415 555 0132", "web", true, "I haven't received my order yet.", 1,
         "09:21", "Medium"},
        {26, "#C-10246", "2025-05-15 09:15:00", 2, "Human takeover", 3, "Telegram", 4, 32,
         "مهدی رستمی", "+98 935 207 6614", "telegram", false,
         "لطفاً راهنمایی کنید، ارور می‌دهد", 3, "09:15", "Medium"},
        {27, "#C-10245", "2025-05-15 08:54:00", 1, "AI Bot", 4, "WhatsApp", 5, 33, "نگار احمدی",
         "+98 901 773 1580", "whatsapp", true, "سفارش من کی ارسال می‌شود؟", 1,
         "08:54", "Low"},
        {28, "#C-10220", "2025-05-14 18:20:00", 1, "AI Bot", 2, "Website Chat", 6, 34,
         "Emily Carter", "+1 312 555 0187", "web", false, "Can I change the delivery address?", 0,
         "Yesterday", "Low"},
    };
    QJsonArray out;
    for (const ConversationRow& r : rows) {
        // Status, last sender and the missing avatar are the same for every row, so they are set
        // here instead of being columns of ConversationRow.
        out.append(QJsonObject{
            {"id", r.id},
            {"ticket_id", r.ticket_id},
            {"status", "open"},
            {"last_message_at", r.last_message_at},
            {"bot_active", r.bot_active},
            {"bot_label", r.bot_label},
            {"inbox_id", r.inbox_id},
            {"inbox_title", r.inbox_title},
            {"assigned_user_id", r.assigned_user_id},
            {"assigned_name", member_name(r.assigned_user_id)},
            {"visitor_id", r.visitor_id},
            {"visitor_name", QString::fromUtf8(r.visitor_name)},
            {"visitor_phone", r.visitor_phone},
            {"visitor_avatar", QJsonValue::Null},
            {"channel", r.channel},
            {"visitor_online", r.visitor_online},
            {"last_body", QString::fromUtf8(r.last_body)},
            {"last_sender", "visitor"},
            {"unread", r.unread},
            {"time_label", r.time_label},
            {"priority", r.priority},
        });
    }
    return out;
}

// Adds the common fields to `extra`, which is taken by value and returned as the finished message.
// The common fields are inserted last, so an `extra` that already holds one of those keys loses
// its value. All messages share one day: the time "09:10:00" gives created_at "2025-05-15
// 09:10:00" and time_label "09:10".
QJsonObject message(int id, const char* sender, const QString& body, const char* time,
                    QJsonObject extra = {}) {
    // The first five characters of "HH:mm:ss" drop the seconds, so the time must be zero-padded.
    const QString hm = QString::fromLatin1(time).left(5);
    extra.insert("id", id);
    extra.insert("sender", sender);
    extra.insert("body", body);
    extra.insert("created_at", QStringLiteral("2025-05-15 ") + QString::fromLatin1(time));
    extra.insert("time_label", hm);
    return extra;
}

// Ids rise from 240 to 248 in time order, without repeats. The demo send and upload take the
// conversation's last id plus one, so after these messages have been seen the first local one gets
// 249.
QJsonArray build_messages() {
    // The part before the first space, "سارا" for the current name, so the greeting in message 241
    // follows a change of FIRST_VISITOR_NAME. A name without a space is used whole.
    const QString first_given_name =
        QString::fromUtf8(FIRST_VISITOR_NAME).section(QLatin1Char(' '), 0, 0);
    return QJsonArray{
        message(240, "visitor",
                QStringLiteral("سلام، من پرداخت انجام دادم") + "\n" +
                    QStringLiteral("ولی هنوز تایید نشده."),
                "09:10:00", {{"delivered", true}}),
        message(241, "operator",
                QStringLiteral("سلام ") + first_given_name + QStringLiteral(" عزیز، وقت بخیر.") +
                    "\n" + QStringLiteral("لطفاً چند لحظه صبر کنید تا وضعیت را بررسی کنم."),
                "09:11:00", {{"is_bot", 0}}),
        message(242, "system", QStringLiteral("AI Bot joined the conversation"), "09:11:00"),
        message(243, "operator", QStringLiteral("در حال بررسی وضعیت پرداخت شما هستم."), "09:11:00",
                {{"is_bot", 1}}),
        message(244, "note",
                QStringLiteral("پرداخت در درگاه ناموفق بوده.") + "\n" +
                    QStringLiteral("نیاز به ارسال مجدد لینک پرداخت دارد."),
                "09:12:00", {{"operator_name", member_name(2)}}),
        message(245, "visitor",
                QStringLiteral("این اسکرین‌شات رو می‌فرستم."), "09:13:00",
                {{"delivered", true}}),
        message(246, "visitor", QString(), "09:13:00",
                {{"attachment", "demo/IMG_20250515_0913.jpg"},
                 {"attachment_url", ""},
                 {"attachment_name", "IMG_20250515_0913.jpg"},
                 {"attachment_size_label", "348 KB"},
                 {"attachment_kind", "image"},
                 {"delivered", true}}),
        message(247, "operator", QString(), "09:14:00",
                {{"attachment", "demo/voice.ogg"},
                 {"attachment_url", ""},
                 {"attachment_name", "voice.ogg"},
                 {"attachment_kind", "audio"},
                 {"duration", "0:07"},
                 {"is_bot", 0}}),
        message(248, "visitor", QString(), "09:14:00",
                {{"attachment", "demo/Receipt_10248.pdf"},
                 {"attachment_url", ""},
                 {"attachment_name", "Receipt_10248.pdf"},
                 {"attachment_size_label", QStringLiteral("PDF • 248 KB")},
                 {"attachment_kind", "pdf"}}),
    };
}

// The id 30, the channel and the online state repeat the row of conversation 24 by hand; only the
// name and phone are shared constants.
QJsonObject build_visitor() {
    return QJsonObject{
        {"id", 30},
        {"name", QString::fromUtf8(FIRST_VISITOR_NAME)},
        {"phone", FIRST_VISITOR_PHONE},
        {"email", "sara.karimi@example.com"},
        {"avatar", QJsonValue::Null},
        {"channel", "whatsapp"},
        {"verified", true},
        {"online", true},
        {"blocked", false},
    };
}

// Keeps the id 0 row, so the list includes "Unassigned" as its first entry beside the real
// members.
QJsonArray build_members() {
    QJsonArray out;
    for (const Member& m : MEMBERS) {
        out.append(QJsonObject{{"id", m.id},
                               {"name", QString::fromUtf8(m.name)},
                               {"avatar", QJsonValue::Null},
                               {"online", m.online}});
    }
    return out;
}

QJsonArray build_canned() {
    return QJsonArray{
        QJsonObject{{"id", 1},
                    {"shortcode", "/registered"},
                    {"message", QStringLiteral("سلام، درخواست شما ثبت شد")}},
        QJsonObject{{"id", 2},
                    {"shortcode", "/order"},
                    {"message", QStringLiteral("لطفاً شماره سفارش را ارسال کنید")}},
    };
}

QJsonObject contact(const QString& name, const char* phone, const char* preview, const char* time,
                    const char* channel, const QStringList& tags) {
    return QJsonObject{{"name", name}, {"phone", phone},     {"preview", preview},
                       {"time", time}, {"channel", channel}, {"tags", texts(tags)}};
}

QJsonArray build_contacts() {
    return QJsonArray{
        contact(QStringLiteral("زهرا نوری"), "+98 912 604 3318", "Thanks, my issue is resolved.",
                "09:21", "whatsapp", {"VIP", "Refund"}),
        contact(QStringLiteral("علی حسینی"), "+98 935 481 2096", "When will I receive my refund?",
                "Yesterday", "email", {"Finance", "Refund"}),
        contact(QStringLiteral("Michael Turner"), "+1 206 555 0148", "The app crashes on startup.",
                "May 14", "web", {"Technical", "New"}),
        contact(QStringLiteral("فاطمه کاظمی"), "+98 901 352 7741", "I need help with my payment.",
                "May 14", "whatsapp", {"Finance"}),
        contact(QStringLiteral("Olivia Bennett"), "+1 617 555 0163",
                "Can I change my delivery address?", "May 13", "email", {"VIP"}),
    };
}

// The agent is given by member id and stored as a name: 4 becomes "Kian Sadeghi".
QJsonObject history(const char* channel, const char* ticket, const char* subject,
                    const char* status, const char* date, qint64 agent, const QString& preview) {
    return QJsonObject{{"channel", channel}, {"ticket", ticket}, {"subject", subject},
                       {"status", status},   {"date", date},     {"agent", member_name(agent)},
                       {"preview", preview}};
}

// Newest first: the open ticket, then the closed ones. Ticket, preview and unread count of the
// first entry repeat conversation 24 and must be changed along with it.
QJsonArray build_profile_history() {
    QJsonObject first = history("whatsapp", "#C-10248", "Payment issue", "Open", "2025-05-15", 2,
                                QStringLiteral("سلام، مشکل پرداخت دارم"));
    first.insert("unread", 2);
    QJsonArray out{first};
    const QJsonObject closed[] = {
        history("web", "#C-9981", "Refund request", "Closed", "2025-05-10", 4,
                QStringLiteral("درخواست بازگشت وجه دارم")),
        history("telegram", "#C-9422", "App error", "Closed", "2025-04-28", 2,
                QStringLiteral("ارور هنگام ورود به اپلیکیشن")),
        history("whatsapp", "#C-9011", "Delivery delay", "Closed", "2025-04-15", 5,
                QStringLiteral("سفارش هنوز ارسال نشده")),
    };
    // Copies each row, because the array is const and the flag has to be inserted. The open entry
    // has no "completed" key at all.
    for (QJsonObject row : closed) {
        row.insert("completed", true);
        out.append(row);
    }
    return out;
}

// Four parallel arrays, matched by index: entry 4 is "Mon 19" with 114 inbound, 96 outbound and
// 2.2 response hours. Each needs seven values, and build_report relies on that too.
QJsonObject build_dashboard() {
    return QJsonObject{
        {"days", texts({"Thu 15", "Fri 16", "Sat 17", "Sun 18", "Mon 19", "Tue 20", "Wed 21"})},
        {"inbound", numbers({72, 88, 64, 96, 114, 104, 91})},
        {"outbound", numbers({58, 71, 55, 82, 96, 89, 78})},
        {"response_hours", numbers({3.8, 3.1, 2.9, 2.5, 2.2, 1.8, 2.3})},
    };
}

// Turns the dashboard's parallel arrays into one object per day, so both views show the same
// figures. Index 0 becomes "Thu 15" with 72 inbound, 58 outbound and 3.8 response hours.
QJsonObject build_report() {
    const QJsonObject series = build_dashboard();
    const QJsonArray days = series.value("days").toArray();
    QJsonArray daily;
    // The number of days sets the number of rows. A shorter series would give an undefined value
    // past its end, and that day's object would lack the key.
    for (qsizetype i = 0; i < days.size(); ++i) {
        daily.append(QJsonObject{
            {"label", days.at(i)},
            {"inbound", series.value("inbound").toArray().at(i)},
            {"outbound", series.value("outbound").toArray().at(i)},
            {"response_hours", series.value("response_hours").toArray().at(i)},
        });
    }
    // Averages are in seconds, written as hours and minutes: 2 * 3600 + 18 * 60 is 8280, and the
    // operator's 1 * 3600 + 48 * 60 is 6480. Satisfaction is a string, unlike the numbers around
    // it.
    return QJsonObject{
        {"summary", QJsonObject{{"resolved", 72},
                                {"avg_response_seconds", 2 * 3600 + 18 * 60},
                                {"resolution_rate", 91}}},
        {"daily", daily},
        {"operators",
         QJsonArray{QJsonObject{{"name", QString::fromUtf8(DEMO_OPERATOR_PERSIAN_NAME)},
                                {"online", true},
                                {"resolved", 62},
                                {"avg_response_seconds", 1 * 3600 + 48 * 60},
                                {"satisfaction", "4.8"}}}},
    };
}

} // namespace

// The static is initialised on the first call, which C++ guarantees happens once even when threads
// race for it. The accessors below work the same way.
QJsonObject DEMO_LOGIN_PAYLOAD() {
    static const QJsonObject table = build_login_payload();
    return table;
}

QJsonArray DEMO_CONVERSATIONS() {
    static const QJsonArray table = build_conversations();
    return table;
}

QJsonArray DEMO_MESSAGES() {
    static const QJsonArray table = build_messages();
    return table;
}

QJsonObject DEMO_VISITOR() {
    static const QJsonObject table = build_visitor();
    return table;
}

QJsonArray DEMO_MEMBERS() {
    static const QJsonArray table = build_members();
    return table;
}

// Gives code outside this unit the lookup without going through the JSON list; an unknown id gives
// an empty name.
QString demo_member_name(qint64 id) {
    return member_name(id);
}

QJsonArray DEMO_CANNED() {
    static const QJsonArray table = build_canned();
    return table;
}

QJsonArray CONTACTS() {
    static const QJsonArray table = build_contacts();
    return table;
}

QJsonArray PROFILE_HISTORY() {
    static const QJsonArray table = build_profile_history();
    return table;
}

QJsonObject DASHBOARD() {
    static const QJsonObject table = build_dashboard();
    return table;
}

QJsonObject DEMO_REPORT() {
    static const QJsonObject table = build_report();
    return table;
}
