#pragma once

// Shortcuts that hold whichever keyboard layout is active. A shortcut is
// bound to a Latin letter, while an operator types with the Persian layout
// most of the day: then the same key gives a Persian letter and Qt, which
// matches a shortcut by the key's character, finds nothing (on X11 it finds
// the Latin letter only when a Latin layout is configured beside the
// Persian one). The Persian standard layout (ISIRI 9147, X11's "ir") puts
// its letters where the tables below say.

#include <QGuiApplication>
#include <QKeySequence>
#include <QList>
#include <QString>

class QKeyEvent;

// The Latin letter key (Qt::Key_A … Qt::Key_Z) on which the Persian layout
// types `character`; 0 for others.
int latin_key_of_persian(char32_t character);

// `sequence` and the same keys as the Persian layout types them (also
// Windows' older Persian layout where it differs): bind them all.
QList<QKeySequence> any_layout_keys(const QKeySequence& sequence);

// The Latin letter key of the key an event comes from, whatever the layout:
// the event's own key when it is one, a Persian letter's place, else the
// platform's layout-free key code (Windows' virtual key, the X11 and
// Wayland key code of the key's place); 0 when none.
int latin_key(const QKeyEvent& event, const QString& platform = QGuiApplication::platformName());
