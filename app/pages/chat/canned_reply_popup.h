#pragma once

// "/" at the start of the composer opens a list of the conversation's canned
// replies above the field, narrowed by shortcode and text to what follows
// the "/" as the operator types. Up and Down move, Return or a click puts the
// chosen reply into the composer in place of the typed text, Esc closes.
// The field keeps the focus throughout.

#include <QListView>

class CannedReplyModel;
class OpenConversation;
class QTextEdit;

class CannedReplyPopup : public QListView {
    Q_OBJECT
public:
    static constexpr int MAX_ROWS = 6;
    static constexpr int MAX_WIDTH = 480;

    // Floats over `host`, which holds `edit`.
    CannedReplyPopup(OpenConversation& conversation, QTextEdit& edit, QWidget* host);

    CannedReplyModel& replies() const { return *model_; }

Q_SIGNALS:
    // The reply's plain text.
    void chosen(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens, narrows or closes after the field's text or cursor changed.
    void follow_text();
    void choose(int row);
    void close_list();
    void place();
    void step(int by);

    OpenConversation& conversation_;
    QTextEdit& edit_;
    CannedReplyModel* model_ = nullptr;
    // The text Esc closed the list on: it stays closed until the text changes.
    QString dismissed_;
};
