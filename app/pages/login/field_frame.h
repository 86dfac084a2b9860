#pragma once

// A rounded input box: an icon glyph, a frameless one-line edit and, for
// passwords, an eye button that shows or hides what was typed. The border
// follows the edit's focus. A password row runs right to left (icon at the
// right, eye at the left); any other row left to right.

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

class FieldFrame : public QFrame {
    Q_OBJECT
public:
    // `icon_name` is a GLYPHS key.
    explicit FieldFrame(const QString& icon_name, bool password = false, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_revealed(bool revealed);

    const bool password_;
    QLabel* icon_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QToolButton* eye_button_ = nullptr;
};
