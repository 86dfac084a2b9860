#pragma once

// The strip at the bottom of the conversation in which the operator writes a
// reply or an internal note, attaches a file, picks an emoji and starts or
// stops a voice recording. It only shows and asks: sending, uploading and
// recording belong to the page.

#include <QFrame>
#include <QString>

class ComposerTextEdit;
class IconButton;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

class MessageComposer : public QFrame {
    Q_OBJECT
public:
    explicit MessageComposer(QWidget* parent = nullptr);

    // "reply" or "note"; anything else means "reply".
    void set_message_type(const QString& value);
    const QString& message_type() const { return message_type_; }
    // Replaces the text, focuses the field and puts the cursor at the end.
    void set_text(const QString& value);
    QString text() const;
    void set_busy(bool busy);
    // The emoji button's grid; the one picked goes in at the cursor.
    void open_emoji_picker();
    ComposerTextEdit* text_edit() const { return edit_; }
    // Empties the field and leaves note mode.
    void clear_after_send();
    // Shows a conversation's unsent text and mode, without `edited`.
    void show_draft(const QString& text, const QString& message_type);
    void start_recording();
    void stop_recording();
    bool recording() const { return recording_; }
    int record_seconds() const { return record_seconds_; }

Q_SIGNALS:
    // The trimmed text, never empty, and the message type.
    void send_requested(const QString& text, const QString& message_type);
    void attachment_requested();
    // The microphone, or the send button while recording.
    void audio_requested();
    // The recording bar's "حذف": the recording goes unsent.
    void discard_requested();
    // The operator changed the text or the mode.
    void edited();

private:
    void submit();
    void send_clicked();
    void tick();

    QString message_type_ = QStringLiteral("reply");
    bool showing_draft_ = false;
    bool recording_ = false;
    int record_seconds_ = 0;
    QTimer* record_timer_ = nullptr;
    QFrame* note_bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QFrame* recording_bar_ = nullptr;
    QLabel* record_time_ = nullptr;
    QPushButton* discard_ = nullptr;
    IconButton* attach_ = nullptr;
    IconButton* emoji_ = nullptr;
    ComposerTextEdit* edit_ = nullptr;
    IconButton* mic_ = nullptr;
    QToolButton* send_ = nullptr;
};
