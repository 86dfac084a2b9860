#pragma once

#include "app/pages/chat/pasted_attachments.h"
#include "app/styles/theme.h"

#include <QTextEdit>

// The composer's text field: plain text only (pasted rich text arrives as
// plain text; pasted or dropped files and a picture alone are handed on as
// attachments), Return starts a new line, and Return or Enter with Control
// held asks to send. Misspelt words are underlined, with corrections in
// the context menu.
class ComposerTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int MIN_HEIGHT = 52;
    static constexpr int MAX_HEIGHT = 130;
    // Inner padding the composer's style gives the field.
    static constexpr int PADDING = COMPOSER_INPUT_PADDING;

    explicit ComposerTextEdit(QWidget* parent = nullptr);

    // Shown while the field is empty, at the side of its own script (QTextEdit
    // draws its placeholder at the left whatever the script).
    void set_placeholder(const QString& text);
    const QString& placeholder() const { return placeholder_; }

    // As tall as its text, between MIN_HEIGHT and MAX_HEIGHT.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void send_requested();
    void attachments_pasted(const PastedAttachments& pasted);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString placeholder_;
};
