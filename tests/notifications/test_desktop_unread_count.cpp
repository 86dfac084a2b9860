// The unread total on the launcher entry, heard on the real session bus of
// the test command (skipped without one) by a connection of its own, as a
// dock would hear it.

#include "app/notifications/desktop_unread_count.h"
#include "app/platform/native.h"
#include "app/state/app_state.h"
#include "support/isolation.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

constexpr char ENTRY_URI[] = "application://example.varzano.Varzano.desktop";

// A dock's view of the bus: every launcher-entry update, whoever sends it.
class Dock : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString sender;
        QString path;
        QString app_uri;
        qint64 count = -1;
        bool visible = false;
    };

    Dock()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"))) {
        listening_ =
            bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                         QStringLiteral("Update"), this, SLOT(heard(QDBusMessage)));
    }
    ~Dock() override { QDBusConnection::disconnectFromBus(QStringLiteral("dock")); }

    bool listening() const { return listening_; }
    // Waits until the bus delivers to this dock: its match rule has been taken.
    bool wait_until_heard() {
        return QTest::qWaitFor(
            [this] {
                native::show_unread_count("dock-probe.desktop", 0, 1);
                return !updates.isEmpty();
            },
            5000);
    }
    // The updates of this process's client, the probes left out (other
    // tests on the same bus send theirs).
    QList<Update> client_updates() const {
        const QString client = QDBusConnection::sessionBus().baseService();
        QList<Update> mine;
        for (const Update& update : updates) {
            if (update.sender == client && update.app_uri == QLatin1String(ENTRY_URI)) {
                mine << update;
            }
        }
        return mine;
    }
    QList<Update> updates;

private Q_SLOTS:
    void heard(const QDBusMessage& message) {
        Update update;
        update.sender = message.service();
        update.path = message.path();
        const QList<QVariant> args = message.arguments();
        if (message.signature() == QLatin1String("sa{sv}") && args.size() == 2) {
            update.app_uri = args.at(0).toString();
            const QVariantMap properties = qdbus_cast<QVariantMap>(args.at(1));
            const QVariant count = properties.value(QStringLiteral("count"));
            update.count =
                count.metaType() == QMetaType::fromType<qlonglong>() ? count.toLongLong() : -2;
            update.visible = properties.value(QStringLiteral("count-visible")).toBool();
        }
        updates << update;
    }

private:
    QDBusConnection bus_;
    bool listening_ = false;
};

} // namespace

class TestDesktopUnreadCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("no D-Bus session bus (the test command starts one)");
        }
    }

    // The count follows the total, once per change, and goes when the
    // window goes.
    void count_follows_the_unread_total() {
        Dock dock;
        QVERIFY(dock.listening());
        QVERIFY(dock.wait_until_heard());

        AppState state;
        state.apply_login(QJsonObject{{"ok", true},
                                      {"user", QJsonObject{{"id", 17}}},
                                      {"workspace", QJsonObject{{"id", 3}}},
                                      {"total_unread", 4}});
        QWidget window;
        auto count = std::make_unique<DesktopUnreadCount>(state, window);
        state.set_unread(9);
        state.set_unread(9);
        state.set_unread(0);
        state.set_unread(150);
        // The window going takes the count away.
        count.reset();
        const QList<std::pair<qint64, bool>> expected{
            {4, true}, {9, true}, {0, false}, {150, true}, {0, false}};
        QTRY_COMPARE(dock.client_updates().size(), expected.size());
        spin_event_loop(100);
        const QList<Dock::Update> updates = dock.client_updates();
        QCOMPARE(updates.size(), expected.size());
        for (int i = 0; i < updates.size(); ++i) {
            const Dock::Update& update = updates.at(i);
            QVERIFY2(update.path.startsWith(QLatin1String("/com/canonical/unity/launcherentry/")),
                     qPrintable(update.path));
            QCOMPARE(update.count, expected.at(i).first);
            QCOMPARE(update.visible, expected.at(i).second);
        }
    }

    // A taskbar button appears with its window: a window shown again hands
    // the count over again.
    void shown_window_hands_the_count_over_again() {
        Dock dock;
        QVERIFY(dock.wait_until_heard());
        AppState state;
        state.set_unread(3);
        QWidget window;
        DesktopUnreadCount count(state, window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(dock.client_updates().size(), 2);
        window.hide();
        window.show();
        QTRY_COMPARE(dock.client_updates().size(), 3);
        QCOMPARE(dock.client_updates().last().count, qint64(3));
        QVERIFY(dock.client_updates().last().visible);
        QCOMPARE(count.shown(), qint64(3));
    }
};

QTEST_MAIN(TestDesktopUnreadCount)
#include "test_desktop_unread_count.moc"
