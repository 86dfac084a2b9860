/*
 * Reads another process's user interface over D-Bus and turns it into a flat list of parts that
 * tests can search, wait for and click. Each read starts afresh: the session bus gives the address
 * of the accessibility bus, the process id is matched to a connection there, and showing_parts()
 * walks down from that connection's root object. find_part(), wait_for_part() and parts_settled()
 * are built on that walk. Failed calls turn into empty values instead of errors, so a part that
 * vanishes during a walk does not end it. The one state kept between reads is the address of the
 * bus last connected to.
 */
#include "accessibility.h"

#include "e2e_support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <algorithm>

namespace e2e {

namespace {

const QString ACCESSIBLE = QStringLiteral("org.a11y.atspi.Accessible");
const QString COMPONENT = QStringLiteral("org.a11y.atspi.Component");
const QString PROPERTIES = QStringLiteral("org.freedesktop.DBus.Properties");
const QString ROOT_PATH = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString CONNECTION_NAME = QStringLiteral("e2e-accessibility");
// Bits of AT-SPI's state set.
constexpr uint STATE_FOCUSED = 12;
// A bit number within the first 32-bit word of the state set, tested as 1u shifted left by 25. A
// state numbered 32 or higher would lie in the second word, which states_of() reads past.
constexpr uint STATE_SHOWING = 25;
constexpr int CALL_TIMEOUT_MS = 5000;
// A walk ends here whatever the tree holds.
constexpr int MAX_PARTS = 4000;

// The address of one accessible object. The bus name is kept with each node because GetChildren
// returns a name and a path for each child.
struct Node {
    QString service;
    QString path;
};

// The accessibility bus of this user session (the bus launcher starts it on
// the first request); a new session's bus replaces an older one.
std::optional<QDBusConnection> accessibility_bus() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, CALL_TIMEOUT_MS);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // Qt keeps connections by name and would hand back the old one for CONNECTION_NAME even with a
    // new address. The name is therefore released whenever the address changes.
    static QString connected_address;
    const QString address = reply.arguments().first().toString();
    if (address != connected_address) {
        QDBusConnection::disconnectFromBus(CONNECTION_NAME);
        connected_address = address;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, CONNECTION_NAME);
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    return bus;
}

QDBusMessage call(QDBusConnection& bus, const Node& node, const QString& interface,
                  const QString& method, const QVariantList& args = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, CALL_TIMEOUT_MS);
}

// An error, a timeout or an empty reply gives an invalid QVariant, which the callers' conversions
// turn into an empty string, list or box.
QVariant first_argument(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().first()
               : QVariant();
}

// The unique name the process has on the bus, or empty.
QString service_of(QDBusConnection& bus, qint64 pid) {
    const Node daemon{QStringLiteral("org.freedesktop.DBus"),
                      QStringLiteral("/org/freedesktop/DBus")};
    const QStringList names =
        first_argument(
            call(bus, daemon, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")))
            .toStringList();
    for (const QString& name : names) {
        // Names that start with a colon are the unique ones, one per connection; a well-known name
        // would only lead to a connection already in the list.
        if (!name.startsWith(u':')) {
            continue;
        }
        const QVariant owner =
            first_argument(call(bus, daemon, QStringLiteral("org.freedesktop.DBus"),
                                QStringLiteral("GetConnectionUnixProcessID"), {name}));
        if (owner.isValid() && owner.toLongLong() == pid) {
            return name;
        }
    }
    return {};
}

QList<Node> children_of(QDBusConnection& bus, const Node& node) {
    QList<Node> out;
    const QVariant reply =
        first_argument(call(bus, node, ACCESSIBLE, QStringLiteral("GetChildren")));
    if (!reply.canConvert<QDBusArgument>()) {
        return out;
    }
    // Const matters here: QDBusArgument's const overloads read, while the non-const
    // beginStructure() writes.
    const QDBusArgument arg = reply.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        out.append({service, path.path()});
    }
    arg.endArray();
    return out;
}

// The state set's first word (the states tests read are all in it).
uint states_of(QDBusConnection& bus, const Node& node) {
    const QVariant reply = first_argument(call(bus, node, ACCESSIBLE, QStringLiteral("GetState")));
    if (!reply.canConvert<QDBusArgument>()) {
        return 0;
    }
    const QDBusArgument arg = reply.value<QDBusArgument>();
    uint first = 0;
    arg.beginArray();
    if (!arg.atEnd()) {
        arg >> first;
    }
    // The remaining words are read and dropped, so that the array is at its end before it is
    // closed.
    while (!arg.atEnd()) {
        uint more = 0;
        arg >> more;
    }
    arg.endArray();
    return first;
}

QRect extents_of(QDBusConnection& bus, const Node& node) {
    // The 0 is wrapped as uint because D-Bus arguments are typed: a plain int would be sent under
    // another signature.
    const QVariant reply = first_argument(
        call(bus, node, COMPONENT, QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))}));
    if (!reply.canConvert<QDBusArgument>()) {
        return {};
    }
    const QDBusArgument arg = reply.value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    arg.beginStructure();
    arg >> x >> y >> width >> height;
    arg.endStructure();
    return {x, y, width, height};
}

