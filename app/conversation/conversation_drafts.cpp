#include "app/conversation/conversation_drafts.h"

#include <QSettings>

namespace {

const QString NOTE = QStringLiteral("note");
const QString TEXT_KEY = QStringLiteral("text");
const QString MODE_KEY = QStringLiteral("mode");

} // namespace

ConversationDrafts::ConversationDrafts(bool stored, QObject* parent)
    : QObject(parent)
    , stored_(stored) {
    save_timer_.setSingleShot(true);
    save_timer_.setInterval(SAVE_DELAY_MS);
    connect(&save_timer_, &QTimer::timeout, this, &ConversationDrafts::save);
}

ConversationDrafts::~ConversationDrafts() {
    flush();
}

Draft ConversationDrafts::draft(qint64 conversation_id) const {
    return drafts_.value(conversation_id);
}

void ConversationDrafts::set(qint64 conversation_id, const Draft& draft) {
    if (conversation_id == 0) {
        return;
    }
    if (draft.text.trimmed().isEmpty()) {
        clear(conversation_id);
        return;
    }
    const Draft kept{draft.text, draft.mode == NOTE ? NOTE : Draft().mode};
    const auto it = drafts_.constFind(conversation_id);
    if (it != drafts_.constEnd() && *it == kept) {
        return;
    }
    drafts_.insert(conversation_id, kept);
    save_timer_.start();
    Q_EMIT changed(conversation_id);
}

void ConversationDrafts::clear(qint64 conversation_id) {
    if (drafts_.remove(conversation_id) > 0) {
        save_timer_.start();
        Q_EMIT changed(conversation_id);
    }
}

void ConversationDrafts::flush() {
    if (save_timer_.isActive()) {
        save_timer_.stop();
        save();
    }
}

void ConversationDrafts::set_scope(const std::optional<QString>& scope) {
    flush();
    const QList<qint64> shown = drafts_.keys();
    drafts_.clear();
    group_ = stored_ && scope ? QStringLiteral("drafts/") + *scope : QString();
    if (!group_.isEmpty()) {
        QSettings settings;
        settings.beginGroup(group_);
        for (const QString& key : settings.childGroups()) {
            bool number = false;
            const qint64 id = key.toLongLong(&number);
            const QString text = settings.value(key + QLatin1Char('/') + TEXT_KEY).toString();
            if (number && id != 0 && !text.trimmed().isEmpty()) {
                drafts_.insert(
                    id,
                    Draft{text, settings.value(key + QLatin1Char('/') + MODE_KEY).toString() == NOTE
                                    ? NOTE
                                    : Draft().mode});
            }
        }
    }
    for (qint64 id : shown) {
        Q_EMIT changed(id);
    }
    for (auto it = drafts_.constBegin(); it != drafts_.constEnd(); ++it) {
        if (!shown.contains(it.key())) {
            Q_EMIT changed(it.key());
        }
    }
}

void ConversationDrafts::save() {
    if (group_.isEmpty()) {
        return;
    }
    QSettings settings;
    settings.remove(group_);
    settings.beginGroup(group_);
    for (auto it = drafts_.constBegin(); it != drafts_.constEnd(); ++it) {
        const QString key = QString::number(it.key()) + QLatin1Char('/');
        settings.setValue(key + TEXT_KEY, it->text);
        settings.setValue(key + MODE_KEY, it->mode);
    }
    settings.endGroup();
    settings.sync();
}
