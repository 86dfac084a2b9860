#pragma once

// The process's one spell checker, loaded on the thread pool the first time
// something asks for it, so opening the composer never waits for the word
// lists. It lives until the process ends and is used on the GUI thread only.

#include <QObject>
#include <functional>

class SpellChecker;

// Calls `ready` with the checker on the GUI thread: at once when it has
// loaded, else when it has, unless `receiver` has been destroyed meanwhile.
void with_shared_spell_checker(QObject* receiver, std::function<void(SpellChecker&)> ready);
