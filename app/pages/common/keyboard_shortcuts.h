#pragma once

// The client's shortcut set, in one table: what binds them, the tooltips
// that name them and the list the operator opens with F1 read it from here.
// Each is bound through LayoutShortcut, so it holds with the Persian layout.

#include <QKeySequence>
#include <QList>
#include <QString>

class QWidget;

struct KeyboardShortcut {
    QKeySequence keys;
    QString label;
};

namespace shortcuts {

inline const KeyboardShortcut QUICK_SWITCHER{
    QKeySequence(QStringLiteral("Ctrl+K")),
    QStringLiteral("جابه‌جایی سریع میان گفتگوها")};
inline const KeyboardShortcut PREVIOUS_CONVERSATION{QKeySequence(QStringLiteral("Alt+Up")),
                                                    QStringLiteral("گفتگوی قبلی صندوق")};
inline const KeyboardShortcut NEXT_CONVERSATION{QKeySequence(QStringLiteral("Alt+Down")),
                                                QStringLiteral("گفتگوی بعدی صندوق")};
inline const KeyboardShortcut TOGGLE_STATUS{QKeySequence(QStringLiteral("Ctrl+Shift+E")),
                                            QStringLiteral("بستن یا بازگشایی گفتگو")};
inline const KeyboardShortcut NOTE_MODE{QKeySequence(QStringLiteral("Ctrl+Shift+N")),
                                        QStringLiteral("یادداشت داخلی")};
inline const KeyboardShortcut SEARCH{QKeySequence(QStringLiteral("Ctrl+F")),
                                     QStringLiteral("جستجو در گفتگو")};
inline const KeyboardShortcut SEND{QKeySequence(QStringLiteral("Ctrl+Return")),
                                   QStringLiteral("ارسال پیام")};
inline const KeyboardShortcut BACK{QKeySequence(Qt::Key_Escape),
                                   QStringLiteral("خروج از یادداشت، بستن منو، یا بازگشت")};
inline const KeyboardShortcut SHORTCUT_LIST{QKeySequence(Qt::Key_F1),
                                            QStringLiteral("فهرست میانبرها")};
inline const KeyboardShortcut SHORTCUT_LIST_AGAIN{QKeySequence(QStringLiteral("Ctrl+/")),
                                                  QStringLiteral("فهرست میانبرها")};

// Alt+1 … Alt+4: the sidebar's pages in its order.
QKeySequence page_keys(int position);

// Every shortcut with its label, in the order the list shows them; the
// sidebar's pages are named by `page_titles`.
QList<KeyboardShortcut> all(const QStringList& page_titles);

// How a shortcut is written for the operator ("Ctrl+Shift+E").
QString key_text(const QKeySequence& keys);

// A control's tooltip that names its shortcut: "بستن (Ctrl+Shift+E)".
void set_tooltip_with_keys(QWidget* control, const QString& text, const QKeySequence& keys);

} // namespace shortcuts
