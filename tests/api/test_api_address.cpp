// The configured API address as both senders put it on the wire: the
// blocking client and the sync long-poll must reach the same script with the
// same query of the base's own.

#include "api/api_test_support.h"
#include "app/sync_service/sync_service.h"
#include "support/isolation.h"
#include "support/scripted_server.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

using Items = QList<std::pair<QString, QString>>;

// The query items a request carried before its own `action`.
Items items_before_action(const RecordedRequest& r) {
    // Without an `action` item the whole query is returned.
    Items out;
    for (const auto& item : r.query) {
        if (item.first == QLatin1String("action")) {
            break;
        }
        out.append(item);
    }
    return out;
}

} // namespace

// Runs both senders against one scripted server for each address and compares the requests it
// recorded, first decoded and then as raw text.
class ApiAddressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt derives default settings and data locations from these two names, so they are set before
    // the first test runs.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("VarzanoTests"));
        QCoreApplication::setApplicationName(QStringLiteral("api-address"));
    }

    void both_paths_reach_the_same_address_data() {
        // "{}" stands for the test server's origin.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Items>("own_query");
        const QString script = QStringLiteral("/api/mobile.php");
        QTest::newRow("plain") << "{}/api/mobile.php" << script << Items{};
        // Spaces and the tab around the address must be dropped, not encoded into it.
        QTest::newRow("blanks around") << "  {}/api/mobile.php \t" << script << Items{};
        QTest::newRow("fragment") << "{}/api/mobile.php#x" << script << Items{};
        // The fragment stays off the wire, while the base's own items are kept in their order.
        QTest::newRow("query and fragment") << "{}/api/mobile.php?tenant=a%20b&x=1#frag" << script
                                            << Items{{"tenant", "a b"}, {"x", "1"}};
        // Decoding before splitting would break this row: %26 would become a separator and cut off
        // an item c, and %2B could be read as a blank.
        QTest::newRow("encoded plus and ampersand stay data")
            << "{}/api/mobile.php?k=a%2Bb%26c" << script << Items{{"k", "a+b&c"}};
        // A lone question mark must not add an empty item before `action`.
        QTest::newRow("empty query") << "{}/api/mobile.php?" << script << Items{};
        QTest::newRow("blank in the path")
            << "{}/my api/mobile.php" << QStringLiteral("/my api/mobile.php") << Items{};
        QTest::newRow("non-ASCII path and query")
            << "{}/پشتیبانی/mobile.php?نام=سارا" << QStringLiteral("/پشتیبانی/mobile.php")
            << Items{{"نام", "سارا"}};
    }
    void both_paths_reach_the_same_address() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(Items, own_query);
        IsolatedEnvironment env;
        ScriptedServer server;
        server.script("badge", ScriptedReply::json(R"({"ok":true,"total_unread":0})"));
        server.script("sync", ScriptedReply::json(R"({"ok":true})"));
        // The port is known only once the server runs, so the placeholder is filled in here;
        // replace() changes the fetched copy, not the data row.
        AppConfig config = config_for(base.replace(QStringLiteral("{}"), server.origin()));
        MobileApiClient client(config, QStringLiteral("tok"));

        client.badge();
        // The 5 given here and the 7 given to start() come back below as `wait` and
        // `last_message_id`.
        SyncService sync(client, 5, {30.0}, config);
        QSignalSpy connected(&sync, &SyncService::connected_changed);
        sync.start(QString(), 7);
        // QTRY_COMPARE keeps the event loop running while it waits, so a queued signal can still
        // arrive.
        QTRY_COMPARE(connected.size(), 1);
        QCOMPARE(connected.at(0).at(0).toBool(), true);
        sync.stop();

        const auto api = server.requests_for("badge");
        const auto polls = server.requests_for("sync");
        QCOMPARE(api.size(), size_t(1));
        QCOMPARE(polls.size(), size_t(1));
        for (const RecordedRequest& r : {api.front(), polls.front()}) {
            QCOMPARE(r.path, path);
            QCOMPARE(items_before_action(r), own_query);
        }
        // Cuts off the base's own items first: for the tenant row two items are skipped and only
        // action=badge may be left.
        QCOMPARE(api.front().query.mid(own_query.size()), (Items{{"action", "badge"}}));
        QCOMPARE(polls.front().query.mid(own_query.size()),
                 (Items{{"action", "sync"}, {"last_message_id", "7"}, {"wait", "5"}}));
        // One builder: the same bytes up to the request's own items.
        const auto head = [](const QString& target) {
            // Compares the undecoded target, since decoded items would hide a difference such as
            // %20 against a plus sign.
            return target.left(target.indexOf(QLatin1String("action=")));
        };
        QCOMPARE(head(api.front().target), head(polls.front().target));
    }
};

QTEST_GUILESS_MAIN(ApiAddressTest)
#include "test_api_address.moc"
