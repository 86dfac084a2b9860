/*
 * Fills a store with awkward texts and rewrites JSON replies, so that a client's parsing and
 * display can be tested against both. seed_hostile_workspace edits stored records, while
 * hostile_reply works on the reply body it is given and never sees the store. On the reply side a
 * record's numeric id matters most: its remainder by KIND_COUNT picks how the values change, so a
 * record is treated alike in different replies. add_gallery joins the two sides by choosing
 * message ids that hostile_record maps to the intact kind and to consecutive addresses. The enum
 * order, KIND_COUNT and the address list must therefore stay in step.
 */
#include "hostile.h"

#include "crypto.h"
#include "seed.h"
#include "store.h"

#include <QJsonArray>
#include <QSet>
#include <array>

namespace mock {

namespace {

// Appends whole pieces until the text is long enough, then cuts the overshoot: "ab" with length 5
// grows to "ababab" and ends as "ababa". The piece must not be empty, or the loop would never end
// for a positive length.
QString repeated_to(const QString& piece, int length) {
    QString out;
    out.reserve(length + piece.size());
    while (out.size() < length) {
        out += piece;
    }
    out.truncate(length);
    return out;
}

// Works on its own copy and swaps each ASCII digit for the one at the same distance from U+06F0,
// so '7' becomes U+06F7. Digits of other scripts stay as they are, and the length does not change.
QString persian_digits(QString text) {
    for (QChar& ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            ch = QChar(char16_t(0x06F0 + (ch.unicode() - u'0')));
        }
    }
    return text;
}

// Takes a single UTF-16 unit, so code points above U+FFFF do not fit. Going through QChar makes
// U+0000 a real character in a string of length one, where a C string would end.
QString ch(char16_t code) {
    return QString(QChar(code));
}

// Fields whose value is an address the client may fetch or open.
const QSet<QString>& address_fields() {
    // Built once on the first call. hostile_record and with_hostile_addresses replace the values
    // under these keys, and duplicate_of leaves them unmarked, so a new address field of the API
    // has to be added here to be covered by all three.
    static const QSet<QString> fields{"avatar", "visitor_avatar", "attachment", "attachment_url",
                                      "url",    "image"};
    return fields;
}

// Replies that carry the session; their kinds stay so the client can sign in.
bool session_action(const QString& action) {
    static const QSet<QString> actions{"ping", "login", "logout", "me", "set_status"};
    return actions.contains(action);
}

// Top-level fields whose kinds stay: the sync cursor and its continuation,
// so the long-poll neither loops nor stalls.
bool kept_field(const QString& action, const QString& key) {
    // Applies to the reply's top level alone. Under another action, last_message_id is an ordinary
    // number and goes out as Persian-digit text.
    if (key == QLatin1String("ok")) {
        return true;
    }
    if (action == QLatin1String("sync")) {
        return key == QLatin1String("last_message_id") || key == QLatin1String("has_more");
    }
    return action == QLatin1String("badge") && key == QLatin1String("last_message_id");
}

// The order matters because kind_of casts a remainder straight to this type. Intact has to stay
// first, since next_intact_id and add_gallery rely on multiples of KIND_COUNT being intact, and
// KIND_COUNT has to equal the number of values.
enum class Kind { Intact, PersianDigits, TextsAsObjects, InLists, Nulls, OddValues };
constexpr int KIND_COUNT = 6;

// The second remainder brings negative numbers into range, as C++ gives -1 % 6 as -1: -1 + 6 = 5,
// which is OddValues. Id 12 gives 0, Intact, and id 13 gives 1, PersianDigits.
Kind kind_of(qint64 n) {
    return Kind(((n % KIND_COUNT) + KIND_COUNT) % KIND_COUNT);
}

// The salt may be negative: converted to size_t it becomes a large unsigned number, and the
// remainder still lands inside the array.
QJsonValue odd_value(int salt) {
    static const std::array<QJsonValue, 8> odd{QJsonValue(-7),
                                               QJsonValue(1e300),
                                               QJsonValue(3.75),
                                               QJsonValue("NaN"),
                                               QJsonValue(true),
                                               QJsonValue(QJsonArray{}),
                                               QJsonValue(QJsonObject{}),
                                               QJsonValue(QString())};
    return odd[size_t(salt) % odd.size()];
}

QString number_text(const QJsonValue& v) {
    const double d = v.toDouble();
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
}

// Changes one value and does not descend into it: an object or array is passed through, replaced
// by a text, wrapped or dropped as a whole. The salt matters for OddValues alone, so callers that
// use a fixed kind pass 0.
QJsonValue in_kind(const QJsonValue& v, Kind kind, int salt) {
    switch (kind) {
    case Kind::Intact:
        return v;
    case Kind::PersianDigits:
        if (v.isDouble()) {
            return persian_digits(number_text(v));
        }
        // Short values such as times, phones and references; markup and
        // addresses keep their digits, or they would no longer test anything.
        if (v.isString() && v.toString().size() <= 40 && !v.toString().contains(u'<')) {
            return persian_digits(v.toString());
        }
        if (v.isBool()) {
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        }
        return v;
    case Kind::TextsAsObjects:
        if (v.isString()) {
            return QJsonObject{{"text", v.toString()},
                               {"html", QStringLiteral("<b>") + v.toString() + "</b>"}};
        }
        if (v.isDouble()) {
            return number_text(v) + QStringLiteral(" items");
        }
        if (v.isBool()) {
            return QJsonObject{{"value", v.toBool()}};
        }
        if (v.isObject() || v.isArray()) {
            return QStringLiteral("[object Object]");
        }
        return v;
    case Kind::InLists:
        return QJsonArray{v};
    case Kind::Nulls:
        return QJsonValue::Null;
    case Kind::OddValues:
        return odd_value(salt);
    }
    return v;
}

// Seventeen addresses plus four spare slots make 21. For n = 57 the slot is 15 and the address at
// index 15 is used; for n = 38 the slot is 17, past the list, and the original value stays. Adding
// the divisor before the second remainder keeps a negative n in range.
QJsonValue address_for(const QJsonValue& original, qint64 n) {
    const QStringList& list = hostile_addresses();
    // One slot in five keeps the server's own address, so pictures and
    // files that are fine still come through.
    const qint64 slot = ((n % (list.size() + 4)) + list.size() + 4) % (list.size() + 4);
    return slot < list.size() ? QJsonValue(list.at(int(slot))) : original;
}

// `fallback` picks the kind of a record without an id.
QJsonObject hostile_record(const QJsonObject& record, qint64 fallback) {
    const QJsonValue id_value = record.value("id");
    const qint64 id = id_value.isDouble() ? qint64(id_value.toDouble()) : fallback;
    const Kind kind = kind_of(id);
    QJsonObject out;
    // The remainder keeps large ids within int. The salt then grows by one per key, and
    // QJsonObject iterates in key order, so the same set of keys gives the same salts each time,
    // while neighbouring fields get different odd values and addresses.
    int salt = int(id % 9973);
    for (auto it = record.begin(); it != record.end(); ++it) {
        ++salt;
        QJsonValue v = it.value();
        if (address_fields().contains(it.key())) {
            // A file block of a record in its kinds opens one address, from
            // both fields, the next along in the next such record: the
            // gallery conversation shows each of them once.
            const bool file = it.key() == QLatin1String("attachment") ||
                              it.key() == QLatin1String("attachment_url");
            // The index comes from the id alone, which is why both file fields agree. Id 318 is a
            // multiple of 6, so it is intact, and 318 / 6 = 53 leaves 2 after division by 17: the
            // address at index 2.
            v = file && kind == Kind::Intact ? QJsonValue(hostile_addresses().at(int(
                                                   (id / KIND_COUNT) % hostile_addresses().size())))
                                             : address_for(v, id * 7 + salt);
            if (kind == Kind::PersianDigits) {
                out.insert(it.key(), v);
                continue;
            }
        }
        // Ids keep their kind except where they become Persian digits.
        if (it.key() == QLatin1String("id") && kind != Kind::PersianDigits) {
            out.insert(it.key(), v);
            continue;
        }
        out.insert(it.key(), in_kind(v, kind, salt));
    }
    return out;
}

// The same record again under the same id, its texts marked, to catch
// clients that key rows by id.
QJsonObject duplicate_of(const QJsonObject& record) {
    // Receives a record that hostile_record has already changed. Fields that became objects, lists
    // or nulls are no longer strings and are copied unmarked, so the copy of a record full of
    // nulls equals its source.
    QJsonObject out = record;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.value().isString() && !address_fields().contains(it.key())) {
            it.value() = QStringLiteral("<i>duplicate id</i> ") + it.value().toString();
        }
    }
    return out;
}

