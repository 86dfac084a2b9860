#pragma once

// What the operator has written and not sent, per conversation: the text and
// the mode (reply or note), never an attachment. A draft belongs to the
// signed-in workspace and operator (the scope) and is kept in the settings
// store, so a restart finds it; writes wait for a pause in typing. Demo mode keeps
// drafts for the run only: sample conversations leave nothing behind and
// never meet a real workspace's ids.

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

struct Draft {
    QString text;
    QString mode = QStringLiteral("reply");

    bool operator==(const Draft&) const = default;
};

class ConversationDrafts : public QObject {
    Q_OBJECT
public:
    // How long after the last change a draft is written.
    static constexpr int SAVE_DELAY_MS = 800;

    explicit ConversationDrafts(bool stored, QObject* parent = nullptr);
    // Writes what is still waiting.
    ~ConversationDrafts() override;

    // The conversation's draft; an empty one in reply mode when it has none.
    Draft draft(qint64 conversation_id) const;
    bool has(qint64 conversation_id) const { return drafts_.contains(conversation_id); }
    // A text of blanks only removes the draft; id 0 keeps nothing.
    void set(qint64 conversation_id, const Draft& draft);
    void clear(qint64 conversation_id);
    // Writes now what is waiting.
    void flush();
    // The session's "<workspace id>/<user id>": its drafts replace those
    // shown (none without a scope).
    void set_scope(const std::optional<QString>& scope);

Q_SIGNALS:
    // A conversation's draft came, changed or went.
    void changed(qint64 conversation_id);

private:
    void save();

    const bool stored_;
    // The settings group of the session, empty while there is none.
    QString group_;
    QHash<qint64, Draft> drafts_;
    QTimer save_timer_;
};