// The states come from the caller, which has already fetched them to test for showing. The
// children count stays 0 here; showing_parts() fills it in.
Accessible read_part(QDBusConnection& bus, const Node& node, uint states) {
    Accessible part;
    part.focused = (states & (1u << STATE_FOCUSED)) != 0;
    part.role =
        first_argument(call(bus, node, ACCESSIBLE, QStringLiteral("GetRoleName"))).toString();
    const QVariant name = first_argument(
        call(bus, node, PROPERTIES, QStringLiteral("Get"), {ACCESSIBLE, QStringLiteral("Name")}));
    // Properties.Get answers with a variant inside the reply, hence the extra unwrapping.
    part.name = name.value<QDBusVariant>().variant().toString();
    part.box = extents_of(bus, node);
    return part;
}

} // namespace

QProcessEnvironment accessibility_environment(QProcessEnvironment env) {
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

QList<Accessible> showing_parts(qint64 pid) {
    QList<Accessible> parts;
    std::optional<QDBusConnection> bus = accessibility_bus();
    if (!bus) {
        return parts;
    }
    const QString service = service_of(*bus, pid);
    if (service.isEmpty()) {
        return parts;
    }
    // Depth first, a part before its children; hidden parts are not entered.
    QList<Node> pending = children_of(*bus, {service, ROOT_PATH});
    // The list is used as a stack, taken from its end, so siblings go in reversed. With children A
    // and B, and A1 and A2 under A, the order out is A, A1, A2, B.
    std::reverse(pending.begin(), pending.end());
    int visited = 0;
    // Hidden nodes count towards the limit too, as each one costs a call.
    while (!pending.isEmpty() && ++visited <= MAX_PARTS) {
        const Node node = pending.takeLast();
        const uint states = states_of(*bus, node);
        if ((states & (1u << STATE_SHOWING)) == 0) {
            continue;
        }
        Accessible part = read_part(*bus, node, states);
        QList<Node> children = children_of(*bus, node);
        // Counts all direct children, including hidden ones that get no entry of their own in the
        // list.
        part.children = int(children.size());
        parts.append(part);
        std::reverse(children.begin(), children.end());
        pending.append(children);
    }
    return parts;
}

std::optional<Accessible> find_part(qint64 pid, const PartQuery& query) {
    for (const Accessible& part : showing_parts(pid)) {
        // The role must match exactly, so a query needs one; an empty name is contained in any
        // name.
        if (part.role == query.role && part.name.contains(query.name) &&
            (!query.focused || part.focused)) {
            return part;
        }
    }
    return std::nullopt;
}

std::optional<Accessible> wait_for_part(qint64 pid, const PartQuery& query, int timeout_ms) {
    std::optional<Accessible> part;
    wait_until([&] { return (part = find_part(pid, query)).has_value(); }, timeout_ms);
    return part;
}

bool parts_settled(qint64 pid, int timeout_ms) {
    QList<Accessible> last;
    return wait_until(
        [&] {
            QList<Accessible> now = showing_parts(pid);
            // An empty read does not count as rest, so a tree that cannot be read times out. A
            // moved box or a change of focus makes two reads differ.
            const bool same = !now.isEmpty() && now == last;
            last = std::move(now);
            return same;
        },
        timeout_ms);
}

bool click(const Window& window, const Accessible& part) {
    // The box is in screen coordinates and the other click() takes a point within the window. With
    // the window at 100,50 and a box of 80 by 20 at 300,60, the centre 339,69 becomes 239,19. A
    // part without a box is refused.
    return !part.box.isEmpty() && click(window, part.box.center() - window.geometry.topLeft());
}

} // namespace e2e