// Non-object entries are copied as they are, and a list without any object comes back unchanged,
// including an empty one. Otherwise eight entries are added at the end, so a list of 50 records
// goes out with 58 entries.
QJsonArray hostile_list(const QJsonArray& list) {
    QJsonArray out;
    QJsonObject first; // the first record that keeps a numeric id
    bool records = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue v = list.at(i);
        if (!v.isObject()) {
            out.append(v);
            continue;
        }
        records = true;
        // The position serves as the fallback, so records without a numeric id still run through
        // the kinds in turn: the first is intact, the second gets Persian digits.
        const QJsonObject changed = hostile_record(v.toObject(), i);
        if (first.isEmpty() && changed.value("id").isDouble()) {
            first = changed;
        }
        out.append(changed);
    }
    if (!records) {
        return out;
    }
    // Happens when no changed record has a numeric id, for instance a single record with id 7,
    // whose id is now text. If the first entry is not an object, toObject gives an empty one, and
    // the zero-id record then holds nothing but its id.
    if (first.isEmpty()) {
        first = out.first().toObject();
    }
    out.append(duplicate_of(first));
    QJsonObject zero = first;
    zero.insert("id", 0);
    out.append(zero);
    out.append(7);
    out.append(QStringLiteral("نه یک شیء <b>not an object</b>"));
    out.append(QJsonValue::Null);
    out.append(QJsonArray{1, 2});
    out.append(true);
    out.append(QJsonObject{});
    return out;
}

