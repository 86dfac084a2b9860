/*
 * Builds one row about a past conversation from a JSON record. All the work is done in the
 * constructor and no widget pointer is kept, so a changed record needs a new row. Missing or
 * unknown values get a fallback on the way: a default channel, the raw status, the raw date or a
 * dash for the assignee.
 */
#include "app/pages/customer_profile/history_item.h"

#include "app/readers/json_values.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString ASSIGNED_TO = QStringLiteral("تخصیص‌یافته: ");
const QString NONE = QStringLiteral("—");

// A ticket number or a date: left to right, at `side` of the row.
QLabel* left_to_right(QLabel* text, Qt::Alignment side) {
    // The ticket number passes the leading side and the date the trailing one.
    keep_left_to_right(text, side);
    return text;
}

QLabel* leading(QLabel* text) {
    align_text(text, Qt::AlignLeading);
    return text;
}
} // namespace

// The table is built on the first call and shared by later ones. The match is exact, so "payment
// issue" with a small p comes back unchanged.
QString HistoryItem::subject_title(const QString& subject) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("Payment issue"), QStringLiteral("مشکل پرداخت")},
        {QStringLiteral("Refund request"), QStringLiteral("درخواست بازگشت وجه")},
        {QStringLiteral("App error"), QStringLiteral("خطای برنامه")},
        {QStringLiteral("Delivery delay"), QStringLiteral("تأخیر در ارسال")},
    };
    return titles.value(subject, subject);
}

HistoryItem::HistoryItem(const QJsonObject& record, bool last, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("historyItem"));
    // Set in the constructor, before the row is first shown, so a style rule that matches on it
    // applies from the start.
    setProperty("last", last);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 12, 4, 12);
    row->setSpacing(11);
    // A record without a channel counts as "web".
    row->addWidget(
        new ChannelBadge(text_or(record.value(QStringLiteral("channel")), QStringLiteral("web"))));

    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    auto* top = new QHBoxLayout();
    top->setSpacing(7);
    top->addWidget(left_to_right(
        label(record.value(QStringLiteral("ticket")), QStringLiteral("brand")), Qt::AlignLeading));
    top->addWidget(leading(label(subject_title(value_text(record.value(QStringLiteral("subject")))),
                                 QStringLiteral("cardTitle"))));
    const QString status = value_text(record.value(QStringLiteral("status")));
    // Just these two spellings are translated. Another status, say "Pending", is shown as
    // received, and on a gray badge, since "Open" alone gets the green one.
    const QString status_text = status == QLatin1String("Open")     ? QStringLiteral("باز")
                                : status == QLatin1String("Closed") ? QStringLiteral("بسته")
                                                                    : status;
    auto* badge = new Badge(status_text, status == QLatin1String("Open") ? QStringLiteral("green")
                                                                         : QStringLiteral("gray"));
    badge->setObjectName(QStringLiteral("historyStatus"));
    top->addWidget(badge);
    top->addStretch();
    // A day ("yyyy-MM-dd") in the operator's calendar; other text as it is.
    const QJsonValue date = record.value(QStringLiteral("date"));
    // fromString returns an invalid date for text it cannot read, so "yesterday" fails isValid and
    // goes into a plain label instead.
    const QDate day = QDate::fromString(value_text(date), Qt::ISODate);
    QLabel* shown_date = day.isValid() ? date_label(day, QStringLiteral("caption"))
                                       : label(date, QStringLiteral("caption"));
    shown_date->setObjectName(QStringLiteral("historyDate"));
    top->addWidget(left_to_right(shown_date, Qt::AlignTrailing));
    column->addLayout(top);
    column->addWidget(
        leading(label(record.value(QStringLiteral("preview")), QStringLiteral("body"))));
    const QString agent = text_or(record.value(QStringLiteral("agent")));
    // The client's words around the server's name, which is decoded once.
    QLabel* assignee = label(QString(), QStringLiteral("caption"));
    assignee->setText(ASSIGNED_TO + (agent.isEmpty() ? NONE : safe_plain_text(agent)));
    // Judged on the whole line, prefix included, not on the agent's name alone.
    apply_text_direction(assignee, assignee->text());
    column->addWidget(leading(assignee));
    row->addLayout(column, 1);

    const qint64 unread = safe_int(record.value(QStringLiteral("unread")));
    // An unread count goes before the check mark: a record with 2 unread that is also completed
    // shows the 2. With neither, the row ends without a mark.
    if (unread != 0) {
        auto* count = new Badge(unread, QStringLiteral("blue"));
        count->setObjectName(QStringLiteral("historyUnread"));
        row->addWidget(count);
    } else if (is_json_true(record.value(QStringLiteral("completed")))) {
        QLabel* check = label(QStringLiteral("✓"), QStringLiteral("success"));
        check->setObjectName(QStringLiteral("historyCompleted"));
        row->addWidget(check);
    }
}
