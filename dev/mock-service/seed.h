#pragma once

#include "model.h"

#include <optional>
#include <vector>

namespace mock {

class Store;

// The account used when none is given on the command line. Development only;
// the README documents it.
Account default_account();

// Fills an empty store with a workspace that looks lived in: operators,
// conversations (66 unless told) over every channel, status and priority,
// Persian and English visitors, several hundred messages of every sender kind
// and attachments of every kind. Deterministic, with times relative to
// `now` (seconds since the epoch; the clock's when not given).
inline constexpr int SEED_CONVERSATIONS = 66;
void seed_workspace(Store& store, int conversation_count = SEED_CONVERSATIONS,
                    std::optional<qint64> now = std::nullopt);

// Adds, once, a conversation of `count` messages over many days (every
// sender kind, a fifth with files, Persian and English), for paging through
// a long history. Its ticket is LONG_CONVERSATION_TICKET.
void add_long_conversation(Store& store, int count);
inline constexpr char LONG_CONVERSATION_TICKET[] = "#C-20000";

// Makes sure every account has an operator record (matched by e-mail).
void attach_accounts(Store& store, const std::vector<Account>& accounts);

} // namespace mock

#include <QString>

namespace mock {
// A visitor's message, cycling through a list in the visitor's language.
QString visitor_line(bool persian, int n);
// Whether a name is written in Persian script.
bool is_persian(const QString& text);
} // namespace mock
