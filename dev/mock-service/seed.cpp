/*
 * Fills a Store with a made-up workspace: operators, inboxes, canned replies, visitors and
 * conversations in Persian and English. seed_workspace plans the messages of its conversations in
 * memory, sorts them by time and only then posts them, so that ids follow time.
 * add_long_conversation adds one more conversation, whose messages are made in time order and
 * posted directly. Variety comes from the conversation's index and from generators with fixed
 * seeds, which makes the texts and their mix repeat from run to run. seed_workspace needs a store
 * without conversations, and must come before attach_accounts, because it counts on fixed operator
 * ids.
 */
#include "seed.h"

#include "crypto.h"
#include "media.h"
#include "store.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <random>

namespace mock {

namespace {

// Names are put together by stepping through a first-name and a last-name list at different
// strides. Each stride shares no factor with its list's length (7 with 22, 5 with 14, and 5 with
// 12, 3 with 10 for the Latin ones), so every entry gets its turn. A changed list length should
// keep that in mind.
const QStringList PERSIAN_FIRST{"مریم",  "علی",  "زهرا", "حسین", "نرگس",  "مهدی", "فاطمه", "رضا",
                                "سارا",  "امیر", "لیلا", "پویا", "نگار",  "کاوه", "شیرین", "بهرام",
                                "یاسمن", "آرش",  "مینا", "سینا", "هانیه", "کیان"};
const QStringList PERSIAN_LAST{"احمدی",  "کریمی",  "رستمی",  "موسوی",          "حسینی",
                               "جعفری",  "نوروزی", "صادقی",  "تهرانی",         "شریفی",
                               "یزدانی", "قاسمی",  "فرهادی", "نیک‌نام"};
const QStringList LATIN_FIRST{"Emma", "Liam",  "Olivia", "Noah",   "Ava",   "Ethan",
                              "Mia",  "Lucas", "Chloe",  "Daniel", "Grace", "Owen"};
const QStringList LATIN_LAST{"Carter", "Hughes", "Bennett", "Foster", "Reed",
                             "Walsh",  "Porter", "Hayes",   "Sutton", "Marsh"};

// Literals with no comma between them join into one entry, as in the fourth one here. A comma put
// there would split the sentence into two separate messages.
const QStringList FA_OPENERS{
    "سلام، مشکل پرداخت دارم",
    "سفارش من کی ارسال می‌شود؟",
    "لطفاً راهنمایی کنید، ارور می‌دهد",
    "رمز عبورم را فراموش کرده‌ام و ایمیل بازیابی "
    "نمی‌آید.",
    "می‌خواهم سفارشم را لغو کنم",
    "کد تخفیف کار نمی‌کند",
    "فاکتور رسمی خرید را لازم دارم",
    "محصول آسیب‌دیده به دستم رسیده است",
    "امکان تعویض سایز هست؟",
    "سلام، من پرداخت انجام دادم\nولی هنوز تایید نشده.",
    "اپلیکیشن موقع ورود بسته می‌شود",
    "هزینه ارسال به شیراز چقدر است؟"};
const QStringList FA_FOLLOWUPS{
    "شماره سفارش ۸۸۴۲۱ است.",
    "ممنون از پاسخ سریع‌تان",
    "هنوز درست نشده",
    "این اسکرین‌شات را می‌فرستم.",
    "باشه، منتظر می‌مانم.",
    "کی پیگیری می‌شود؟",
    "مبلغ دو بار از حسابم کم شده",
    "آدرس را عوض کرده‌ام، لطفاً اصلاح کنید.",
    "عالی شد، خیلی ممنون 🙏",
    "یعنی تا فردا می‌رسد؟"};
const QStringList FA_REPLIES{
    "سلام، وقت بخیر. لطفاً شماره سفارش را ارسال کنید.",
    "چند لحظه صبر کنید تا بررسی کنم.",
    "مشکل برطرف شد. لطفاً دوباره امتحان کنید.",
    "سفارش شما فردا ارسال می‌شود.",
    "درخواست شما ثبت شد و همکاران مالی پیگیری می‌کنند.",
    "از صبوری شما ممنونم.",
    "لینک پرداخت جدید برایتان پیامک شد.",
    "مبلغ اضافه تا ۷۲ ساعت آینده بازگردانده می‌شود."};
const QStringList FA_BOT{
    "سلام! من دستیار هوشمند هستم. چطور می‌توانم کمک کنم؟",
    "در حال بررسی وضعیت پرداخت شما هستم.",
    "برای پیگیری سریع‌تر، شماره سفارش را وارد کنید."};
const QStringList FA_NOTES{"پرداخت در درگاه ناموفق بوده.\nنیاز به ارسال مجدد لینک پرداخت دارد.",
                           "مشتری VIP است، با اولویت پیگیری شود.",
                           "با واحد انبار هماهنگ شد؛ بسته فردا صبح تحویل پست "
                           "می‌شود.",
                           "احتمال تکرار تراکنش؛ به مالی ارجاع شد."};

const QStringList EN_OPENERS{
    "I haven't received my order yet.",      "Can I change the delivery address?",
    "The app crashes on startup.",           "I was charged twice for the same order.",
    "How do I reset my password?",           "Do you ship to Canada?",
    "My discount code says it has expired.", "I'd like to return a pair of shoes."};
const QStringList EN_FOLLOWUPS{"The order number is 88421.",
                               "Thanks for the quick reply!",
                               "It still doesn't work.",
                               "Here is a screenshot.",
                               "OK, I'll wait.",
                               "Any update on this?",
                               "Perfect, that fixed it.",
                               "Could you send the invoice as well?"};
const QStringList EN_REPLIES{
    "Hi! Could you share your order number, please?",
    "Let me check that for you, one moment.",
    "That's fixed now, please try again.",
    "Your order ships tomorrow morning.",
    "I've passed this on to our billing team.",
    "Thanks for your patience!",
    "The refund has been issued and should arrive within 3–5 business days."};
const QStringList EN_BOT{"Hi! I'm the virtual assistant. How can I help?",
                         "I'm checking your payment status now.",
                         "To speed things up, please type your order number."};
const QStringList EN_NOTES{"Customer was double charged, refund requested in the billing tool.",
                           "Asked the warehouse to hold the parcel.",
                           "Known crash on Android 14, engineering ticket #4471."};

// Stepped through by index, so a repeated entry comes up more often: "whatsapp" and "web" each
// take two of every eight conversations.
const QStringList CHANNELS{"whatsapp", "web", "telegram", "email",
                           "whatsapp", "web", "tgacc",    "instagram"};
// Seven entries with "high" among them once, which makes one conversation in seven a high-priority
// one.
const QStringList PRIORITIES{"none", "low", "medium", "high", "none", "low", "medium"};

// Wraps any index into the list. With 8 entries, 10 gives entry 2; -1 gives -1 % 8 = -1, then 7,
// the last entry. The list must not be empty, as its size is the divisor.
QString pick(const QStringList& list, int n) {
    return list.at(((n % list.size()) + list.size()) % list.size());
}

// The numbers are ids from the inbox table in seed_workspace, so the two have to change together.
// WhatsApp is the one channel split by language, and a channel not named here goes to inbox 6.
qint64 inbox_for(const QString& channel, bool persian) {
    if (channel == QLatin1String("whatsapp")) {
        return persian ? 1 : 4;
    }
    if (channel == QLatin1String("web")) {
        return 2;
    }
    if (channel == QLatin1String("telegram") || channel == QLatin1String("tgacc")) {
        return 3;
    }
    if (channel == QLatin1String("email")) {
        return 5;
    }
    return 6;
}

// Built once per seeding, so that the media is not generated again for each message. `voice` lasts
// 3 seconds and `short_voice` 7.
struct Blobs {
    QByteArray photo = make_png(320, 200, 0x0B5EF7, 0x22C55E);
    QByteArray screenshot = make_png(480, 300, 0xF8FAFC, 0x94A3B8);
    QByteArray voice = make_wav(3.0);
    QByteArray short_voice = make_wav(7.0, 8000, 330.0);
    QByteArray receipt = make_pdf(QStringLiteral("Receipt 10248 - paid 1,250,000 IRR"));
    QByteArray text = QByteArray("Order 88421\nItems: 2\nShipping: express\n");
};

// A message waiting to be posted, along with the file it will carry. It has to wait because its id
// comes from its place in time among all conversations.
struct Planned {
    int conversation_index = 0;
    Message message;
    // Attachment to create when the message is posted.
    QString name;
    QString type;
    // Empty means that the message carries no file; the posting loop tests this and not the name.
    QByteArray bytes;
};

} // namespace

// One character of the Arabic block is enough, so mixed text counts as Persian and so does Arabic.
// Empty text does not.
bool is_persian(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar ch) { return ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF; });
}

