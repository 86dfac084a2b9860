#include "app/utils/layout_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

namespace {

constexpr Qt::KeyboardModifiers MODIFIERS =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// X11 key codes (evdev + 8) of the keys whose Latin meaning shortcuts use,
// by their place on a QWERTY board.
const QHash<quint32, Qt::Key>& x11_positions() {
    static const QHash<quint32, Qt::Key> table = [] {
        QHash<quint32, Qt::Key> keys;
        const auto row = [&keys](quint32 first, const char* letters) {
            for (quint32 i = 0; letters[i] != 0; ++i) {
                keys.insert(first + i, Qt::Key(letters[i]));
            }
        };
        row(10, "1234567890-=");
        row(24, "QWERTYUIOP[]");
        row(38, "ASDFGHJKL;'");
        row(52, "ZXCVBNM,./");
        return keys;
    }();
    return table;
}

// Windows virtual keys of the punctuation shortcuts use (letters and digits
// are their own codes).
Qt::Key windows_punctuation(quint32 virtual_key) {
    switch (virtual_key) {
    case 0xBF: // VK_OEM_2
        return Qt::Key_Slash;
    case 0xBC: // VK_OEM_COMMA
        return Qt::Key_Comma;
    case 0xBE: // VK_OEM_PERIOD
        return Qt::Key_Period;
    default:
        return Qt::Key_unknown;
    }
}

class ShortcutDispatch : public QObject {
public:
    static ShortcutDispatch* instance() {
        QPointer<ShortcutDispatch>& dispatch = existing();
        if (!dispatch) {
            dispatch = new ShortcutDispatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(dispatch);
        }
        return dispatch;
    }

    // Gone with the application, which may outlive some shortcuts' owners.
    static QPointer<ShortcutDispatch>& existing() {
        static QPointer<ShortcutDispatch> dispatch;
        return dispatch;
    }

    void add(LayoutShortcut* shortcut) { shortcuts_.append(shortcut); }
    void remove(LayoutShortcut* shortcut) { shortcuts_.removeAll(shortcut); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const auto* receiver = static_cast<QWidget*>(watched);
        // A copy: a shortcut's action may make or delete others.
        const QList<QPointer<LayoutShortcut>> candidates(shortcuts_.cbegin(), shortcuts_.cend());
        for (const QPointer<LayoutShortcut>& shortcut : candidates) {
            if (shortcut && shortcut->applies_to(receiver) &&
                key_matches(*key, shortcut->keys()[0])) {
                key->accept();
                Q_EMIT shortcut->activated();
                return true;
            }
        }
        return pass_as_latin(watched, *key);
    }

    // Ctrl or Alt with a letter of another script types nothing: the widget
    // gets the Latin key at its place instead, so its own keys (copy, paste,
    // select all in a field) hold in every layout.
    static bool pass_as_latin(QObject* receiver, QKeyEvent& key) {
        const Qt::KeyboardModifiers held = key.modifiers();
        if ((held & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            return false;
        }
        // AltGr arrives as Ctrl+Alt on Windows, and types a character.
        const bool alt_gr = (held & Qt::ControlModifier) && (held & Qt::AltModifier);
        if (alt_gr && !key.text().isEmpty()) {
            return false;
        }
        const Qt::Key latin = latin_key(key);
        if (latin == key.key()) {
            return false;
        }
        QKeyEvent translated(key.type(), latin, key.modifiers(), key.nativeScanCode(),
                             key.nativeVirtualKey(), key.nativeModifiers(), QString(),
                             key.isAutoRepeat(), quint16(key.count()));
        // The translated key goes up the parents itself; the original stops here.
        QCoreApplication::sendEvent(receiver, &translated);
        key.accept();
        return true;
    }

private:
    using QObject::QObject;

    QList<LayoutShortcut*> shortcuts_;
};

} // namespace

Qt::Key latin_key(const QKeyEvent& event) {
    const int key = event.key();
    // Latin already, or a key no layout changes (arrows, F1, Escape…).
    if (key < 0x80 || key >= Qt::Key_Escape) {
        return Qt::Key(key);
    }
    // Windows virtual keys and X11 key symbols agree on A–Z and 0–9.
    const quint32 native = event.nativeVirtualKey();
    if ((native >= 'A' && native <= 'Z') || (native >= '0' && native <= '9')) {
        return Qt::Key(native);
    }
    if (native >= 'a' && native <= 'z') {
        return Qt::Key(native - 'a' + 'A');
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        return x11_positions().value(event.nativeScanCode(), Qt::Key(key));
    }
    if (platform == QLatin1String("windows")) {
        const Qt::Key punctuation = windows_punctuation(native);
        return punctuation != Qt::Key_unknown ? punctuation : Qt::Key(key);
    }
    return Qt::Key(key);
}

bool key_matches(const QKeyEvent& event, QKeyCombination combination) {
    if ((event.modifiers() & MODIFIERS) != combination.keyboardModifiers()) {
        return false;
    }
    return event.key() == combination.key() || latin_key(event) == combination.key();
}

LayoutShortcut::LayoutShortcut(const QKeySequence& keys, QWidget* owner,
                               Qt::ShortcutContext context)
    : QObject(owner)
    , keys_(keys)
    , owner_(owner)
    , context_(context) {
    if (keys.count() != 1) {
        throw std::invalid_argument("a layout shortcut is one key combination");
    }
    ShortcutDispatch::instance()->add(this);
}

LayoutShortcut::~LayoutShortcut() {
    if (ShortcutDispatch* dispatch = ShortcutDispatch::existing()) {
        dispatch->remove(this);
    }
}

bool LayoutShortcut::applies_to(const QWidget* receiver) const {
    if (!enabled_ || !owner_ || receiver == nullptr || !owner_->isVisible() ||
        !owner_->isEnabled()) {
        return false;
    }
    if (context_ == Qt::WidgetWithChildrenShortcut) {
        return owner_ == receiver || owner_->isAncestorOf(receiver);
    }
    return receiver->window() == owner_->window();
}
