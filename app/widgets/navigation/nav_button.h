#pragma once

// One entry of the navigation column: icon, title and an unread badge, with
// a blue indicator and tint while its page is shown.

#include <QFrame>
#include <QString>

class Badge;
class FocusRingOverlay;
class QLabel;

class NavButton : public QFrame {
    Q_OBJECT
public:
    NavButton(const QString& destination, const QString& title, const QString& glyph_key,
              QWidget* parent = nullptr);

    const QString& destination() const { return destination_; }
    const QString& title() const { return title_; }
    bool is_selected() const { return selected_; }

    void set_selected(bool selected);
    // Negative counts as 0; hidden at 0, no upper cap.
    void set_badge(qint64 value);
    qint64 badge() const { return badge_count_; }
    // What assistive technology reads as the description: "8 unread" in
    // Persian, empty at 0.
    QString unread_text() const;

    // As a click.
    void activate();

Q_SIGNALS:
    void clicked(const QString& destination);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void apply_style();

    QString destination_;
    QString title_;
    bool selected_ = false;
    qint64 badge_count_ = 0;
    QFrame* indicator_ = nullptr;
    Badge* badge_ = nullptr;
    QLabel* text_label_ = nullptr;
    QLabel* icon_label_ = nullptr;
    FocusRingOverlay* ring_ = nullptr;
};
