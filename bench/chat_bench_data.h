#pragma once

// Message records of a realistic conversation for the chat benchmarks:
// mixed senders, a fifth with files (the pictures among them served by the
// site), Persian and English bodies of everyday length, times spread over
// days.

#include "support/pictures.h"
#include "support/scripted_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace chat_bench {

inline const QStringList PERSIAN = {
    "سلام، وقت بخیر. سفارشم هنوز نرسیده و در سامانه هم وضعیتش تغییر نکرده است.",
    "پرداخت انجام شد ولی پیامک تایید نیامد؛ لطفاً بررسی کنید.",
    "ممنون از پیگیری شما",
    "کد تخفیف را وارد می‌کنم ولی پیغام خطا می‌دهد که منقضی شده است، "
    "در "
    "حالی "
    "که "
    "تا "
    "آخر "
    "ماه "
    "اعتبار دارد.",
    "باشه، منتظر می‌مانم.",
    "شماره سفارش ۸۸۴۲۱ است و آدرس تحویل را هم عوض "
    "کرده‌ام.",
    "چند لحظه صبر کنید تا وضعیت را از انبار بپرسم.",
    "مبلغ اضافه تا ۷۲ ساعت آینده به حسابتان بازگردانده "
    "می‌شود."};
inline const QStringList ENGLISH = {
    "Hi, I still haven't received my order and the tracking page shows no update since Monday.",
    "Thanks, that fixed it!",
    "Could you send the invoice to my work address as well?",
    "Let me check that with the warehouse, one moment please.",
    "The refund has been issued and should arrive within 3 to 5 business days.",
    "OK"};

// Message `id` of a conversation whose newest message is `last`, one every
// four minutes up to now.
inline QJsonObject message(qint64 id, qint64 last) {
    const int roll = int((id * 2654435761u) % 100);
    const bool persian = (id / 7) % 3 != 2;
    const QStringList& bodies = persian ? PERSIAN : ENGLISH;
    QJsonObject m{
        {"id", id},
        {"conversation_id", 7},
        {"body", bodies[int(id % bodies.size())]},
        {"created_at",
         QDateTime::currentDateTime().addSecs(-(last - id) * 240).toString("yyyy-MM-dd HH:mm:ss")},
        {"is_bot", 0}};
    if (roll < 7) {
        m.insert("sender", "system");
        m.insert("body", persian ? "گفتگو به سارا سپرده شد" : "AI Bot joined the conversation");
    } else if (roll < 15) {
        m.insert("sender", "note");
        m.insert("operator_name", "Sara Karimi");
    } else if (roll < 20) {
        m.insert("sender", "operator");
        m.insert("is_bot", 1);
    } else if (roll < 55) {
        m.insert("sender", "operator");
        m.insert("operator_name", "Sara Karimi");
    } else {
        m.insert("sender", "visitor");
        m.insert("delivered", true);
    }
    if (id % 5 == 0 && m.value("sender") != "system" && m.value("sender") != "note") {
        static const char* names[] = {"IMG_20250515_0913.jpg", "Receipt_10248.pdf",
                                      "voice-message.ogg", "order-details.txt"};
        static const char* sizes[] = {"348 KB", "PDF • 248 KB", "", "2 KB"};
        const int kind = int(id / 5 % 4);
        m.insert("attachment", QStringLiteral("uploads/k%1/%2").arg(id).arg(names[kind]));
        // On the site itself (the scripted server), which serves the pictures.
        m.insert("attachment_url", QStringLiteral("/uploads/k%1/%2").arg(id).arg(names[kind]));
        m.insert("attachment_name", names[kind]);
        m.insert("attachment_size_label", sizes[kind]);
        if (kind == 2) {
            m.insert("duration", "0:12");
        }
        if (id % 10 == 0) {
            m.insert("body", "");
        }
    }
    return m;
}

// The site's answer to a picture of the timeline: a photo-sized PNG.
inline std::optional<ScriptedReply> picture(const RecordedRequest& request) {
    if (!request.path.startsWith(QLatin1String("/uploads/")) ||
        !request.path.endsWith(QLatin1String(".jpg"))) {
        return std::nullopt;
    }
    static const QByteArray png = solid_png(QColor(120, 150, 190), {1280, 960});
    ScriptedReply reply;
    reply.body = png;
    reply.content_type = "image/png";
    return reply;
}

// Messages from..to (inclusive) as a reply's `messages`.
inline QJsonArray messages(qint64 from, qint64 to, qint64 last) {
    // Stays empty when `from` is greater than `to`.
    QJsonArray list;
    for (qint64 id = from; id <= to; ++id) {
        list.append(message(id, last));
    }
    return list;
}

// A reply as the server sends it.
inline QByteArray bytes(const QJsonObject& reply) {
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// A row of the inbox, conversation `id`.
inline QJsonObject inbox_row(int id) {
    return {{"id", id},
            {"ticket_id", QStringLiteral("#C-%1").arg(10300 - id)},
            {"status", "open"},
            {"channel", id % 2 ? "whatsapp" : "web"},
            {"visitor_name", id % 3 ? "سارا محمدی" : "Emily Carter"},
            {"visitor_online", id % 4 == 0},
            {"last_body", chat_bench::PERSIAN[id % chat_bench::PERSIAN.size()]},
            {"last_sender", "visitor"},
            {"assigned_user_id", 2},
            {"assigned_name", "Sara Karimi"},
            {"priority", "medium"},
            {"unread", id % 3},
            {"last_message_at", "2025-05-15 09:28:00"}};
}

} // namespace chat_bench
