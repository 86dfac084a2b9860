#pragma once

#include "service.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mock {

struct CommandLine {
    ServiceOptions service;
    QString cert_out; // where to write the TLS certificate
    bool help = false;
};

// Parses the arguments after the program name. On a mistake returns nothing
// and sets `error`.
std::optional<CommandLine> parse_command_line(const QStringList& args, QString& error);
// Reads accounts from a JSON file: a list of {email, password, name, role,
// permissions}, or an object holding that list under "accounts".
std::vector<Account> read_accounts_file(const QString& path, QString& error);
QString usage();

} // namespace mock
