#pragma once

// Hostile mode (--hostile): a workspace whose texts a careless client would
// render, open or trip over, and replies whose fields come in the wrong JSON
// kinds. Everything is deterministic, so a record looks the same in every
// reply and a failure can be reproduced.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace mock {

class Store;

// Texts that must reach the operator as they are: markup, character
// references, bidi overrides and unclosed embeddings, control characters,
// Persian and Arabic-Indic digits, and two of 30 000 characters (words, and
// one run with no break in it).
const QStringList& hostile_texts();

// Picture and file addresses that must be neither opened nor fetched as
// they stand: file:, javascript: (also disguised), data:text/html, other
// schemes, and relative forms that try to leave the site ("///javascript:",
// "..\\..\\", "//evil.example/x"). One legitimate data: picture is among them.
const QStringList& hostile_addresses();

// The usual seeded workspace with every text replaced by a hostile one.
// E-mail addresses of operators stay, so the accounts can still sign in.
void seed_hostile_workspace(Store& store, int conversation_count);

// A hostile visitor line for the simulators.
QString hostile_line(bool persian, int n);

// The reply of `action` as a hostile server would send it. Records in lists
// are changed by their id: some keep their kinds, others get numbers as
// Persian-digit texts, texts as objects, values wrapped in lists, nulls or
// odd numbers; every address field gets a hostile address; lists that hold
// records also get a duplicate id, a zero id and entries that are not
// objects. `ok`, the session's fields and the sync cursor keep their kinds,
// so the client can sign in and follow along.
QJsonObject hostile_reply(const QString& action, const QJsonObject& body);

} // namespace mock