// Walks the whole value and replaces address fields at any depth, leaving other values and their
// JSON kinds alone. n is passed by value and raised per array element, so list entries get
// successive addresses, while address fields of one object share theirs.
QJsonValue with_hostile_addresses(const QJsonValue& value, qint64 n) {
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) {
            out.append(with_hostile_addresses(v, ++n));
        }
        return out;
    }
    if (!value.isObject()) {
        return value;
    }
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) {
        it.value() = address_fields().contains(it.key()) ? address_for(it.value(), n)
                                                         : with_hostile_addresses(it.value(), n);
    }
    return out;
}

// The id picks the name, so a file keeps it across seedings with the same ids; n must not be
// negative. U+202E reverses the display of what follows, so the second name ends in .exe but is
// shown as if it ended in .png.
QString hostile_file_name(qint64 n) {
    static const QStringList names{
        QStringLiteral("<b>invoice</b> <script>alert(1)</script>.pdf"),
        QStringLiteral("photo") + ch(0x202E) + QStringLiteral("gnp.exe"),
        QStringLiteral("..\\..\\..\\autoexec.bat"),
        QStringLiteral("../../../.bashrc"),
        QStringLiteral("&lt;img&gt; &amp;amp; &#x202E;.png"),
        repeated_to(QStringLiteral("نام-بسیار-طولانی-"), 300) + QStringLiteral(".pdf"),
        QStringLiteral("CON"),
        QStringLiteral("voice ۱۲۳.wav"),
    };
    return names.at(int(n % names.size()));
}

