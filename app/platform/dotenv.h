#pragma once

#include <QList>
#include <QString>
#include <optional>

// Our own small .env reader: NAME=value lines, # comments, optional
// `export`, single or double quotes. A variable already set is never
// overridden. Malformed lines are skipped.

struct DotenvEntry {
    QString name;
    QString value;
};

// The variables a file's text sets, in file order; malformed lines left out.
QList<DotenvEntry> parse_dotenv(const QString& text);

// The .env in `start_dir` or in the nearest parent folder that has one.
std::optional<QString> find_dotenv(const QString& start_dir);

// Applies the file to the process environment; returns how many variables it set.
int load_dotenv_file(const QString& path);

// find_dotenv from the working directory, then load_dotenv_file; the file
// read, if there is one. No file is no error.
std::optional<QString> load_dotenv();