// Two lines in three are follow-ups and the third is an opener. With n = 4 the result is follow-up
// 4; with n = 5, where 5 % 3 is 2, it is opener 5 / 3 = 1.
QString visitor_line(bool persian, int n) {
    const QStringList& a = persian ? FA_FOLLOWUPS : EN_FOLLOWUPS;
    const QStringList& b = persian ? FA_OPENERS : EN_OPENERS;
    return (n % 3 == 2) ? pick(b, n / 3) : pick(a, n);
}

// Has the same address as the first seeded operator, so attach_accounts finds that operator after
// seeding and does not add a second one.
Account default_account() {
    Account a;
    a.email = QStringLiteral("sara@varzano.test");
    a.password = QStringLiteral("varzano-dev");
    a.name = QStringLiteral("Sara Karimi");
    return a;
}

// An account whose address already belongs to an operator is skipped whole: its name, role and
// permissions do not replace the stored ones. A new operator takes the next id and keeps the
// struct's defaults for the rest, such as the status "offline".
void attach_accounts(Store& store, const std::vector<Account>& accounts) {
    for (const Account& a : accounts) {
        if (store.operator_by_email(a.email)) {
            continue;
        }
        Operator o;
        o.id = store.next_operator_id++;
        // Without a name, the part of the address before the "@" is shown instead.
        o.name = a.name.isEmpty() ? a.email.section(QLatin1Char('@'), 0, 0) : a.name;
        o.email = a.email;
        o.role = a.role;
        o.permissions = a.permissions;
        store.operators[o.id] = o;
        store.touch();
    }
}