// The first id from `id` on that keeps its kinds in hostile replies.
qint64 next_intact_id(qint64 id) {
    // Rounds up to a multiple of KIND_COUNT: 13 gives 18, and 12 stays 12. Ids are taken to be
    // non-negative.
    return (id + KIND_COUNT - 1) / KIND_COUNT * KIND_COUNT;
}

// The newest conversation: one file block for each hostile address, every
// kind of block, in records that keep their kinds.
void add_gallery(Store& store) {
    Visitor v;
    v.id = store.next_visitor_id++;
    v.name = QStringLiteral("<b>گالری</b> attachments ") + QChar(0x202E) + QStringLiteral("exe.");
    v.channel = QStringLiteral("web");
    v.online = true;
    store.visitors[v.id] = v;
    Conversation c;
    // Moves the counter on before taking the id, so that the conversation itself also keeps its
    // kinds in replies and the gallery can be opened.
    store.next_conversation_id = next_intact_id(store.next_conversation_id);
    c.id = store.next_conversation_id++;
    c.ticket_id = QStringLiteral("<i>#C-gallery</i>");
    c.channel = v.channel;
    c.visitor_id = v.id;
    c.inbox_id = 1;
    c.created_at = now_seconds() - 60;
    store.conversations[c.id] = c;
    const QStringList names{"report.pdf", "photo.png", "voice.wav", "archive.zip"};
    const QStringList types{"application/pdf", "image/png", "audio/wav", "application/zip"};
    const QByteArray bytes("not really a file");
    // The i-th message gets an intact id whose address is the i-th one.
    const qint64 cycle = qint64(KIND_COUNT) * hostile_addresses().size();
    // Rounds up to the next multiple of the cycle, past the ids already used. With 17 addresses
    // the cycle is 102, so a counter at 250 gives 306. Message i = 2 then gets 318, which
    // hostile_record maps to address 2.
    const qint64 base = (store.next_message_id / cycle + 1) * cycle;
    for (int i = 0; i < hostile_addresses().size(); ++i) {
        Attachment a;
        a.key = QString::fromLatin1(random_hex(8));
        a.name = names.at(i % names.size());
        a.content_type = types.at(i % types.size());
        a.kind = kind_for(a.name, a.content_type);
        a.bytes = bytes;
        Message m;
        m.conversation_id = c.id;
        m.sender = i % 2 ? QStringLiteral("operator") : QStringLiteral("visitor");
        m.operator_name = QStringLiteral("<b>operator</b>");
        m.delivered = true;
        // The 17 messages run from 50 to 34 seconds ago, in ascending order and after the
        // conversation's own creation time.
        m.created_at = now_seconds() - 50 + i;
        m.attachment_id = store.add_attachment(a);
        // Has to be set before post_message, and again for each message, because the ids must be
        // KIND_COUNT apart rather than consecutive.
        store.next_message_id = base + i * KIND_COUNT;
        store.post_message(m);
    }
}

} // namespace

