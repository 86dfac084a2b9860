/*
 * Turns the arguments after the program name into a CommandLine, whose ServiceOptions part carries
 * the settings for the service. parse_command_line walks the list once, and the lambdas inside its
 * loop fetch and check the value that follows an option. Faults given per action gather in local
 * JSON objects and go into service.faults after the loop. Accounts come from the line itself or
 * through read_accounts_file, and both ways use the same check. A mistake ends the work at once,
 * with a message in `error` and an empty result.
 */
#include "options.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace mock {

namespace {

// The whole text has to be a decimal number, so "12x" and an empty text give nothing, and neither
// does "-1". Zero passes; a caller that needs at least 1 checks for that itself.
std::optional<qint64> whole_number(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

// The least an account must have. The address is only searched for an "@", and the password is not
// trimmed, so one made of spaces counts as present.
bool valid_account(const Account& a) {
    return a.email.contains(QLatin1Char('@')) && !a.password.isEmpty();
}

} // namespace

// Fixed text that nothing ties to the parser: an option added, renamed or given another default
// has to be changed here by hand as well.
QString usage() {
    return QStringLiteral(
        "usage: mock-service [options]\n"
        "Development server of the mobile API, on 127.0.0.1 only.\n"
        "  --port N                   port to listen on (0, the default, picks a free one)\n"
        "  --tls                      HTTPS with a throw-away self-signed certificate\n"
        "  --cert-out FILE            write that certificate (PEM) to FILE\n"
        "  --account EMAIL:PASSWORD[:NAME]  an operator account (repeatable)\n"
        "  --accounts FILE            accounts from a JSON file\n"
        "  --token-lifetime SECONDS   lifetime of issued tokens (default 2592000)\n"
        "  --state FILE               keep the workspace in FILE between runs\n"
        "  --issued-tokens FILE       append every issued token to FILE (for tests)\n"
        "  --simulate-visitors SECONDS  visitors type and write every SECONDS\n"
        "  --visitor-rate MSGS_PER_SEC  visitors write that many messages a second across\n"
        "                             the conversations, each announced on standard output\n"
        "  --conversations N          seed N conversations instead of 66\n"
        "  --hostile                  hostile texts, JSON kinds and addresses in replies\n"
        "  --long-conversation N      one more conversation with N messages over many days\n"
        "  --max-wait SECONDS         longest sync wait (default 30)\n"
        "  --keep-alive SECONDS       close a kept connection idle that long (default 30)\n"
        "  --latency ACTION=MS        delay replies of ACTION (* for all)\n"
        "  --stall ACTION=MS          carry ACTION out, then hold its reply back MS\n"
        "  --fail ACTION=STATUS       answer ACTION with that HTTP status\n"
        "  --invalid-json ACTION      answer ACTION with a body that is not JSON\n"
        "  --not-object ACTION        answer ACTION with JSON that is not an object\n"
        "  --drop ACTION              end the connection in the middle of the reply\n"
        "  --sync-404                 answer sync as a server without it\n"
        "  --no-control               no /__control endpoint\n"
        "  --quiet                    no request log\n");
}

// An empty result means failure and comes with `error` set; the --accounts branch relies on that.
// One bad entry discards the entries read before it, so a file is taken whole or not at all.
std::vector<Account> read_accounts_file(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    // Text that does not parse gives a null document. Its object() is empty and the missing
    // "accounts" value turns into an empty array, so such a file ends at the "holds no accounts"
    // message below.
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value("accounts").toArray();
    std::vector<Account> out;
    for (const QJsonValue& v : list) {
        // An entry that is not an object becomes an empty object here and then fails
        // valid_account, as it has no address.
        const QJsonObject o = v.toObject();
        Account a;
        a.email = o.value("email").toString().trimmed();
        a.password = o.value("password").toString();
        a.name = o.value("name").toString();
        // The fallback is the value the struct starts with, so a missing role, or one that is not
        // a text, leaves "operator" in place.
        a.role = o.value("role").toString(a.role);
        a.permissions = o.value("permissions").toObject();
        if (!valid_account(a)) {
            error = QStringLiteral("%1: every account needs an e-mail address and a password")
                        .arg(path);
            return {};
        }
        out.push_back(a);
    }
    if (out.empty()) {
        error = QStringLiteral("%1 holds no accounts").arg(path);
    }
    return out;
}

// Options are handled in the order given. When a single setting is given twice the later one wins,
// while accounts add up. On success `error` is left as the caller passed it.
std::optional<CommandLine> parse_command_line(const QStringList& args, QString& error) {
    CommandLine cl;
    // Set before the loop, so that --quiet can switch it off from any position on the line.
    cl.service.log_requests = true;
    QJsonObject latency, stall, status, invalid, not_object, drop;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        // Takes the argument after the option and moves `i` past it, so the loop does not read it
        // again as an option. Call it once per option: a second call would swallow the next
        // argument. The text is taken as it stands, even when it begins with dashes.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                error = arg + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        // Checks the upper bound only, because whole_number has already refused negatives. The
        // bound also keeps the later casts to int from losing digits. When the value is missing,
        // the message from value() stands.
        auto number = [&](qint64 high) -> std::optional<qint64> {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            const auto n = whole_number(*v);
            if (!n || *n > high) {
                error =
                    arg + QStringLiteral(" needs a whole number up to ") + QString::number(high);
                return std::nullopt;
            }
            return n;
        };
        // Splits at the first "=": "sync=500" gives the action "sync" and the number 500.
        // Everything after that sign has to be the number, so "sync=5=0" is refused. Both bounds
        // are included.
        auto pair = [&](QJsonObject& into, int low, int high) -> bool {
            const auto v = value();
            if (!v) {
                return false;
            }
            const QString action = v->section(QLatin1Char('='), 0, 0);
            const auto n = whole_number(v->section(QLatin1Char('='), 1));
            if (action.isEmpty() || !v->contains(QLatin1Char('=')) || !n || *n < low || *n > high) {
                error = arg + QStringLiteral(" needs ACTION=NUMBER");
                return false;
            }
            // Naming the same action again replaces its earlier number; different actions stand
            // side by side.
            into.insert(action, *n);
            return true;
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Parsing goes on after this, so a mistake elsewhere on the line still makes the call
            // fail.
            cl.help = true;
        } else if (arg == QLatin1String("--port")) {
            const auto n = number(65535);
            if (!n) {
                return std::nullopt;
            }
            cl.service.port = int(*n);
        } else if (arg == QLatin1String("--tls")) {
            cl.service.tls = true;
        } else if (arg == QLatin1String("--cert-out")) {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            cl.cert_out = *v;
        } else if (arg == QLatin1String("--account")) {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            Account a;
            // The first two colons divide the parts and the name takes the rest: "a@b:pw:Ann:Lee"
            // gives the password "pw" and the name "Ann:Lee". A password holding a colon therefore
            // has to come from an accounts file.
            a.email = v->section(QLatin1Char(':'), 0, 0).trimmed();
            a.password = v->section(QLatin1Char(':'), 1, 1);
            a.name = v->section(QLatin1Char(':'), 2);
            if (!valid_account(a)) {
                error = QStringLiteral("--account needs EMAIL:PASSWORD[:NAME]");
                return std::nullopt;
            }
            cl.service.accounts.push_back(a);
        } else if (arg == QLatin1String("--accounts")) {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            const auto accounts = read_accounts_file(*v, error);
            // The reason is already in `error`, put there by read_accounts_file.
            if (accounts.empty()) {
                return std::nullopt;
            }
            cl.service.accounts.insert(cl.service.accounts.end(), accounts.begin(), accounts.end());
        } else if (arg == QLatin1String("--token-lifetime")) {
            // Ten years of 365 days, 315360000 seconds, is the longest lifetime accepted.
            const auto n = number(10LL * 365 * 86400);
            if (!n) {
                return std::nullopt;
            }
            cl.service.token_lifetime_seconds = *n;
        } else if (arg == QLatin1String("--state")) {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            cl.service.state_file = *v;
        } else if (arg == QLatin1String("--issued-tokens")) {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            cl.service.issued_tokens_file = *v;
        } else if (arg == QLatin1String("--simulate-visitors")) {
            const auto v = value();
            bool ok = false;
            // The 0 stands in when no value follows; the test below then fails on `!v`, and its
            // message with the range replaces the one from value().
            const double seconds = v ? v->toDouble(&ok) : 0;
            if (!v || !ok || seconds < 0.05 || seconds > 3600) {
                error = QStringLiteral("--simulate-visitors needs seconds between 0.05 and 3600");
                return std::nullopt;
            }
            cl.service.simulate_visitors_seconds = seconds;
        } else if (arg == QLatin1String("--visitor-rate")) {
            const auto v = value();
            bool ok = false;
            const double rate = v ? v->toDouble(&ok) : 0;
            if (!v || !ok || rate < 0.01 || rate > 1000) {
                error = QStringLiteral("--visitor-rate needs messages per second between 0.01 "
                                       "and 1000");
                return std::nullopt;
            }
            cl.service.visitor_rate = rate;
        } else if (arg == QLatin1String("--conversations")) {
            const auto n = number(100000);
            if (!n) {
                return std::nullopt;
            }
            // number() has no lower bound, so 0 has to be turned away here.
            if (*n < 1) {
                error = QStringLiteral("--conversations needs at least 1");
                return std::nullopt;
            }
            cl.service.conversations = int(*n);
        } else if (arg == QLatin1String("--long-conversation")) {
            const auto n = number(100000);
            if (!n) {
                return std::nullopt;
            }
            cl.service.long_conversation = int(*n);
        } else if (arg == QLatin1String("--hostile")) {
            cl.service.hostile = true;
        } else if (arg == QLatin1String("--max-wait")) {
            const auto n = number(300);
            if (!n) {
                return std::nullopt;
            }
            cl.service.max_wait_seconds = int(*n);
        } else if (arg == QLatin1String("--keep-alive")) {
            const auto n = number(3600);
            if (!n) {
                return std::nullopt;
            }
            if (*n < 1) {
                error = QStringLiteral("--keep-alive needs at least 1");
                return std::nullopt;
            }
            cl.service.keep_alive_seconds = int(*n);
        } else if (arg == QLatin1String("--latency")) {
            if (!pair(latency, 1, 600000)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--stall")) {
            if (!pair(stall, 1, 600000)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--fail")) {
            if (!pair(status, 100, 599)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--invalid-json") || arg == QLatin1String("--drop") ||
                   arg == QLatin1String("--not-object")) {
            const auto v = value();
            if (!v || v->isEmpty()) {
                error = arg + QStringLiteral(" needs an action");
                return std::nullopt;
            }
            // The branch condition lets three options through, so whatever is neither --drop nor
            // --not-object is --invalid-json. The objects serve as sets: the action is the key,
            // and the value is just true.
            QJsonObject& set = arg == QLatin1String("--drop")         ? drop
                               : arg == QLatin1String("--not-object") ? not_object
                                                                      : invalid;
            set.insert(*v, true);
        } else if (arg == QLatin1String("--sync-404")) {
            cl.service.faults.insert("sync_404", true);
        } else if (arg == QLatin1String("--no-control")) {
            cl.service.control = false;
        } else if (arg == QLatin1String("--quiet")) {
            cl.service.log_requests = false;
        } else {
            error = QStringLiteral("unknown option ") + arg;
            return std::nullopt;
        }
    }
    // These six keys are written even when no such option was given, and then hold empty objects.
    // "sync_404" is different: it is present only if --sync-404 was on the line.
    cl.service.faults.insert("latency_ms", latency);
    cl.service.faults.insert("stall_ms", stall);
    cl.service.faults.insert("status", status);
    cl.service.faults.insert("invalid_json", invalid);
    cl.service.faults.insert("not_object", not_object);
    cl.service.faults.insert("drop", drop);
    return cl;
}

} // namespace mock
