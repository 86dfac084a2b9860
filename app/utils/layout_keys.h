#pragma once

// Shortcuts that hold whatever keyboard layout is active. Qt matches a
// shortcut on the character a key produces, so with a Persian layout Ctrl+K
// arrives as Ctrl+ن and a QShortcut bound to K never fires. Here a key also
// counts as the Latin key at its place: the Qt key when it is Latin, else
// the platform's layout-free code of the key (the virtual key on Windows,
// the key's position on X11). Every shortcut of the client goes through this,
// and a Ctrl or Alt key of another script reaches widgets as its Latin key,
// so their own keys (Ctrl+C, Ctrl+V in a field) hold too.

#include <QGuiApplication>
#include <QKeyCombination>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// The Latin key the event's key stands at, or the event's own key when it
// is Latin already or no Latin key is known for it: a letter of the Persian
// standard layout (ISIRI 9147, X11's "ir"; Windows' older Persian layout
// where it differs) by its place, else the platform's layout-free code.
Qt::Key latin_key(const QKeyEvent& event,
                  const QString& platform = QGuiApplication::platformName());

// The Latin letter key (Qt::Key_A … Qt::Key_Z) on which the Persian layout
// types `character`; 0 for others.
int latin_key_of_persian(char32_t character);

// True when the event presses `combination` (one key with its modifiers),
// in the active layout or by the Latin key at the same place.
bool key_matches(const QKeyEvent& event, QKeyCombination combination);

// A shortcut matched by key_matches. It fires for a key pressed in the
// owner's window (Qt::WindowShortcut) or inside the owner
// (Qt::WidgetWithChildrenShortcut) while the owner is visible and enabled;
// keys pressed in a menu or a dialog stay theirs. It is seen before the
// focused widget, as a QShortcut would be.
class LayoutShortcut : public QObject {
    Q_OBJECT
public:
    LayoutShortcut(const QKeySequence& keys, QWidget* owner,
                   Qt::ShortcutContext context = Qt::WindowShortcut);
    ~LayoutShortcut() override;

    QKeySequence keys() const { return keys_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }
    // True when a key press delivered to `receiver` should fire this one.
    bool applies_to(const QWidget* receiver) const;

Q_SIGNALS:
    void activated();

private:
    const QKeySequence keys_;
    QPointer<QWidget> owner_;
    const Qt::ShortcutContext context_;
    bool enabled_ = true;
};
