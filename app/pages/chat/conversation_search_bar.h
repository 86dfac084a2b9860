#pragma once

// The bar over the timeline that searches the open conversation: the field,
// where the current match stands among those found ("2 از 5", counted from
// the newest), the buttons to the older and the newer match, "بیشتر" that
// loads older history when what is loaded holds no older match, and close.
// In the field Return goes to the older match, Shift+Return to the newer
// one and Esc closes the bar. The bar only shows and asks; the search itself
// is ConversationSearch's.

#include <QFrame>
#include <QString>

class IconButton;
class QLabel;
class QLineEdit;
class QPushButton;

class ConversationSearchBar : public QFrame {
    Q_OBJECT
public:
    explicit ConversationSearchBar(QWidget* parent = nullptr);

    QString query() const;
    // Focuses the field with its text selected, so typing replaces it.
    void focus_field();
    // `position` 1 is the newest match, 0 none; `more`: older history can be
    // asked for; `loading`: it is on its way.
    void show_position(int position, int count, bool more, bool loading);

Q_SIGNALS:
    void query_changed(const QString& query);
    void older_requested();
    void newer_requested();
    void more_requested();
    void close_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
    IconButton* older_ = nullptr;
    IconButton* newer_ = nullptr;
    QPushButton* more_ = nullptr;
    IconButton* close_ = nullptr;
};