// `at` fixes the moment the workspace is dated from; without it the current time is used. A count
// of 0 still creates the operators, inboxes and canned replies.
void seed_workspace(Store& store, int conversation_count, std::optional<qint64> at) {
    // The standard fixes the numbers mt19937 gives for a seed, and taking the remainder in roll()
    // keeps them the same on every platform. The draws form one sequence, so a roll() added or
    // removed changes every value drawn after it.
    std::mt19937 rng(20251215);
    auto roll = [&rng](int n) { return int(rng() % unsigned(n)); };
    const qint64 now = at.value_or(now_seconds());
    const QDateTime local_now = QDateTime::fromSecsSinceEpoch(now);
    const qint64 today_so_far = now - QDateTime(local_now.date(), QTime(0, 0)).toSecsSinceEpoch();
    constexpr double RECENT_HOUR = 3600;
    // The share of an hour that has passed since local midnight, held between 0 and 1. At 00:15 it
    // is 900 / 3600 = 0.25, and from 01:00 on it is 1.
    const double recent_share = std::clamp(double(today_so_far) / RECENT_HOUR, 0.0, 1.0);

    struct Op {
        const char* name;
        const char* email;
        const char* status;
        double satisfaction;
        bool avatar;
    };
    // Six operators, whose ids must come out as 2 to 7, since the conversations below are assigned
    // by those numbers. The operator id counter therefore has to stand at 2 on entry.
    const Op ops[] = {{"Sara Karimi", "sara@varzano.test", "online", 4.8, true},
                      {"Daniel Reed", "daniel@varzano.test", "online", 4.6, false},
                      {"Nima Rostami", "nima@varzano.test", "offline", 4.4, true},
                      {"Laleh Ahmadi", "laleh@varzano.test", "online", 4.9, false},
                      {"Omid Sharifi", "omid@varzano.test", "offline", 4.2, false},
                      {"Hannah Walsh", "hannah@varzano.test", "online", 4.7, true}};
    for (const Op& op : ops) {
        Operator o;
        o.id = store.next_operator_id++;
        o.name = QString::fromUtf8(op.name);
        o.email = QString::fromUtf8(op.email);
        o.status = QString::fromUtf8(op.status);
        o.satisfaction = op.satisfaction;
        if (op.avatar) {
            o.avatar = QStringLiteral("avatars/operator-%1.png").arg(o.id);
        }
        store.operators[o.id] = o;
    }

    const std::pair<int, const char*> inboxes[] = {{1, "Support FA"}, {2, "Website Chat"},
                                                   {3, "Telegram"},   {4, "WhatsApp"},
                                                   {5, "Email"},      {6, "Instagram"}};
    for (const auto& [id, title] : inboxes) {
        store.inboxes[id] = Inbox{id, QString::fromUtf8(title)};
    }

    store.canned = {
        {1, "/registered", "سلام، درخواست شما ثبت شد"},
        {2, "/order", "لطفاً شماره سفارش را ارسال کنید"},
        {3, "/thanks", "از صبوری شما سپاسگزاریم 🙏"},
        {4, "/shipping",
         "سفارش شما ظرف ۲۴ ساعت آینده ارسال می‌شود."},
        {5, "/hello", "Hello! How can I help you today?"},
        {6, "/refund", "Your refund has been issued and should arrive within 3–5 business days."},
    };

    const Blobs blobs;
    std::vector<Planned> plan;
    std::map<qint64, std::pair<QString, qint64>> planned_state;
    for (int i = 0; i < conversation_count; ++i) {
        // Two conversations in three are Persian; the third, with i = 2, 5, 8 and so on, is
        // English.
        const bool persian = i % 3 != 2;
        Visitor v;
        v.id = store.next_visitor_id++;
        v.channel = pick(CHANNELS, i);
        if (persian) {
            v.name =
                pick(PERSIAN_FIRST, i * 7 + 3) + QLatin1Char(' ') + pick(PERSIAN_LAST, i * 5 + 1);
            v.phone = QStringLiteral("+98 9%1 %2 %3")
                          .arg(10 + roll(30))
                          .arg(100 + roll(900))
                          .arg(1000 + roll(9000));
        } else {
            // For i = 2 the indexes are 12, which wraps to 0, and 7, which makes "Emma Hayes". The
            // e-mail address is formed from this short name, before conversation 5 has its long
            // text added.
            v.name = pick(LATIN_FIRST, i * 5 + 2) + QLatin1Char(' ') + pick(LATIN_LAST, i * 3 + 1);
            v.phone = QStringLiteral("+1 %1 555 %2").arg(200 + roll(700)).arg(1000 + roll(9000));
            v.email = v.name.toLower().replace(QLatin1Char(' '), QLatin1Char('.')) +
                      QStringLiteral("@example.com");
        }
        // Cleared after the number was drawn, not skipped beforehand, so the rolls that follow
        // stay the same.
        if (i % 13 == 6) {
            v.phone.clear(); // some visitors never gave a number
        }
        if (i % 11 == 4) {
            v.name.clear(); // an anonymous guest
        }
        // Two visitors who typed a whole line into the name field.
        if (i == 1) {
            v.name +=
                QStringLiteral(" از واحد خرید سازمانی فروشگاه "
                               "زنجیره‌ای لوازم خانگی و دیجیتال، "
                               "شعبهٔ مرکزی تهران، خیابان ولیعصر، "
                               "بالاتر از میدان ونک، ساختمان "
                               "شمارهٔ ۱۲، طبقهٔ سوم، اتاق ۳۱۲");
        } else if (i == 5) {
            v.name += QStringLiteral(" (Procurement, Northwind Logistics International Holdings "
                                     "Ltd., EMEA Region, Building 4, Second Floor, Desk 12, "
                                     "ask for the duty manager)");
        }
        if (i % 4 == 1) {
            v.avatar = QStringLiteral("avatars/visitor-%1.png").arg(v.id);
        }

        Conversation c;
        c.id = store.next_conversation_id++;
        // Numbers count down from 10300 for the usual workspace, up past it for big ones.
        c.ticket_id = (i % 17 == 5) ? QString()
                                    : QStringLiteral("#C-%1").arg(i < 300 ? 10300 - i : 20000 + i);
        c.channel = v.channel;
        c.visitor_id = v.id;
        c.inbox_id = inbox_for(v.channel, persian);
        // Taken from the index in spite of its name, so the shares are exact: of every ten
        // conversations seven are open, one is pending and two are closed.
        const int status_roll = i % 10;
        c.status = status_roll <= 6   ? QStringLiteral("open")
                   : status_roll == 7 ? QStringLiteral("pending")
                                      : QStringLiteral("closed");
        v.online = c.status != QLatin1String("closed") && i % 3 == 0;
        c.priority = pick(PRIORITIES, i);
        // 0 means unassigned. The others go round the operators 2 to 7: i = 1 gives 2 + 5 = 7, and
        // i = 2 gives 2 + 10 % 6 = 6.
        c.assigned_user_id = (i % 7 == 3) ? 0 : 2 + (i * 5) % 6;
        c.bot_active = i % 4 == 1 ? 1 : (i % 4 == 2 ? 2 : 0);
        c.bot_label = c.bot_active == 1   ? QStringLiteral("AI Bot")
                      : c.bot_active == 2 ? QStringLiteral("Human takeover")
                                          : QString();

        // How long ago the conversation last moved. The latest eight moved
        // within the last hour; early in a day, within the day so far, so
        // that today's report has visitors' lines at any hour.
        qint64 age = 0;
        if (i < 8) {
            // At full share the ages run from 60 seconds to 3000. At 00:15 the oldest of the eight
            // is 3000 * 0.25 = 750 seconds old, still inside the 900 seconds of the new day.
            age = qint64(double(60 + i * 7 * 60) * recent_share);
        } else if (i < 20) {
            // Steps of 90 minutes, from an hour and a half for i = 8 up to 18 hours for i = 19.
            age = (i - 7) * 90 * 60;
        } else {
            // Steps of 0.31 days, about seven and a half hours: i = 20 is 0.62 days old, and i =
            // 65 about 14.6 days.
            age = qint64((i - 18) * 0.31 * 86400);
        }
        // An unassigned conversation still needs an author for its replies, so operator 2 stands
        // in. at() throws if the id does not exist.
        const Operator& op = store.operators.at(c.assigned_user_id ? c.assigned_user_id : 2);
        const QStringList& replies = persian ? FA_REPLIES : EN_REPLIES;
        const QStringList& followups = persian ? FA_FOLLOWUPS : EN_FOLLOWUPS;

        std::vector<Planned> script;
        // Adds a line to the script and returns it for further changes. The reference points into
        // the vector and may dangle after the next say() or attach(), so finish with it first.
        auto say = [&](const QString& sender, const QString& body) -> Planned& {
            Planned p;
            p.conversation_index = i;
            p.message.sender = sender;
            p.message.body = body;
            if (sender == QLatin1String("visitor")) {
                p.message.delivered = true;
            }
            if (sender == QLatin1String("operator") || sender == QLatin1String("note")) {
                p.message.operator_id = op.id;
                p.message.operator_name = op.name;
            }
            script.push_back(p);
            return script.back();
        };
        // The file goes with an empty body. Nothing is returned, so the voice messages, which also
        // need a duration, call say() themselves.
        auto attach = [&](const QString& sender, const QString& name, const QString& type,
                          const QByteArray& bytes) {
            Planned& p = say(sender, QString());
            p.name = name;
            p.type = type;
            p.bytes = bytes;
        };

        say("visitor", pick(persian ? FA_OPENERS : EN_OPENERS, i));
        if (c.bot_active != 0) {
            say("system", QStringLiteral("AI Bot joined the conversation"));
            Planned& bot = say("operator", pick(persian ? FA_BOT : EN_BOT, i));
            bot.message.is_bot = 1;
            // say() has just filled in the human operator for this sender, so both fields are
            // overwritten for the bot.
            bot.message.operator_id = 0;
            bot.message.operator_name = QStringLiteral("AI Bot");
        }
        if (c.bot_active == 2) {
            say("system", QStringLiteral("Conversation handed over to ") + op.name);
        }
        const int turns = 1 + roll(5);
        for (int t = 0; t < turns; ++t) {
            // At most five turns step through at least seven replies, so the loop does not repeat
            // a reply within a conversation.
            say("operator", pick(replies, i + t));
            if (t == 0 && i % 4 == 0) {
                attach("visitor", QStringLiteral("IMG_%1.png").arg(20250500 + i), "image/png",
                       i % 8 == 0 ? blobs.photo : blobs.screenshot);
            }
            if (t == 0 && i % 3 == 0) {
                say("note", pick(persian ? FA_NOTES : EN_NOTES, i));
            }
            say("visitor", pick(followups, i * 2 + t));
        }
        if (i % 6 == 1) {
            Planned& p = say("operator", QString());
            p.name = QStringLiteral("voice-%1.wav").arg(c.id);
            p.type = QStringLiteral("audio/wav");
            p.bytes = blobs.voice;
            p.message.duration = wav_duration(blobs.voice);
        }
        if (i % 12 == 5) {
            Planned& p = say("visitor", QString());
            p.name = QStringLiteral("voice-message.wav");
            p.type = QStringLiteral("audio/wav");
            p.bytes = blobs.short_voice;
            p.message.duration = wav_duration(blobs.short_voice);
        }
        if (i % 9 == 0) {
            attach("visitor", QStringLiteral("Receipt_%1.pdf").arg(10300 - i), "application/pdf",
                   blobs.receipt);
        }
        if (i % 10 == 3) {
            attach("operator", QStringLiteral("order-details.txt"), "text/plain", blobs.text);
        }
        if (c.status == QLatin1String("closed")) {
            // Entry 5 is the thank-you for patience in both languages, which suits a farewell.
            // Reordering either reply list would change what closed conversations end with.
            say("operator", pick(replies, 5));
            say("system",
                persian ? QStringLiteral("گفتگو بسته شد") : QStringLiteral("Conversation closed"));
        } else if (i % 5 == 2) {
            say("operator", pick(replies, i + 3)); // answered, waiting for the visitor
        }

        // Times run backwards from the last activity, a few minutes apart.
        qint64 t = now - age;
        for (auto it = script.rbegin(); it != script.rend(); ++it) {
            // The newest line gets the time of the last activity, and each earlier one lies 45 to
            // 404 seconds further back. After the loop `t` is one more gap before the first line,
            // which becomes the conversation's creation time.
            it->message.created_at = t;
            t -= 45 + roll(6 * 60);
        }
        c.created_at = t;
        c.updated_at = now - age;
        if (c.status == QLatin1String("closed")) {
            c.closed_at = now - age;
        }
        // Visitor and conversation go into the store here, before the posting loop runs, so each
        // message refers to a conversation that already exists.
        store.visitors[v.id] = v;
        store.conversations[c.id] = c;
        planned_state[c.id] = {c.status, c.closed_at};
        for (Planned& p : script) {
            p.message.conversation_id = c.id;
            plan.push_back(std::move(p));
        }
    }

    // Ids follow time across the whole workspace, as a live server's would.
    std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
        return a.message.created_at < b.message.created_at;
    });
    for (Planned& p : plan) {
        if (!p.bytes.isEmpty()) {
            Attachment a;
            // The path of an attachment is made of key and name. Names such as "voice-message.wav"
            // recur across conversations, so the key is what keeps their paths apart.
            a.key = QString::fromLatin1(random_hex(8));
            a.name = p.name;
            a.content_type = p.type;
            a.kind = kind_for(p.name, p.type);
            a.bytes = p.bytes;
            // The file is stored first because the message has to carry its id when it is posted.
            p.message.attachment_id = store.add_attachment(a);
        }
        store.post_message(p.message);
    }
    // Posting a visitor line reopens a conversation; put the planned states
    // back. Closed conversations and every third one have been read already.
    int index = 0;
    for (auto& [id, c] : store.conversations) {
        // at() throws for a conversation that was not planned above, which is why the store must
        // hold none when seeding starts.
        const auto& [status, closed_at] = planned_state.at(id);
        c.status = status;
        c.closed_at = closed_at;
        if (c.status == QLatin1String("closed") || index % 3 == 1) {
            c.unread = 0;
        }
        ++index;
    }
    store.touch();
}