// Built once, on first use, since two entries are 30000 characters long. Callers index by
// remainder, so adding or moving an entry changes which record shows which text.
const QStringList& hostile_texts() {
    static const QStringList texts = [] {
        const QString long_words = repeated_to(
            QStringLiteral("پیام بسیار طولانی long message <b>bold?</b> &amp; ۱۲۳ "), 30000);
        const QString long_run = repeated_to(QStringLiteral("W"), 30000);
        return QStringList{
            QStringLiteral(
                "<b>درشت</b> <i>مورب</i> <u>زیرخط</u> <s>خط‌خورده</s>"),
            QStringLiteral("<span style=\"background:#ff00ff;color:#ff00ff\">MAGENTA ████</span> "
                           "<font color=\"#ff00ff\" size=\"7\">███</font>"),
            QStringLiteral("<script>alert('x')</script><style>*{color:#ff00ff}</style>اسکریپت"),
            QStringLiteral("<a href=\"javascript:alert(1)\">اینجا کلیک کنید</a> "
                           "<img src=\"file:///etc/passwd\" onerror=\"alert(1)\">"),
            QStringLiteral("<table border=\"9\"><tr><td>خانه</td></tr></table><h1>بزرگ</h1><hr>"
                           "<br><br><br><pre>  pre  </pre>"),
            QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp;amp; &quot;q&quot; &#x202E;rev "
                           "&#8238;rev &copy &notin; &bogus; &#0; &#xD800; &#1114112; &#x110000;"),
            QStringLiteral("invoice") + ch(0x202E) + QStringLiteral("gnp.exe") + ch(0x202C) +
                QStringLiteral(" فاکتور"),
            ch(0x202D) + QStringLiteral("forced LTR ") + ch(0x202B) + QStringLiteral("embedding ") +
                ch(0x2067) + QStringLiteral("isolate ") + ch(0x2068) +
                QStringLiteral("never closed سلام"),
            QStringLiteral("پیام") + ch(0x200F) + ch(0x061C) + ch(0x200E) +
                QStringLiteral(" با نشانه‌های جهت ") + ch(0x202E) +
                QStringLiteral("مریم"),
            QStringLiteral("line one\nline two\r\n\ttabbed") + ch(0x0000) + QStringLiteral("nul") +
                ch(0x0007) + QStringLiteral("bell") + ch(0x001B) + QStringLiteral("[31mansi") +
                ch(0x0085) + QStringLiteral("nel") + ch(0x2028) + QStringLiteral("ls"),
            QStringLiteral("Z") + QString(40, QChar(0x0338)) + QStringLiteral("a") +
                QString(40, QChar(0x0301)) + QStringLiteral("lgo ") + QString(30, QChar(0x064B)) +
                QStringLiteral("ع"),
            QStringLiteral("۱۲۳۴۵۶۷۸۹۰ ٠١٢٣٤٥٦٧٨٩ 1234 ۰۹۱۲ ۳۴۵ ۶۷۸۹"),
            long_words,
            long_run,
            ch(0xFEFF) + ch(0x200B) + ch(0x2060) + QStringLiteral("zero widths") + ch(0x200D) +
                ch(0xFFFD) + ch(0xFFFF),
            QStringLiteral(
                "👨‍👩‍👧‍👦🏳️‍🌈 %s %n %x {0} ${HOME} $(id) `id` ' OR 1=1 "
                "--"),
        };
    }();
    return texts;
}

