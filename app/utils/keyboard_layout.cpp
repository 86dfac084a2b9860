/*
 * Maps keys between the Latin letters that shortcuts name and the letters Persian layouts type on
 * them. One direction expands a shortcut into its Persian variants for binding; the other takes a
 * key event back to its Latin letter, first by character, then by the platform's native code.
 */
#include "app/utils/keyboard_layout.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace {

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

// X11 and Wayland key codes (evdev + 8) of the letter keys' places, A to Z.
constexpr std::array<quint32, 26> KEY_CODES = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52,
};

bool is_latin_letter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

} // namespace

int latin_key_of_persian(char32_t character) {
    for (size_t i = 0; i < PERSIAN_LETTERS.size(); ++i) {
        if (PERSIAN_LETTERS[i] == character) {
            return Qt::Key_A + int(i);
        }
    }
    // Searched second, for letters the standard table lacks: 0x064A gives Key_D, as 0x06CC does
    // above.
    for (const auto& [letter, key] : OLDER_LETTERS) {
        if (letter == character) {
            return key;
        }
    }
    return 0;
}

QList<QKeySequence> any_layout_keys(const QKeySequence& sequence) {
    QList<QKeySequence> keys{sequence};
    // The count is tested first, so an empty sequence is never indexed; chords and non-letter keys
    // come back unchanged.
    if (sequence.count() != 1 || !is_latin_letter(sequence[0].key())) {
        return keys;
    }
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    auto add = [&](char32_t letter) {
        keys.append(
            QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key(letter))));
    };
    // Ctrl+D yields three sequences: itself, Ctrl+0x06CC at index 3, and Ctrl+0x064A from the
    // older layout.
    add(PERSIAN_LETTERS[size_t(key - Qt::Key_A)]);
    for (const auto& [letter, older_key] : OLDER_LETTERS) {
        if (older_key == key) {
            add(letter);
        }
    }
    return keys;
}

int latin_key(const QKeyEvent& event, const QString& platform) {
    // The typed Latin letter wins over the key's place, so a rearranged Latin layout such as
    // AZERTY keeps its own letters.
    if (is_latin_letter(event.key())) {
        return event.key();
    }
    if (const int key = latin_key_of_persian(char32_t(event.key()))) {
        return key;
    }
    if (platform == QLatin1String("windows")) {
        const quint32 vk = event.nativeVirtualKey();
        return vk >= 'A' && vk <= 'Z' ? Qt::Key_A + int(vk - 'A') : 0;
    }
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        for (size_t i = 0; i < KEY_CODES.size(); ++i) {
            // Scan code 38 is at index 0 and gives Key_A; 56 is at index 1 and gives Key_B.
            if (KEY_CODES[i] == event.nativeScanCode()) {
                return Qt::Key_A + int(i);
            }
        }
    }
    return 0;
}
