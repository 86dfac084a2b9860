#include "app/utils/layout_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

constexpr Qt::KeyboardModifiers MODIFIERS =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// The Persian standard layout's letter on each Latin letter key, A to Z.
constexpr std::array<char32_t, 26> PERSIAN_LETTERS = {
    0x0634, 0x0630, 0x0632, 0x06CC, 0x062B, 0x0628, 0x0644, 0x0627, 0x0647,
    0x062A, 0x0646, 0x0645, 0x067E, 0x062F, 0x062E, 0x062D, 0x0636, 0x0642,
    0x0633, 0x0641, 0x0639, 0x0631, 0x0635, 0x0637, 0x063A, 0x0638,
};

// Windows' older Persian layout: Arabic yeh on D, yeh with hamza on M.
constexpr std::array<std::pair<char32_t, int>, 2> OLDER_LETTERS = {{
    {0x064A, Qt::Key_D},
    {0x0626, Qt::Key_M},
}};

// X11 and Wayland key codes (evdev + 8) of the keys whose Latin meaning shortcuts use,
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

int latin_key_of_persian(char32_t character) {
    for (size_t i = 0; i < PERSIAN_LETTERS.size(); ++i) {
        if (PERSIAN_LETTERS[i] == character) {
            return Qt::Key_A + int(i);
        }
    }
    for (const auto& [letter, key] : OLDER_LETTERS) {
        if (letter == character) {
            return key;
        }
    }
    return 0;
}

Qt::Key latin_key(const QKeyEvent& event, const QString& platform) {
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
    // X11's lower-case letter symbols; on Windows these are F1…F11.
    if (native >= 'a' && native <= 'z' && platform != QLatin1String("windows")) {
        return Qt::Key(native - 'a' + 'A');
    }
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        const Qt::Key placed = x11_positions().value(event.nativeScanCode(), Qt::Key_unknown);
        if (placed != Qt::Key_unknown) {
            return placed;
        }
    }
    if (platform == QLatin1String("windows")) {
        const Qt::Key punctuation = windows_punctuation(native);
        if (punctuation != Qt::Key_unknown) {
            return punctuation;
        }
    }
    // No code of the platform's (a synthesized event has none): a Persian
    // letter by its place on the standard layout.
    const int persian = latin_key_of_persian(char32_t(key));
    return persian != 0 ? Qt::Key(persian) : Qt::Key(key);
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