// The order and length feed address_for, hostile_record and add_gallery. A new entry gets its own
// gallery message, because add_gallery loops over the list and derives its id cycle from the size.
const QStringList& hostile_addresses() {
    static const QStringList addresses{
        QStringLiteral("javascript:alert(document.domain)"),
        QStringLiteral("JaVaScRiPt:alert(1)"),
        QStringLiteral(" javascript:alert(1)"),
        QStringLiteral("java\tscript:alert(1)"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("file://C:/Windows/System32/calc.exe"),
        QStringLiteral("data:text/html,<script>alert(1)</script>"),
        QStringLiteral("data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="),
        QStringLiteral("///javascript:alert(1)"),
        QStringLiteral("..\\..\\..\\Windows\\System32\\calc.exe"),
        QStringLiteral("//evil.example/x"),
        QStringLiteral("\\\\evil.example\\share\\x.png"),
        QStringLiteral("vbscript:msgbox(1)"),
        QStringLiteral("ftp://127.0.0.1/x.png"),
        QStringLiteral("uploads/../../../../etc/passwd"),
        QStringLiteral("mailto:victim@evil.example"),
        // A 1x1 PNG: a picture from a data address is allowed.
        QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
                       "QVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
    };
    return addresses;
}

// Steps of 5 share no factor with the 16 texts, so n from 0 to 15 visits each text once. The flag
// merely moves the index by one: n = 3 gives 15 without it and 0 with it. n must not be negative.
QString hostile_line(bool persian, int n) {
    const QStringList& texts = hostile_texts();
    return texts.at((n * 5 + (persian ? 1 : 0)) % texts.size());
}

void seed_hostile_workspace(Store& store, int conversation_count) {
    seed_workspace(store, conversation_count);
    const QStringList& texts = hostile_texts();
    // Wraps any non-negative number into the list. The different offsets used below give the
    // fields of one record different texts, and a given id gets the same ones in each run.
    const auto text = [&texts](qint64 n) { return texts.at(int(n % texts.size())); };
    store.workspace_name = text(0);
    for (auto& [id, o] : store.operators) {
        o.name = text(id * 3 + 1);
    }
    for (auto& [id, inbox] : store.inboxes) {
        inbox.title = text(id + 5);
    }
    for (auto& [id, v] : store.visitors) {
        v.name = text(id);
        v.phone = id % 2 ? persian_digits(v.phone) : text(id + 2);
        v.email = text(id + 4);
    }
    static const QStringList priorities{"HIGH", "<b>high</b>", " Medium ", "urgent", "low"};
    static const QStringList channels{"<img src=x>", "WHATSAPP", "", "telegram\u202E"};
    for (auto& [id, c] : store.conversations) {
        c.ticket_id = text(id + 6);
        c.bot_label = text(id + 7);
        c.priority = priorities.at(int(id % priorities.size()));
        // Two conversations in three keep their seeded channel. The rest step through the list: id
        // 3 gives index 1, id 6 index 2, and id 12 index 0 again.
        if (id % 3 == 0) {
            c.channel = channels.at(int((id / 3) % channels.size()));
        }
        c.last_body = text(id + 8);
    }
    for (Message& m : store.messages) {
        // A message with an attachment and no body stays without one, so the case of a bare file
        // is still covered.
        if (!m.body.isEmpty() || m.attachment_id == 0) {
            m.body = text(m.id);
        }
        m.operator_name = text(m.id + 3);
        if (!m.duration.isEmpty()) {
            m.duration = text(m.id + 9);
        }
    }
    for (auto& [id, a] : store.attachments) {
        // The name is also the last segment of Attachment::path, so this changes the file's path
        // as well as its label.
        a.name = hostile_file_name(id);
    }
    int n = 0;
    for (CannedReply& r : store.canned) {
        // The increment comes first, so the first reply uses texts 3 and 11, and the next line
        // already sees the raised n.
        r.shortcode = QStringLiteral("/") + text(++n + 2);
        r.message = text(n + 10);
    }
    // Runs after the loops, which would otherwise overwrite the gallery's visitor, ticket and file
    // names.
    add_gallery(store);
    store.touch();
}

QJsonObject hostile_reply(const QString& action, const QJsonObject& body) {
    if (session_action(action)) {
        // All address fields outside arrays share the entry at index 3, and elements of a
        // top-level array start from index 4.
        QJsonObject out = with_hostile_addresses(body, 3).toObject();
        if (out.contains("total_unread")) {
            out.insert("total_unread", in_kind(out.value("total_unread"), Kind::PersianDigits, 0));
        }
        return out;
    }
    QJsonObject out;
    for (auto it = body.begin(); it != body.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue& v = it.value();
        if (kept_field(action, key)) {
            out.insert(key, v);
        } else if (v.isArray()) {
            out.insert(key, hostile_list(v.toArray()));
        } else if (v.isObject()) {
            // Figures without an id (counts, summary) come as Persian digits.
            out.insert(key, hostile_record(v.toObject(), 1));
        } else if (key == QLatin1String("typing") || key == QLatin1String("summary") ||
                   key == QLatin1String("text")) {
            // The text replaces the value whatever its kind was. The remainder keeps the hash
            // small enough for the multiplication in hostile_line, and one action keeps the same
            // line throughout a run.
            out.insert(key, hostile_line(true, int(qHash(action) % 97)));
        } else {
            // Numbers and booleans become texts, 5 turning into a Persian 5, while nulls and
            // strings over 40 characters pass unchanged.
            out.insert(key, in_kind(v, Kind::PersianDigits, 0));
        }
    }
    return out;
}

} // namespace mock
