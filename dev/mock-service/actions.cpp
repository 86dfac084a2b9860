/*
 * Answers API requests against the in-memory store. Api::handle locks the store, finds the action
 * in a table, checks the method and, where needed, the token, and then passes a Context to the
 * handler, whose JSON object becomes the reply. A handler reports an error by throwing Failure
 * through fail(), which handle turns into a status and an error body. Handlers run with the store
 * already locked and must not lock it again; do_sync gives the lock up while it waits for a
 * message.
 */
#include "actions.h"

#include "crypto.h"
#include "faults.h"
#include "media.h"
#include "report_forms.h"
#include "seed.h"
#include "store.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>

namespace mock {

// Reads the query string alone, so an `action` in a POST form does not count. A missing action
// comes back empty, which Api::handle answers with 400.
QString ApiRequest::action() const {
    const auto it = query.find(QStringLiteral("action"));
    return it == query.end() ? QString() : it->second;
}

QJsonObject error_body(const QString& code, const QString& text) {
    return {{"ok", false}, {"error", text}, {"code", code}};
}

namespace {

// Carries an error from any depth of a handler to Api::handle. It is not derived from
// std::exception, so handle needs a catch of its own for it.
struct Failure {
    int status;
    QString code;
    QString text;
};

// Never returns, so callers can go on after the check without an else branch, for example by using
// a pointer they have just found to be non-null.
[[noreturn]] void fail(int status, const char* code, const QString& text) {
    throw Failure{status, QString::fromLatin1(code), text};
}

// What a handler gets to work with. It consists mostly of references into Api and the current
// call, so it must not be kept beyond Api::handle.
struct Context {
    const ApiRequest& request;
    Store& store;
    const Faults& faults;
    const ApiSettings& settings;
    const QString& site;
    // The lock that Api::handle holds. It is passed along because do_sync has to hand it to the
    // condition variable.
    std::unique_lock<std::mutex>& lock;
    // A copy made by authenticate. Changes to the operator have to go to the store, and for
    // actions without authentication, such as login, this stays empty.
    Operator user;         // the signed-in operator (authenticated actions)
    QByteArray token_hash; // of the request's token (authenticated actions)
};

using Handler = std::function<QJsonObject(Context&)>;

struct ActionSpec {
    const char* method;
    bool authenticated;
    Handler handler;
};

// A form field wins over a query parameter of the same name. A parameter that is present but empty
// comes back as an empty string, not as nullopt.
std::optional<QString> param(const ApiRequest& r, const QString& name) {
    if (const auto it = r.form.find(name); it != r.form.end()) {
        return it->second;
    }
    if (const auto it = r.query.find(name); it != r.query.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Whole non-negative decimal numbers only; anything else is refused.
std::optional<qint64> parse_number(const QString& text) {
    // Fifteen digits at most, so the value always fits a qint64 and toLongLong cannot overflow. "
    // 42 " is trimmed to 42, while "-1", "+5" and "1.5" give nullopt.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) {
        return std::nullopt;
    }
    return t.toLongLong();
}

// A blank value counts as missing: it yields the fallback, or a 400 when the caller passed nullopt
// to make the parameter compulsory. A value that is present but malformed is a 400 even where a
// fallback exists.
qint64 number_param(const ApiRequest& r, const char* name, std::optional<qint64> fallback) {
    const auto value = param(r, QString::fromLatin1(name));
    if (!value || value->trimmed().isEmpty()) {
        if (fallback) {
            return *fallback;
        }
        fail(400, "missing_parameter", QStringLiteral("پارامتر %1 لازم است.").arg(name));
    }
    const auto n = parse_number(*value);
    if (!n) {
        fail(400, "invalid_parameter",
             QStringLiteral("پارامتر %1 باید عدد صحیح نامنفی باشد.").arg(name));
    }
    return *n;
}

// The fallback applies only when the parameter is absent. `status=` gives an empty string, which
// do_conversations then refuses as an unknown status.
QString text_param(const ApiRequest& r, const char* name, const QString& fallback = QString()) {
    return param(r, QString::fromLatin1(name)).value_or(fallback);
}

// Returns the stored conversation itself, so handlers change it in place. Id 0 and an unknown id
// both end in a 404, and a missing or malformed id in the 400 from number_param.
Conversation& conversation_param(Context& ctx) {
    const qint64 id = number_param(ctx.request, "conversation_id", std::nullopt);
    Conversation* c = ctx.store.conversation(id);
    if (id == 0 || !c) {
        fail(404, "not_found", QStringLiteral("گفتگو پیدا نشد."));
    }
    return *c;
}

// Merges three layers, the later one winning: everything allowed, then the entries of the account
// with the operator's address, then the operator's own. If the account sets `reports` to false and
// the operator's entry sets it to true, the result is true.
QJsonObject permissions_of(const Operator& user, const ApiSettings& settings) {
    QJsonObject p{{"conversations", true}, {"live", true}, {"contacts", true},
                  {"reports", true},       {"ai", true},   {"upload", true}};
    for (const Account& a : settings.accounts) {
        if (a.email.compare(user.email, Qt::CaseInsensitive) == 0) {
            for (auto it = a.permissions.begin(); it != a.permissions.end(); ++it) {
                p.insert(it.key(), it.value());
            }
        }
    }
    for (auto it = user.permissions.begin(); it != user.permissions.end(); ++it) {
        p.insert(it.key(), it.value());
    }
    return p;
}

// Asks the merged permissions instead of the operator's own entries, so the account settings count
// too. A boolean false leads to the 403.
void require_permission(const Context& ctx, const char* feature) {
    const QJsonValue v = permissions_of(ctx.user, ctx.settings).value(QLatin1String(feature));
    if (v.isBool() && !v.toBool()) {
        fail(403, "forbidden", QStringLiteral("این حساب به این بخش دسترسی ندارد."));
    }
}

// The body shared by login and `me`. The operator is read from the store again, as the one passed
// in may be a copy; that one serves if the store no longer has the id.
QJsonObject session_body(const Context& ctx, const Operator& user) {
    const Operator* stored = ctx.store.operator_by_id(user.id);
    const Operator& o = stored ? *stored : user;
    return {{"ok", true},
            {"user", ctx.store.user_json(o, ctx.site)},
            {"workspace", QJsonObject{{"id", ctx.store.workspace_id},
                                      {"name", ctx.store.workspace_name},
                                      {"role", o.role}}},
            {"permissions", permissions_of(o, ctx.settings)},
            {"total_unread", ctx.store.total_unread()}};
}

// ---- session -------------------------------------------------------------

QJsonObject do_ping(Context& ctx) {
    return {{"ok", true},
            {"time", wall_clock(now_seconds())},
            {"server", "mock-service"},
            {"workspace", ctx.store.workspace_name}};
}

// Appends the token to a file when one is configured, and does nothing for an empty path. The
// conditions run from left to right, so the file is restricted to its owner before the token is
// written. A short write counts as a failure too.
void note_issued_token(const QString& path, const QByteArray& token) {
    if (path.isEmpty()) {
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(token + '\n') != token.size() + 1) {
        fail(500, "internal", QStringLiteral("خطای داخلی سرور"));
    }
}

QJsonObject do_login(Context& ctx) {
    const QString email = text_param(ctx.request, "email").trimmed();
    const QString password = text_param(ctx.request, "password");
    if (email.isEmpty() || password.isEmpty()) {
        fail(422, "validation", QStringLiteral("ایمیل و رمز عبور را وارد کنید."));
    }
    const Account* account = nullptr;
    for (const Account& a : ctx.settings.accounts) {
        if (a.email.compare(email, Qt::CaseInsensitive) == 0) {
            account = &a;
        }
    }
    // Compare even for an unknown address so timing tells nothing.
    const bool matches =
        same_secret(password.toUtf8(), account ? account->password.toUtf8() : QByteArray("\x01"));
    const Operator* user = account ? ctx.store.operator_by_email(account->email) : nullptr;
    // A match alone is not enough: for an unknown address the password was compared with a
    // placeholder. An account without an operator in the store is refused as well, and all these
    // cases give the same answer, so the reply does not tell which part was wrong.
    if (!account || !matches || !user) {
        fail(401, "invalid_credentials", QStringLiteral("ایمیل یا رمز عبور اشتباه است."));
    }
    const QByteArray token = random_hex(32);
    // Comes before the token is recorded: if the file cannot be written, fail() leaves here and no
    // session is created.
    note_issued_token(ctx.settings.issued_tokens_file, token);
    TokenRecord record;
    record.user_id = user->id;
    record.issued_at = now_seconds();
    record.expires_at = record.issued_at + ctx.settings.token_lifetime_seconds;
    record.device = text_param(ctx.request, "device").left(200);
    // The store keeps the token's hash as the key and the plain token goes out in the reply.
    // authenticate hashes what a request brings and looks that up.
    ctx.store.tokens[sha256_hex(token)] = record;
    ctx.store.touch();
    QJsonObject body = session_body(ctx, *user);
    body.insert("token", QString::fromLatin1(token));
    body.insert("token_type", "Bearer");
    body.insert("expires_in", ctx.settings.token_lifetime_seconds);
    return body;
}

QJsonObject do_logout(Context& ctx) {
    // The record stays and is only marked, and authenticate refuses it from then on. The entry is
    // sure to exist, since authenticate found it under the same lock.
    ctx.store.tokens[ctx.token_hash].revoked = true;
    ctx.store.touch();
    return {{"ok", true}};
}

QJsonObject do_me(Context& ctx) {
    return session_body(ctx, ctx.user);
}

QJsonObject do_set_status(Context& ctx) {
    const QString status = text_param(ctx.request, "status").trimmed().toLower();
    if (status != QLatin1String("online") && status != QLatin1String("offline")) {
        fail(422, "validation", QStringLiteral("وضعیت باید online یا offline باشد."));
    }
    // Changes the stored operator; ctx.user is a copy, and a new status set there would be lost
    // with the request.
    Operator& o = ctx.store.operators[ctx.user.id];
    o.status = status;
    ctx.store.touch();
    return {{"ok", true}, {"status", status}, {"user", ctx.store.user_json(o, ctx.site)}};
}

// ---- conversations -----------------------------------------------------

QJsonObject do_conversations(Context& ctx) {
    // Works in two stages: status, inbox and search text select `base`, then `assigned` and
    // `filter` narrow it to `rows`, which are sorted and cut into pages.
    require_permission(ctx, "conversations");
    const ApiRequest& r = ctx.request;
    const QString status = text_param(r, "status", QStringLiteral("open")).trimmed().toLower();
    const QString assigned = text_param(r, "assigned", QStringLiteral("all")).trimmed().toLower();
    const QString filter = text_param(r, "filter", QStringLiteral("all")).trimmed().toLower();
    const QString q = text_param(r, "q").trimmed();
    const qint64 inbox_id = number_param(r, "inbox_id", 0);
    // Page 0 is treated as page 1, and per_page is kept within 1 to 100, so 500 becomes 100. The
    // page number has at most 15 digits, so page * per_page below stays inside a qint64.
    const qint64 page = std::max<qint64>(1, number_param(r, "page", 1));
    const qint64 per_page = std::clamp<qint64>(number_param(r, "per_page", 25), 1, 100);
    static const QStringList statuses{"all", "open", "pending", "closed"};
    static const QStringList assignments{"all", "me", "none"};
    static const QStringList filters{"all", "unanswered", "unread"};
    if (!statuses.contains(status)) {
        fail(422, "invalid_parameter", QStringLiteral("status نامعتبر است."));
    }
    if (!assignments.contains(assigned)) {
        fail(422, "invalid_parameter", QStringLiteral("assigned نامعتبر است."));
    }
    if (!filters.contains(filter)) {
        fail(422, "invalid_parameter", QStringLiteral("filter نامعتبر است."));
    }

    const QString needle = q.toLower();
    std::vector<const Conversation*> base;
    for (const auto& [id, c] : ctx.store.conversations) {
        // "open" means not closed and so includes pending conversations, while "pending" and
        // "closed" match exactly. "all" passes both tests.
        if (status == QLatin1String("open") && c.status == QLatin1String("closed")) {
            continue;
        }
        if ((status == QLatin1String("pending") || status == QLatin1String("closed")) &&
            c.status != status) {
            continue;
        }
        if (inbox_id != 0 && c.inbox_id != inbox_id) {
            continue;
        }
        // Looks for the text, ignoring case, in the last message, the ticket id and the visitor's
        // name, phone and email. Without a visitor record the first two are still searched.
        if (!needle.isEmpty()) {
            const auto v = ctx.store.visitors.find(c.visitor_id);
            QStringList hay{c.last_body, c.ticket_id};
            if (v != ctx.store.visitors.end()) {
                hay << v->second.name << v->second.phone << v->second.email;
            }
            if (!hay.join(QLatin1Char(' ')).toLower().contains(needle)) {
                continue;
            }
        }
        // Pointers into the store, which hold because the lock is kept and nothing is added or
        // removed before the reply is built.
        base.push_back(&c);
    }
    const qint64 me = ctx.user.id;
    auto is_mine = [me](const Conversation* c) { return c->assigned_user_id == me; };
    auto is_unassigned = [](const Conversation* c) { return c->assigned_user_id == 0; };
    auto is_unanswered = [](const Conversation* c) {
        return c->last_sender == QLatin1String("visitor");
    };
    auto is_unread = [](const Conversation* c) { return c->unread > 0; };
    auto count = [&base](auto pred) { return int(std::count_if(base.begin(), base.end(), pred)); };
    // Counted before `assigned` and `filter` apply, so the figures stay the same whichever of
    // these the client has chosen. With assigned=me, `all` still counts the whole base.
    const QJsonObject counts{{"all", int(base.size())},
                             {"me", count(is_mine)},
                             {"none", count(is_unassigned)},
                             {"unanswered", count(is_unanswered)},
                             {"unread", count(is_unread)}};

    std::vector<const Conversation*> rows;
    for (const Conversation* c : base) {
        if ((assigned == QLatin1String("me") && !is_mine(c)) ||
            (assigned == QLatin1String("none") && !is_unassigned(c)) ||
            (filter == QLatin1String("unanswered") && !is_unanswered(c)) ||
            (filter == QLatin1String("unread") && !is_unread(c))) {
            continue;
        }
        rows.push_back(c);
    }
    // Latest activity first; a conversation without messages is placed by its creation time. Equal
    // times are ordered by id, so that the order is the same for every request and a row does not
    // move between pages.
    std::sort(rows.begin(), rows.end(), [](const Conversation* a, const Conversation* b) {
        const qint64 ta = std::max(a->last_message_at, a->created_at);
        const qint64 tb = std::max(b->last_message_at, b->created_at);
        return ta != tb ? ta > tb : a->id > b->id;
    });
    const qint64 total = qint64(rows.size());
    QJsonArray list;
    // With 60 rows and 25 per page, page 2 covers indexes 25 to 49 and page 3 covers 50 to 59;
    // page 4 starts at 75 and gives an empty list. `pages` is rounded up, (60 + 24) / 25 = 3, and
    // `has_more` is true for page 2 because 50 < 60.
    for (qint64 i = (page - 1) * per_page; i < std::min(total, page * per_page); ++i) {
        list.append(ctx.store.conversation_json(*rows[size_t(i)], ctx.site));
    }
    QJsonObject body{{"ok", true},
                     {"conversations", list},
                     {"now", wall_clock(now_seconds())},
                     {"counts", counts},
                     {"status", status},
                     {"assigned", assigned},
                     {"filter", filter},
                     {"page", page},
                     {"per_page", per_page},
                     {"total", total},
                     {"pages", (total + per_page - 1) / per_page},
                     {"has_more", page * per_page < total}};
    if (!q.isEmpty()) {
        body.insert("q", q);
    }
    if (inbox_id != 0) {
        body.insert("inbox_id", inbox_id);
    }
    return body;
}

// Keeps the stored order, which callers take as oldest first when they cut the newest page off the
// end. The pointers lead into the store and are meant for use under the current lock.
std::vector<const Message*> messages_of(const Store& store, qint64 conversation_id) {
    std::vector<const Message*> out;
    for (const Message& m : store.messages) {
        if (m.conversation_id == conversation_id) {
            out.push_back(&m);
        }
    }
    return out;
}

// The typing text expires by time: once `typing_until_ms` has passed, the reply is empty although
// the field still holds the text.
QString typing_of(const Conversation& c) {
    return c.typing_until_ms > now_ms() ? c.typing : QString();
}

QJsonObject do_messages(Context& ctx) {
    // Has two modes: with after=0 it returns the newest page, as for a first load; otherwise it
    // returns what is newer than `after`.
    require_permission(ctx, "conversations");
    Conversation& c = conversation_param(ctx);
    const qint64 after = number_param(ctx.request, "after", 0);
    const auto all = messages_of(ctx.store, c.id);
    const size_t page = size_t(ctx.settings.page_size);
    // Older messages exist before the page that a first load shows.
    const bool has_more = all.size() > page;
    QJsonArray list;
    if (after == 0) {
        // Starts so that one page remains: 70 messages with a page of 30 start at index 40. The
        // comparison comes first because the sizes are unsigned, and subtracting from a shorter
        // list would wrap around.
        for (size_t i = all.size() > page ? all.size() - page : 0; i < all.size(); ++i) {
            list.append(ctx.store.message_json(*all[i], ctx.site));
        }
    } else {
        for (const Message* m : all) {
            // The cap of 500 keeps the oldest of the newer messages, so a client that asks again
            // with the last id it received goes on without a gap.
            if (m->id > after && list.size() < 500) {
                list.append(ctx.store.message_json(*m, ctx.site));
            }
        }
    }
    if (c.unread != 0) {
        // Done before the reply is put together, so the conversation in it is built from the
        // cleared count. Merely fetching messages therefore changes the store.
        c.unread = 0; // the operator has seen them
        ctx.store.touch();
    }
    ctx.store.last_viewed_conversation = c.id;
    const auto v = ctx.store.visitors.find(c.visitor_id);
    return {{"ok", true},
            {"conversation_id", c.id},
            {"messages", list},
            {"has_more", has_more},
            {"typing", typing_of(c)},
            {"visitor", v == ctx.store.visitors.end()
                            ? QJsonValue(QJsonValue::Null)
                            : QJsonValue(ctx.store.visitor_json(v->second, ctx.site))},
            {"conversation", ctx.store.conversation_json(c, ctx.site)},
            {"last_message_id", c.last_message_id}};
}

QJsonObject do_history(Context& ctx) {
    require_permission(ctx, "conversations");
    Conversation& c = conversation_param(ctx);
    // Compulsory here, unlike `after` in do_messages. The value 0 sets no upper limit and gives
    // the newest page.
    const qint64 before = number_param(ctx.request, "before", std::nullopt);
    std::vector<const Message*> older;
    for (const Message* m : messages_of(ctx.store, c.id)) {
        if (before == 0 || m->id < before) {
            older.push_back(m);
        }
    }
    const size_t page = size_t(ctx.settings.page_size);
    // The page is taken from the end, next to what the client already shows. With 45 older
    // messages and a page of 30 it covers indexes 15 to 44, and `has_more` is true because 15
    // messages remain before it.
    const size_t start = older.size() > page ? older.size() - page : 0;
    QJsonArray list;
    for (size_t i = start; i < older.size(); ++i) {
        list.append(ctx.store.message_json(*older[i], ctx.site));
    }
    return {{"ok", true}, {"conversation_id", c.id}, {"messages", list}, {"has_more", start > 0}};
}

QJsonObject do_send(Context& ctx) {
    require_permission(ctx, "conversations");
    Conversation& c = conversation_param(ctx);
    const QString body = text_param(ctx.request, "body").trimmed();
    const QString type = text_param(ctx.request, "type", QStringLiteral("reply")).trimmed();
    if (body.isEmpty()) {
        fail(422, "validation",
             QStringLiteral("متن پیام نمی‌تواند خالی باشد."));
    }
    // Counts code points and not QChars, so an emoji stored as a surrogate pair counts as one
    // character.
    if (body.toUcs4().size() > 2000) {
        fail(422, "validation", QStringLiteral("متن پیام حداکثر 2000 کاراکتر است."));
    }
    if (type != QLatin1String("reply") && type != QLatin1String("note")) {
        fail(422, "validation", QStringLiteral("نوع پیام باید reply یا note باشد."));
    }
    Message m;
    m.conversation_id = c.id;
    // A reply is stored with the sender `operator` and a note as `note`. do_reports relies on the
    // difference: a note is no outbound message and does not end a visitor's wait.
    m.sender = type == QLatin1String("note") ? QStringLiteral("note") : QStringLiteral("operator");
    m.body = body;
    m.operator_id = ctx.user.id;
    m.operator_name = ctx.user.name;
    // Writing to a pending or closed conversation opens it again, for a note as well as for a
    // reply. Unlike do_reopen, this adds no system line.
    if (c.status != QLatin1String("open")) {
        c.status = QStringLiteral("open");
        c.closed_at = 0;
    }
    // The reply is built from the stored message and not from `m`, which is only the draft handed
    // over.
    const Message& stored = ctx.store.post_message(m);
    return {{"ok", true},
            {"message", ctx.store.message_json(stored, ctx.site)},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

// Reduces an uploaded name to its last path component and a small set of characters.
// `docs\.a:b.txt` becomes `.a:b.txt`, then `.a_b.txt`, and finally `a_b.txt`.
QString safe_file_name(const QString& given) {
    QString name =
        QFileInfo(QString(given).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    QString out;
    for (const QChar ch : name) {
        // Letters and digits of any script pass, so Persian file names survive.
        if (ch.isLetterOrNumber() || ch == QLatin1Char('.') || ch == QLatin1Char('-') ||
            ch == QLatin1Char('_') || ch == QLatin1Char(' ')) {
            out.append(ch);
        } else {
            out.append(QLatin1Char('_'));
        }
    }
    out = out.trimmed();
    // Leading dots are removed, so no hidden file name and no `..` comes out. What is empty after
    // that is called `file`.
    while (out.startsWith(QLatin1Char('.'))) {
        out.remove(0, 1);
    }
    if (out.isEmpty()) {
        out = QStringLiteral("file");
    }
    // Cuts from the front, because the extension sits at the end.
    return out.right(120);
}

QJsonObject do_upload(Context& ctx) {
    require_permission(ctx, "conversations");
    Conversation& c = conversation_param(ctx);
    // The checks run from the cheapest on and all come before anything is stored: no file, an
    // empty file, then a file over the configured size, which gets 413 instead of 422.
    if (!ctx.request.file) {
        fail(422, "upload_failed", QStringLiteral("فایلی ارسال نشد."));
    }
    const ApiRequest::File& f = *ctx.request.file;
    if (f.content.isEmpty()) {
        fail(422, "upload_failed", QStringLiteral("فایل خالی است."));
    }
    if (f.content.size() > ctx.settings.max_file_bytes) {
        fail(413, "file_too_large", QStringLiteral("حداکثر حجم فایل ۵ مگابایت است."));
    }
    Attachment a;
    a.key = QString::fromLatin1(random_hex(8));
    a.name = safe_file_name(f.file_name);
    a.content_type = f.content_type.isEmpty() ? QStringLiteral("application/octet-stream")
                                              : f.content_type.left(100);
    // Derived from the cleaned name and the content type together. The result decides below
    // whether a duration is worked out.
    a.kind = kind_for(a.name, a.content_type);
    a.bytes = f.content;
    Message m;
    m.conversation_id = c.id;
    m.sender = QStringLiteral("operator");
    m.operator_id = ctx.user.id;
    m.operator_name = ctx.user.name;
    if (a.kind == QLatin1String("audio")) {
        m.duration = wav_duration(a.bytes);
    }
    // The attachment has to be stored first, because the message refers to it by the id that this
    // call returns.
    m.attachment_id = ctx.store.add_attachment(a);
    const Message& stored = ctx.store.post_message(m);
    return {{"ok", true},
            {"message", ctx.store.message_json(stored, ctx.site)},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

// Posts the line as an ordinary message of the conversation, so it appears in `messages` and goes
// out through do_sync like the others.
void system_line(Context& ctx, const Conversation& c, const QString& text) {
    Message m;
    m.conversation_id = c.id;
    m.sender = QStringLiteral("system");
    m.body = text;
    ctx.store.post_message(m);
}

QJsonObject do_close(Context& ctx) {
    Conversation& c = conversation_param(ctx);
    // Closing a closed conversation changes nothing: `closed_at`, which do_reports uses to date
    // the resolution, keeps its first value and no second line is posted.
    if (c.status != QLatin1String("closed")) {
        c.status = QStringLiteral("closed");
        c.closed_at = now_seconds();
        system_line(ctx, c, QStringLiteral("Conversation closed by ") + ctx.user.name);
    }
    return {{"ok", true},
            {"status", c.status},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

QJsonObject do_reopen(Context& ctx) {
    Conversation& c = conversation_param(ctx);
    // Applies to pending conversations as well as closed ones. `closed_at` goes back to 0 so that
    // no closing time is left on an open conversation.
    if (c.status != QLatin1String("open")) {
        c.status = QStringLiteral("open");
        c.closed_at = 0;
        system_line(ctx, c, QStringLiteral("Conversation reopened by ") + ctx.user.name);
    }
    return {{"ok", true},
            {"status", c.status},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

QJsonObject do_assign(Context& ctx) {
    Conversation& c = conversation_param(ctx);
    const qint64 user_id = number_param(ctx.request, "user_id", std::nullopt);
    const Operator* member = ctx.store.operator_by_id(user_id);
    // User id 0 means "nobody" and removes the assignment, so it passes without a member; any
    // other unknown id is a 404.
    if (user_id != 0 && !member) {
        fail(404, "not_found", QStringLiteral("عضو پیدا نشد."));
    }
    // Assigning the same operator again posts no line and leaves `updated_at` alone, which
    // do_reports uses to decide whether a conversation belongs to the period.
    if (c.assigned_user_id != user_id) {
        c.assigned_user_id = user_id;
        c.updated_at = now_seconds();
        ctx.store.touch();
        system_line(ctx, c,
                    member ? QStringLiteral("Conversation assigned to ") + member->name
                           : QStringLiteral("Conversation unassigned"));
    }
    return {{"ok", true},
            {"assigned_user_id", user_id},
            {"assigned_name", member ? QJsonValue(member->name) : QJsonValue(QJsonValue::Null)},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

QJsonObject do_conv_update(Context& ctx) {
    Conversation& c = conversation_param(ctx);
    const QString priority = text_param(ctx.request, "priority").trimmed().toLower();
    static const QStringList known{"none", "low", "medium", "high"};
    // Also catches a missing priority, since the empty string is not in the list; removing a
    // priority takes an explicit `none`.
    if (!known.contains(priority)) {
        fail(422, "validation", QStringLiteral("اولویت باید none، low، medium یا high باشد."));
    }
    c.priority = priority;
    c.updated_at = now_seconds();
    ctx.store.touch();
    return {{"ok", true},
            {"priority", priority},
            {"conversation", ctx.store.conversation_json(c, ctx.site)}};
}

QJsonObject do_members(Context& ctx) {
    QJsonArray list;
    for (const auto& [id, o] : ctx.store.operators) {
        list.append(ctx.store.member_json(o, ctx.site));
    }
    return {{"ok", true}, {"members", list}};
}

QJsonObject do_canned(Context& ctx) {
    QJsonArray list;
    for (const CannedReply& r : ctx.store.canned) {
        list.append(QJsonObject{{"id", r.id}, {"shortcode", r.shortcode}, {"message", r.message}});
    }
    return {{"ok", true}, {"canned", list}};
}

QJsonObject do_badge(Context& ctx) {
    // Counts the caller's own conversations that are not closed, so pending ones are included.
    int mine = 0;
    for (const auto& [id, c] : ctx.store.conversations) {
        if (c.status != QLatin1String("closed") && c.assigned_user_id == ctx.user.id) {
            ++mine;
        }
    }
    return {{"ok", true},
            {"unread", ctx.store.total_unread()},
            {"open", ctx.store.open_count()},
            {"assigned", mine},
            {"last_message_id", ctx.store.last_message_id()}};
}

// ---- reports -----------------------------------------------------------

QJsonObject do_reports(Context& ctx) {
    const qint64 days = std::clamp<qint64>(number_param(ctx.request, "days", 7), 1, 90);
    ReportFigures figures;
    figures.days = days;
    figures.today = QDate::currentDate();
    // The period includes today: 7 days on the 10th start on the 4th. `since` is the local
    // midnight of that first day.
    figures.first = figures.today.addDays(-(days - 1));
    const qint64 since = QDateTime(figures.first, QTime(0, 0)).toSecsSinceEpoch();

    std::map<QDate, ReportDay> daily;
    // Each day gets its entry in advance, so that a day without messages shows up as a row of
    // zeros instead of a gap.
    for (qint64 d = 0; d < days; ++d) {
        const QDate date = figures.first.addDays(d);
        daily[date].date = date;
    }
    std::map<qint64, ReportOperator> per_operator;
    std::map<qint64, qint64> waiting_since; // conversation -> first unanswered visitor line
    QDate first_stored;
    // Goes through all stored messages, including those before the period, because a wait that is
    // answered within the period may have begun earlier.
    for (const Message& m : ctx.store.messages) {
        const bool in_period = m.created_at >= since;
        const QDate day = QDateTime::fromSecsSinceEpoch(m.created_at).date();
        if (!first_stored.isValid() || day < first_stored) {
            first_stored = day;
        }
        if (m.sender == QLatin1String("visitor")) {
            if (in_period) {
                ++daily[day].inbound;
            }
            // try_emplace keeps an existing entry, so the wait runs from the first unanswered
            // line. Visitor lines at 100 and 160 s answered at 220 s give a wait of 120 s.
            waiting_since.try_emplace(m.conversation_id, m.created_at);
        } else if (m.sender == QLatin1String("operator")) {
            if (in_period) {
                ++daily[day].outbound;
            }
            const auto w = waiting_since.find(m.conversation_id);
            if (w != waiting_since.end()) {
                // A bot's reply is not measured, but it still ends the wait below, so a person
                // answering later is not charged with it. An answer before the period likewise
                // only clears the entry.
                if (in_period && m.is_bot == 0) {
                    const qint64 wait = std::max<qint64>(0, m.created_at - w->second);
                    daily[day].response_total += wait;
                    ++daily[day].responses;
                    figures.response_total += wait;
                    ++figures.responses;
                    per_operator[m.operator_id].response_total += wait;
                    ++per_operator[m.operator_id].responses;
                }
                waiting_since.erase(w);
            }
        }
    }
    for (const auto& [id, c] : ctx.store.conversations) {
        // A conversation belongs to the period when it was changed or had a message in it; the
        // others count neither as total nor as resolved.
        if (std::max(c.updated_at, c.last_message_at) < since) {
            continue;
        }
        ++figures.total;
        if (c.status == QLatin1String("closed") && c.closed_at >= since) {
            ++figures.resolved;
            // Credited to the operator assigned now. Closed conversations without one collect
            // under id 0, while the rows below are made from the stored operators.
            ++per_operator[c.assigned_user_id].resolved;
        }
    }
    // The number open at this moment, whatever the period.
    figures.open = ctx.store.open_count();
    for (const auto& [date, d] : daily) {
        figures.daily.push_back(d);
    }
    for (const auto& [id, o] : ctx.store.operators) {
        // An operator with no activity gets a fresh entry of zeros here, so the report lists the
        // whole team.
        ReportOperator row = per_operator[o.id];
        row.id = o.id;
        row.name = o.name;
        row.avatar =
            o.avatar.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ctx.site + o.avatar);
        row.online = o.status == QLatin1String("online");
        row.satisfaction = o.satisfaction;
        figures.operators.push_back(row);
    }
    add_history(figures, first_stored);
    // Most resolved first. The sort is stable, so operators with equal figures keep the order in
    // which they were added.
    std::stable_sort(
        figures.operators.begin(), figures.operators.end(),
        [](const ReportOperator& a, const ReportOperator& b) { return a.resolved > b.resolved; });
    return report_reply(figures);
}

// ---- AI ----------------------------------------------------------------

const Message* last_visitor_line(const Store& store, qint64 conversation_id) {
    // Searches from the newest message back and skips empty texts, such as a message that is only
    // an attachment. Gives nullptr if the visitor has written nothing; both callers check for
    // that.
    for (auto it = store.messages.rbegin(); it != store.messages.rend(); ++it) {
        if (it->conversation_id == conversation_id && it->sender == QLatin1String("visitor") &&
            !it->body.isEmpty()) {
            return &*it;
        }
    }
    return nullptr;
}

QJsonObject do_ai_summarize(Context& ctx) {
    const Conversation& c = conversation_param(ctx);
    const auto all = messages_of(ctx.store, c.id);
    const auto v = ctx.store.visitors.find(c.visitor_id);
    const QString name = v == ctx.store.visitors.end() || v->second.name.isEmpty()
                             ? QStringLiteral("بازدیدکننده")
                             : v->second.name;
    const Message* last = last_visitor_line(ctx.store, c.id);
    // Counts every visitor message, including those without text that last_visitor_line passes
    // over.
    const int visitor_lines = int(std::count_if(all.begin(), all.end(), [](const Message* m) {
        return m->sender == QLatin1String("visitor");
    }));
    QString summary =
        QStringLiteral("%1 در %2 پیام درخواست پشتیبانی داده است.").arg(name).arg(visitor_lines);
    if (last) {
        // Quotes at most the first 140 characters, and the sentence is left out when there is no
        // visitor text.
        summary += QStringLiteral(" آخرین پیام: «%1».").arg(last->body.left(140));
    }
    summary += c.status == QLatin1String("closed") ? QStringLiteral(" گفتگو بسته شده است.")
                                                   : QStringLiteral(" گفتگو هنوز باز است.");
    return {{"ok", true}, {"summary", summary}, {"text", summary}, {"conversation_id", c.id}};
}

QJsonObject do_ai_suggest(Context& ctx) {
    const Conversation& c = conversation_param(ctx);
    const Message* last = last_visitor_line(ctx.store, c.id);
    const QString body = last ? last->body : QString();
    QString text;
    // Chooses a canned answer by keywords; no model is involved. A conversation without visitor
    // text gets the general Persian answer.
    if (is_persian(body) || body.isEmpty()) {
        // The order of the tests decides when several words occur: payment comes before order in
        // Persian. In the English branch `order` comes first, so "refund my order" is answered
        // with the question for the order number.
        if (body.contains(QStringLiteral("پرداخت")) || body.contains(QStringLiteral("مبلغ"))) {
            text =
                QStringLiteral("سلام، پرداخت شما را بررسی کردم. اگر مبلغ کسر شده و سفارش ثبت نشده، "
                               "ظرف ۷۲ ساعت به حسابتان بازمی‌گردد.");
        } else if (body.contains(QStringLiteral("سفارش")) ||
                   body.contains(QStringLiteral("ارسال"))) {
            text = QStringLiteral("سلام، لطفاً شماره سفارش را بفرستید تا وضعیت ارسال را بررسی کنم.");
        } else {
            text = QStringLiteral("سلام، ممنون از پیام شما. در حال بررسی هستم و "
                                  "به‌زودی "
                                  "پاسخ "
                                  "می‌دهم.");
        }
    } else if (body.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
        text = QStringLiteral("Hi! Could you share your order number so I can check its status?");
    } else if (body.contains(QLatin1String("charge"), Qt::CaseInsensitive) ||
               body.contains(QLatin1String("refund"), Qt::CaseInsensitive)) {
        text = QStringLiteral("Sorry about that! I've asked billing to review the charge and will "
                              "update you shortly.");
    } else {
        text = QStringLiteral("Thanks for reaching out! Let me look into this for you.");
    }
    return {{"ok", true}, {"text", text}, {"conversation_id", c.id}};
}

// ---- sync --------------------------------------------------------------

QJsonObject do_sync(Context& ctx) {
    const qint64 cursor = number_param(ctx.request, "last_message_id", 0);
    // The client may ask for any wait, but the configured maximum limits it: with a maximum of 0
    // the request is answered at once.
    const qint64 wait =
        std::min<qint64>(number_param(ctx.request, "wait", 25), ctx.settings.max_wait_seconds);
    Store& store = ctx.store;
    // Uses the steady clock, so a change of the system time neither shortens nor stretches the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    // Counts the requests that are waiting right now. It is changed on both sides of the wait with
    // the lock held.
    ++store.pending_syncs;
    // Releases the store's lock while waiting, so that other requests, including the one that
    // posts the message, can run. The condition is tested first, so a client that is behind gets
    // its messages without delay, and `stopping` ends the wait early.
    store.message_posted.wait_until(ctx.lock, deadline, [&store, cursor] {
        return store.stopping || store.last_message_id() > cursor;
    });
    --store.pending_syncs;
    QJsonArray list;
    // The value for a reply without messages. The cursor is never moved back: a client already
    // past the newest id gets its own cursor returned.
    qint64 last = std::max(cursor, store.last_message_id());
    bool more = false;
    // A binary search for the first message after the cursor, which needs the stored messages to
    // be in ascending order of id.
    const auto first = std::upper_bound(store.messages.begin(), store.messages.end(), cursor,
                                        [](qint64 id, const Message& m) { return id < m.id; });
    for (auto it = first; it != store.messages.end(); ++it) {
        // Tested before appending, so `more` is set only if a message is really left over. With
        // cursor 100, ids 101 to 105 and a batch of 3, the reply has 101 to 103, last id 103 and
        // has_more; the next call gets 104 and 105.
        if (list.size() >= ctx.settings.sync_batch) {
            more = true;
            break;
        }
        list.append(store.message_json(*it, ctx.site));
        // Follows the last message actually sent and replaces the newest id from above; otherwise
        // the cursor would jump over the rest of a full batch.
        last = it->id;
    }
    return {{"ok", true},
            {"messages", list},
            {"last_message_id", last},
            {"has_more", more},
            {"now", wall_clock(now_seconds())}};
}

// Built once on first use and constant from then on. A new action needs its entry here, with the
// one method it accepts and whether a token is needed.
const std::map<QString, ActionSpec>& actions() {
    static const std::map<QString, ActionSpec> table{
        {"ping", {"GET", false, do_ping}},
        {"login", {"POST", false, do_login}},
        {"logout", {"POST", true, do_logout}},
        {"me", {"GET", true, do_me}},
        {"set_status", {"POST", true, do_set_status}},
        {"conversations", {"GET", true, do_conversations}},
        {"messages", {"GET", true, do_messages}},
        {"history", {"GET", true, do_history}},
        {"ai_suggest", {"POST", true, do_ai_suggest}},
        {"ai_summarize", {"POST", true, do_ai_summarize}},
        {"send", {"POST", true, do_send}},
        {"upload", {"POST", true, do_upload}},
        {"close", {"POST", true, do_close}},
        {"reopen", {"POST", true, do_reopen}},
        {"assign", {"POST", true, do_assign}},
        {"conv_update", {"POST", true, do_conv_update}},
        {"members", {"GET", true, do_members}},
        {"canned", {"GET", true, do_canned}},
        {"badge", {"GET", true, do_badge}},
        {"reports", {"GET", true, do_reports}},
        {"sync", {"GET", true, do_sync}},
    };
    return table;
}

// Finds the operator behind the request's token and leaves the token's hash in the context for
// do_logout. Each refusal is a 401, with a code that separates a missing, an invalid and an
// expired token.
Operator authenticate(Context& ctx) {
    if (ctx.request.token.isEmpty()) {
        fail(401, "unauthenticated", QStringLiteral("برای ادامه وارد شوید."));
    }
    ctx.token_hash = sha256_hex(ctx.request.token);
    const auto it = ctx.store.tokens.find(ctx.token_hash);
    if (it == ctx.store.tokens.end() || it->second.revoked) {
        fail(401, "invalid_token", QStringLiteral("نشست نامعتبر است. دوباره وارد شوید."));
    }
    // The expiry second itself no longer counts as valid: a token issued at 1000 with a lifetime
    // of 3600 works through 4599 and is refused at 4600.
    if (it->second.expires_at <= now_seconds()) {
        fail(401, "token_expired", QStringLiteral("نشست شما منقضی شده است. دوباره وارد شوید."));
    }
    const Operator* user = ctx.store.operator_by_id(it->second.user_id);
    if (!user) {
        fail(401, "invalid_token", QStringLiteral("نشست نامعتبر است. دوباره وارد شوید."));
    }
    return *user;
}

} // namespace

// The store and the faults are held by reference and must outlive the Api; the settings and the
// site address are its own.
Api::Api(Store& store, const Faults& faults, ApiSettings settings, QString site_base)
    : store_(store)
    , faults_(faults)
    , settings_(std::move(settings))
    , site_base_(std::move(site_base)) {}

ApiReply Api::handle(const ApiRequest& request) {
    const QString action = request.action();
    // Taken before the lookup and held until the reply is built, so requests are handled one after
    // another, except while do_sync waits.
    std::unique_lock lock(store_.mutex);
    Context ctx{request, store_, faults_, settings_, site_base_, lock, Operator{}, QByteArray()};
    try {
        const auto& table = actions();
        const auto route = table.find(action);
        if (action.isEmpty()) {
            fail(400, "unknown_action", QStringLiteral("پارامتر action لازم است."));
        }
        // Answered like a server that does not have the action at all.
        if (route == table.end() ||
            (action == QLatin1String("sync") && faults_.sync_unsupported())) {
            fail(404, "unknown_action", QStringLiteral("Unknown action: ") + action.left(60));
        }
        // Checked before the token, so a wrong method gives 405 even to a client that is not
        // signed in.
        if (request.method != QLatin1String(route->second.method)) {
            fail(405, "method_not_allowed",
                 QStringLiteral("%1 expects %2").arg(action, route->second.method));
        }
        if (route->second.authenticated) {
            ctx.user = authenticate(ctx);
        }
        // Nothing is rolled back if the handler throws. That is why handlers check their
        // parameters before they change the store.
        QJsonObject body = route->second.handler(ctx);
        return ApiReply{200, body};
    } catch (const Failure& f) {
        return ApiReply{f.status, error_body(f.code, f.text)};
    } catch (const std::exception& e) {
        // Catches what the standard library throws, so that an unexpected error still becomes a
        // JSON reply with status 500.
        return ApiReply{500, error_body(QStringLiteral("internal"), QString::fromUtf8(e.what()))};
    }
}

} // namespace mock