// Does nothing when a conversation with the reserved ticket is already there, so a repeated call
// adds no second copy. The messages are dated back from the current time.
void add_long_conversation(Store& store, int count) {
    for (const auto& [id, c] : store.conversations) {
        if (c.ticket_id == QLatin1String(LONG_CONVERSATION_TICKET)) {
            return;
        }
    }
    // A generator of its own, so the content does not depend on how many conversations were seeded
    // before.
    std::mt19937 rng(4242);
    auto roll = [&rng](int n) { return int(rng() % unsigned(n)); };
    const qint64 now = now_seconds();

    Visitor v;
    v.id = store.next_visitor_id++;
    v.name = QStringLiteral("پریسا نادری");
    v.phone = QStringLiteral("+98 912 555 0142");
    v.channel = QStringLiteral("whatsapp");
    v.online = true;
    store.visitors[v.id] = v;

    const auto op_it = store.operators.find(2);
    // Unlike seed_workspace, this copes with a missing operator 2: an empty one with id 0 is used,
    // which leaves the conversation unassigned.
    const Operator op = op_it != store.operators.end() ? op_it->second : Operator{};
    Conversation c;
    c.id = store.next_conversation_id++;
    c.ticket_id = QString::fromLatin1(LONG_CONVERSATION_TICKET);
    c.channel = v.channel;
    c.visitor_id = v.id;
    c.inbox_id = 1;
    c.priority = QStringLiteral("medium");
    c.assigned_user_id = op.id;
    c.bot_active = 2;
    c.bot_label = QStringLiteral("Human takeover");
    // The store now has its own copy. Posting works on that one, so `c` serves only for its id
    // from here on.
    store.conversations[c.id] = c;

    // A few files, shared by every message that carries one.
    auto file = [&store](const QString& name, const QString& type, const QByteArray& bytes) {
        Attachment a;
        a.key = QString::fromLatin1(random_hex(8));
        a.name = name;
        a.content_type = type;
        a.kind = kind_for(name, type);
        a.bytes = bytes;
        return store.add_attachment(a);
    };
    const QByteArray voice = make_wav(2.0, 8000, 300.0);
    // The order matters: the loop below picks by position, with 0 and 1, the image and the PDF,
    // for visitors and 2 and 3, the voice and the text file, for operators.
    const qint64 files[] = {
        file(QStringLiteral("IMG_history.png"), QStringLiteral("image/png"),
             make_png(240, 150, 0x0B5EF7, 0xF59E0B)),
        file(QStringLiteral("Invoice_20000.pdf"), QStringLiteral("application/pdf"),
             make_pdf(QStringLiteral("Invoice 20000 - 3 items"))),
        file(QStringLiteral("voice-history.wav"), QStringLiteral("audio/wav"), voice),
        file(QStringLiteral("tracking.txt"), QStringLiteral("text/plain"),
             QByteArray("Parcel 20000: in transit\n"))};
    const QString voice_length = wav_duration(voice);

    // About 45 messages a day, ending two hours ago.
    const qint64 span = std::max<qint64>(1, count / 45) * 86400;
    // The span counts whole days: 1000 messages give 1000 / 45 = 22 days, and fewer than 45 give
    // the minimum of one.
    const qint64 start = now - 2 * 3600 - span;
    for (int i = 0; i < count; ++i) {
        // Language changes in blocks of nine messages: 27 in Persian, then 9 in English, so i = 27
        // to 35 are the first English ones.
        const bool persian = (i / 9) % 4 != 3;
        Message m;
        m.conversation_id = c.id;
        // Multiplying before dividing keeps the spacing even. The gap between messages is at least
        // some 970 seconds, at 89 messages over one day, while the roll adds 59 at most. Times
        // therefore rise with `i` and no sorting is needed before posting.
        m.created_at = start + span * i / count + roll(60);
        // One roll out of 100 chooses the sender: 3 system, 7 note, 6 bot, 39 visitor and 45
        // operator. The tests compare against running totals, so their order must stay.
        const int kind = roll(100);
        if (kind < 3) {
            m.sender = QStringLiteral("system");
            m.body = persian ? QStringLiteral("گفتگو به ") + op.name + QStringLiteral(" سپرده شد")
                             : QStringLiteral("AI Bot joined the conversation");
        } else if (kind < 10) {
            m.sender = QStringLiteral("note");
            m.body = pick(persian ? FA_NOTES : EN_NOTES, i);
        } else if (kind < 16) {
            m.sender = QStringLiteral("operator");
            m.is_bot = 1;
            m.body = pick(persian ? FA_BOT : EN_BOT, i);
        } else if (kind < 55) {
            m.sender = QStringLiteral("visitor");
            m.delivered = true;
            m.body = visitor_line(persian, i);
            if (roll(3) == 0) {
                m.body += QLatin1Char(' ') + pick(persian ? FA_FOLLOWUPS : EN_FOLLOWUPS, i + 3);
            }
        } else {
            m.sender = QStringLiteral("operator");
            m.body = pick(persian ? FA_REPLIES : EN_REPLIES, i);
            if (roll(4) == 0) {
                m.body += QLatin1Char('\n') + pick(persian ? FA_REPLIES : EN_REPLIES, i + 2);
            }
        }
        if (m.sender == QLatin1String("operator") || m.sender == QLatin1String("note")) {
            // Bot lines have the sender "operator" too; id 0 and the bot's name tell them from
            // those of a person.
            m.operator_id = m.is_bot ? 0 : op.id;
            m.operator_name = m.is_bot ? QStringLiteral("AI Bot") : op.name;
        }
        // Only people send files, so system lines, notes and bot lines are left out.
        const bool can_carry = m.sender == QLatin1String("visitor") ||
                               (m.sender == QLatin1String("operator") && m.is_bot == 0);
        if (can_carry && i % 5 == 2) {
            const int which = m.sender == QLatin1String("visitor") ? roll(2) : 2 + roll(2);
            m.attachment_id = files[which];
            // Position 2 is the voice file, the one file with a length to show.
            if (which == 2) {
                m.duration = voice_length;
            }
            if (roll(2) == 0) {
                // About half of the files go without text. This sits inside the attachment branch,
                // so a message without a file keeps its body.
                m.body.clear();
            }
        }
        store.post_message(m);
    }
    // Set after the last post and in the store's copy, replacing whatever count the posting left
    // there.
    store.conversations[c.id].unread = 2;
    store.touch();
}

} // namespace mock
