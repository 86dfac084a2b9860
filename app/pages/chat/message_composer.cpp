/*
 * Lays out the note bar, the recording bar and the input row, and keeps the state that decides
 * what they show: the message type, whether a recording runs and whether a draft is being put in.
 * Typed text leaves through submit, and the send button is diverted to audio_requested while
 * recording. Nothing here clears the field or starts a recording by itself; the owner calls
 * clear_after_send, start_recording and stop_recording once it has acted. Changes of text or mode
 * emit edited, except while show_draft is filling the field.
 */
#include "app/pages/chat/message_composer.h"

#include "app/pages/chat/chat_texts.h"
#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/emoji_picker.h"
#include "app/pages/common/keyboard_shortcuts.h"
#include "app/styles/restyle.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/focus_ring_overlay.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/common/label.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace chat_texts;

namespace {

const QString DISCARD = QStringLiteral("حذف");
// These two values travel in send_requested and are compared in set_message_type; REPLY equals the
// initial value of message_type_.
const QString NOTE = QStringLiteral("note");
const QString REPLY = QStringLiteral("reply");

// Pads to at least two digits and never cuts: 7 becomes "07", 125 stays "125".
QString two_digits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

MessageComposer::MessageComposer(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("messageComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 7, 8, 7);
    column->setSpacing(5);

    note_bar_ = new QFrame(this);
    note_bar_->setObjectName(QStringLiteral("noteBar"));
    auto* note_row = new QHBoxLayout(note_bar_);
    note_row->setContentsMargins(9, 5, 7, 5);
    QLabel* note_label = label(GLYPHS[QStringLiteral("lock")] + QStringLiteral("  ") + NOTE_BAR,
                               QStringLiteral("warning"), note_bar_);
    note_label->setObjectName(QStringLiteral("noteLabel"));
    note_label->setProperty("glyphs", true);
    cancel_ = new QPushButton(CANCEL, note_bar_);
    cancel_->setObjectName(QStringLiteral("noteCancel"));
    cancel_->setProperty("variant", QStringLiteral("text"));
    cancel_->setCursor(Qt::PointingHandCursor);
    note_row->addWidget(cancel_);
    note_row->addStretch();
    note_row->addWidget(note_label);
    // Shown only in note mode, by set_message_type.
    note_bar_->hide();
    column->addWidget(note_bar_);

    recording_bar_ = new QFrame(this);
    recording_bar_->setObjectName(QStringLiteral("recordingBar"));
    auto* record_row = new QHBoxLayout(recording_bar_);
    record_row->setContentsMargins(10, 6, 10, 6);
    record_time_ = label(QStringLiteral("00:00"), QStringLiteral("caption"), recording_bar_);
    record_time_->setObjectName(QStringLiteral("recordTime"));
    record_row->addWidget(record_time_);
    record_row->addStretch();
    record_row->addWidget(label(RECORDING, QStringLiteral("danger"), recording_bar_));
    discard_ = new QPushButton(DISCARD, recording_bar_);
    discard_->setObjectName(QStringLiteral("discardRecording"));
    discard_->setProperty("variant", QStringLiteral("text"));
    discard_->setCursor(Qt::PointingHandCursor);
    record_row->addWidget(discard_);
    recording_bar_->hide();
    column->addWidget(recording_bar_);

    auto* input_row = new QHBoxLayout;
    input_row->setSpacing(4);
    attach_ = new IconButton(QStringLiteral("attach"), ATTACH, false, this);
    attach_->setObjectName(QStringLiteral("attachButton"));
    emoji_ = new IconButton(QStringLiteral("emoji"), EMOJI, false, this);
    emoji_->setObjectName(QStringLiteral("emojiButton"));
    edit_ = new ComposerTextEdit(this);
    edit_->setObjectName(QStringLiteral("messageInput"));
    edit_->set_placeholder(REPLY_PLACEHOLDER);
    edit_->setAccessibleName(MESSAGE_TEXT);
    mic_ = new IconButton(QStringLiteral("mic"), RECORD, false, this);
    mic_->setObjectName(QStringLiteral("micButton"));
    send_ = new QToolButton(this);
    send_->setObjectName(QStringLiteral("sendButton"));
    send_->setText(GLYPHS[QStringLiteral("send")]);
    shortcuts::set_tooltip_with_keys(send_, SEND_TOOLTIP, shortcuts::SEND.keys);
    send_->setAccessibleName(SEND_NAME);
    send_->setCursor(Qt::PointingHandCursor);
    send_->setFixedSize(42, 42);
    // Aligned, the fixed buttons do not cap the row's height, so the field
    // can grow with its text.
    input_row->addWidget(send_, 0, Qt::AlignVCenter);
    input_row->addWidget(mic_, 0, Qt::AlignVCenter);
    // The stretch gives the field all the width that the buttons leave.
    input_row->addWidget(edit_, 1);
    input_row->addWidget(emoji_, 0, Qt::AlignVCenter);
    input_row->addWidget(attach_, 0, Qt::AlignVCenter);
    column->addLayout(input_row);
    // The field has no frame of its own: the composer's shows its focus.
    new FocusRingOverlay(this, edit_, 11);

    record_timer_ = new QTimer(this);
    // One tick a second; the timer runs only between start_recording and stop_recording.
    record_timer_->setInterval(1000);

    connect(cancel_, &QPushButton::clicked, this, [this] { set_message_type(REPLY); });
    connect(discard_, &QPushButton::clicked, this, &MessageComposer::discard_requested);
    connect(attach_, &QToolButton::clicked, this, &MessageComposer::attachment_requested);
    connect(emoji_, &QToolButton::clicked, this, &MessageComposer::open_emoji_picker);
    connect(mic_, &QToolButton::clicked, this, &MessageComposer::audio_requested);
    connect(send_, &QToolButton::clicked, this, &MessageComposer::send_clicked);
    // Goes straight to submit, not through send_clicked, so the field's own send request means the
    // text even during a recording.
    connect(edit_, &ComposerTextEdit::send_requested, this, &MessageComposer::submit);
    // Empty, the field is left to right like any text without a right-to-left letter.
    apply_text_direction(edit_, QString());
    connect(edit_, &QTextEdit::textChanged, this, [this] {
        // The direction follows the text at each change, drafts included; only the signal is held
        // back for them.
        apply_text_direction(edit_, edit_->toPlainText());
        if (!showing_draft_) {
            Q_EMIT edited();
        }
    });
    connect(record_timer_, &QTimer::timeout, this, &MessageComposer::tick);
    // Focus given to the composer as a whole lands in the field.
    setFocusProxy(edit_);
}

void MessageComposer::set_message_type(const QString& value) {
    // Any value but "note" falls back to "reply", so message_type_ never holds a third one.
    message_type_ = value == NOTE ? NOTE : REPLY;
    const bool note = message_type_ == NOTE;
    note_bar_->setVisible(note);
    restyle(this, "note", note);
    edit_->set_placeholder(note ? NOTE_PLACEHOLDER : REPLY_PLACEHOLDER);
    edit_->setFocus();
    // Emitted even when the type was already the same; show_draft avoids the call in that case.
    if (!showing_draft_) {
        Q_EMIT edited();
    }
}

void MessageComposer::show_draft(const QString& text, const QString& message_type) {
    // Both setters below would otherwise report the draft as the operator's edit. The flag works
    // because textChanged is delivered during the call, before it is reset.
    showing_draft_ = true;
    if (message_type != message_type_) {
        set_message_type(message_type);
    }
    // An equal text is left alone, which keeps the cursor and the undo history where they were.
    if (text != edit_->toPlainText()) {
        set_text(text);
    }
    showing_draft_ = false;
}

void MessageComposer::open_emoji_picker() {
    // A new picker for each opening, as it deletes itself on closing; the composer is its parent
    // and keeps no pointer to it.
    auto* picker = new EmojiPicker(this);
    connect(picker, &EmojiPicker::picked, this, [this](const QString& emoji) {
        // Replaces the selection if there is one.
        edit_->insertPlainText(emoji);
        edit_->setFocus();
    });
    // open_over compares with screen geometry, so the button's corner is mapped to global
    // coordinates first.
    picker->open_over(QRect(emoji_->mapToGlobal(QPoint(0, 0)), emoji_->size()));
}

void MessageComposer::set_text(const QString& value) {
    // setPlainText leaves the cursor at the start and drops the undo history.
    edit_->setPlainText(value);
    edit_->setFocus();
    edit_->moveCursor(QTextCursor::End);
}

QString MessageComposer::text() const {
    return edit_->toPlainText();
}

void MessageComposer::set_busy(bool busy) {
    set_held(send_, busy);
    set_held(edit_, busy);
    set_held(attach_, busy);
    // The microphone button also ends a recording, so its state is not touched while one runs.
    if (!recording_) {
        set_held(mic_, busy);
    }
}

void MessageComposer::clear_after_send() {
    // Emits edited through textChanged while the type is still "note"; the switch back to "reply"
    // then emits it again, so a listener may briefly see an empty note.
    edit_->clear();
    if (message_type_ == NOTE) {
        set_message_type(REPLY);
    }
}

// Text of spaces or line breaks alone sends nothing. The field keeps its text after the signal,
// until clear_after_send or set_text replaces it.
void MessageComposer::submit() {
    const QString trimmed = edit_->toPlainText().trimmed();
    if (!trimmed.isEmpty()) {
        Q_EMIT send_requested(trimmed, message_type_);
    }
}

void MessageComposer::send_clicked() {
    // The button then finishes the voice message, and text typed meanwhile stays in the field.
    if (recording_) {
        Q_EMIT audio_requested();
        return;
    }
    submit();
}

void MessageComposer::start_recording() {
    // A second call must not set the running time back to zero.
    if (recording_) {
        return;
    }
    recording_ = true;
    record_seconds_ = 0;
    record_time_->setText(QStringLiteral("00:00"));
    record_timer_->start();
    recording_bar_->show();
    // A busy state may have held the button, and it is needed to stop the recording.
    mic_->setEnabled(true);
    send_->setToolTip(SEND_VOICE_TOOLTIP);
}

// record_seconds_ is left as it is, so record_seconds() still gives the last length until the next
// start.
void MessageComposer::stop_recording() {
    if (!recording_) {
        return;
    }
    shortcuts::set_tooltip_with_keys(send_, SEND_TOOLTIP, shortcuts::SEND.keys);
    recording_ = false;
    record_timer_->stop();
    recording_bar_->hide();
    mic_->setToolTip(RECORD);
}

void MessageComposer::tick() {
    // Counts timer ticks rather than reading a clock. 75 seconds show as "01:15" and an hour as
    // "60:00", as minutes do not roll over into hours.
    ++record_seconds_;
    record_time_->setText(two_digits(record_seconds_ / 60) + QLatin1Char(':') +
                          two_digits(record_seconds_ % 60));
}
