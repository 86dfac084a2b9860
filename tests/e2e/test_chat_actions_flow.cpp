// The conversation page's actions in the real program against the
// development server: from the inbox's first row the operator assigns the
// conversation, changes its priority, closes and reopens it, opens the AI
// panel and attaches a file. Every step is checked where it lands, on the
// server, and rendered under build/screenshots/e2e/.

#include "e2e_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("sara@varzano.test");
const QString PASSWORD = QStringLiteral("varzano-dev");
const QByteArray FIRST_RECORD = "FIRST CONVERSATION FROM API:\n";

QJsonObject first_record(const QByteArray& output) {
    const qsizetype at = output.indexOf(FIRST_RECORD);
    if (at < 0) {
        return {};
    }
    const qsizetype start = at + FIRST_RECORD.size();
    return QJsonDocument::fromJson(output.mid(start, output.indexOf('\n', start) - start)).object();
}

bool is_white(QColor c) {
    return c.red() > 250 && c.green() > 250 && c.blue() > 250;
}

// The outlined buttons at the left of the conversation header (close or
// reopen, assign, priority), left to right: the runs of border on the first
// row below the header's top that crosses three of them.
QList<QRect> header_buttons(const QImage& main) {
    for (int y = 16; y < 60; ++y) {
        QList<QRect> runs;
        int start = -1;
        for (int x = 80; x < 760; ++x) {
            const bool ink = !is_white(main.pixelColor(x, y));
            if (ink && start < 0) {
                start = x;
            } else if (!ink && start >= 0) {
                if (x - start > 30) {
                    runs << QRect(start, y, x - start, 36);
                }
                start = -1;
            }
        }
        if (runs.size() == 3) {
            return runs;
        }
    }
    return {};
}

// The server's record of a conversation, as an open-list row.
QJsonObject server_row(MockService& server, const QString& token, qint64 id) {
    for (const QJsonValue& row :
         server.call(QStringLiteral("conversations"), token).value("conversations").toArray()) {
        if (row.toObject().value("id").toInteger() == id) {
            return row.toObject();
        }
    }
    return {};
}

} // namespace

class ChatActionsFlowTest : public QObject {
    Q_OBJECT

    MockService server_;

    // Clicks `at`, waits for a popup window of the run, then keys.
    bool through_menu(const Varzano& app, const Window& main, QPoint at, const QStringList& keys) {
        const int before = app.windows().size();
        if (!click(main, at) || !wait_until([&] { return app.windows().size() > before; }, 10000)) {
            return false;
        }
        return press_keys(keys);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({}), server_.output().constData());
    }
    void cleanupTestCase() { clear_stored_credential(); }

    void assign_priority_close_reopen_assistant_and_a_file() {
        Varzano app;
        QVERIFY(app.start(server_.client_environment()));
        const std::optional<Window> main = sign_in_to_main(app, EMAIL, PASSWORD);
        QVERIFY2(main, app.report().constData());
        QVERIFY2(app.wait_for_output(FIRST_RECORD, WINDOW_TIMEOUT_MS), app.report().constData());
        QVERIFY(wait_until([&] { return !first_record(app.output()).isEmpty(); }, 5000));
        const qint64 id = first_record(app.output()).value("id").toInteger();
        QVERIFY(id > 0);
        const QString token =
            server_
                .call(QStringLiteral("login"), QString(),
                      {{QStringLiteral("email"), EMAIL}, {QStringLiteral("password"), PASSWORD}})
                .value("token")
                .toString();
        // Open, unassigned and without priority, so each step changes something.
        server_.call(QStringLiteral("reopen"), token, {{"conversation_id", QString::number(id)}});
        server_.call(QStringLiteral("assign"), token,
                     {{"conversation_id", QString::number(id)}, {"user_id", "0"}});
        server_.call(QStringLiteral("conv_update"), token,
                     {{"conversation_id", QString::number(id)}, {"priority", "none"}});

        std::optional<QPoint> row;
        QVERIFY(wait_until([&] { return (row = first_inbox_row(grab(*main), 120)).has_value(); },
                           10000));
        qsizetype mark = server_.output().size();
        QVERIFY(click(*main, *row));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET messages 200", 10000),
                 app.report().constData());
        QList<QRect> buttons;
        QVERIFY2(
            wait_until([&] { return (buttons = header_buttons(grab(*main))).size() == 3; }, 10000),
            "no header buttons");
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_actions_1_opened"), main).isEmpty());

        // Assign: the menu opens once the members are there; the first entry.
        mark = server_.output().size();
        QVERIFY(through_menu(app, *main, buttons[1].center(), {"Down", "Return"}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST assign 200", 10000),
                 app.report().constData());
        QVERIFY(wait_until(
            [&] {
                return server_row(server_, token, id).value("assigned_user_id").toInteger() > 0;
            },
            5000));

        // Priority: the first entry is high.
        mark = server_.output().size();
        QVERIFY(through_menu(app, *main, buttons[2].center(), {"Down", "Return"}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST conv_update 200", 10000),
                 app.report().constData());
        QCOMPARE(server_row(server_, token, id).value("priority").toString(), "high");
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_actions_2_assigned_high"), main).isEmpty());

        // Close, then reopen with the same button, whose text changed.
        mark = server_.output().size();
        QVERIFY(click(*main, buttons[0].center()));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST close 200", 10000),
                 app.report().constData());
        QVERIFY(server_row(server_, token, id).isEmpty()); // no longer among the open ones
        QVERIFY(settled(*main));
        QVERIFY(
            wait_until([&] { return (buttons = header_buttons(grab(*main))).size() == 3; }, 10000));
        QVERIFY(!screenshot(QStringLiteral("chat_actions_3_closed"), main).isEmpty());
        mark = server_.output().size();
        QVERIFY(click(*main, buttons[0].center()));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST reopen 200", 10000),
                 app.report().constData());
        QVERIFY(!server_row(server_, token, id).isEmpty());

        // The AI panel from the more menu's last entry: both texts asked for.
        mark = server_.output().size();
        QVERIFY(through_menu(app, *main, QPoint(buttons[0].left() - 30, buttons[0].center().y()),
                             {"Up", "Return"}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST ai_summarize 200", 10000),
                 app.report().constData());
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST ai_suggest 200", 10000));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_actions_4_assistant"), main).isEmpty());

        // A file through the chooser: its name typed into the dialog.
        QTemporaryDir files;
        const QString pdf = files.filePath(QStringLiteral("Invoice_e2e.pdf"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4\n% e2e\n%%EOF\n");
        out.close();
        mark = server_.output().size();
        const int before = app.windows().size();
        QVERIFY(click(*main, QPoint(62, main->geometry.height() - 63)));
        QVERIFY2(wait_until([&] { return app.windows().size() > before; }, 10000),
                 app.report().constData());
        QVERIFY(type_text(pdf) && press_keys({"Return"}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST upload 200", 10000),
                 app.report().constData());
        QVERIFY(app.wait_for_output("[Audio] Upload response:", 10000));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_actions_5_file"), main).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ChatActionsFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_chat_actions_flow.moc"
