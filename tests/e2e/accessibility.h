#pragma once

// What a screen reader sees of a running client: its accessibility tree read
// over AT-SPI, on the accessibility bus of the test's user session. Tests
// find what they click by role and accessible name, and wait on what the
// parts say, instead of on times and pixel positions. Qt serves the tree
// when the client runs with accessibility_environment().

#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <optional>

namespace e2e {

struct Window;

struct Accessible {
    QString role; // AT-SPI's role name: "push button", "list item", "text", …
    QString name;
    QRect box; // on the screen
    int children = 0;
    bool focused = false;

    bool operator==(const Accessible&) const = default;
};

// `env` with Qt's AT-SPI bridge on, whether or not a screen reader runs.
QProcessEnvironment accessibility_environment(QProcessEnvironment env);

// The parts of the process's windows that are showing, in tree order (a
// part before its children); empty while its tree cannot be read.
QList<Accessible> showing_parts(qint64 pid);

// What a test looks for: a role, a text the name contains (any name when
// empty), and whether the part must hold the keyboard focus.
struct PartQuery {
    QString role = {};
    QString name = {};
    bool focused = false;
};

// The first showing part that answers the query.
std::optional<Accessible> find_part(qint64 pid, const PartQuery& query);
// Polls for it; nothing when it does not show within timeout_ms.
std::optional<Accessible> wait_for_part(qint64 pid, const PartQuery& query, int timeout_ms);

// Waits until two reads of the showing parts in a row agree: what the
// window says has come to rest.
bool parts_settled(qint64 pid, int timeout_ms);

// A click at the middle of a part of `window`.
bool click(const Window& window, const Accessible& part);

} // namespace e2e
