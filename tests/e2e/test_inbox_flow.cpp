// The inbox of the real program against the development server: signed
// in, it lists the workspace's conversations; a tab and a search reload it;
// a click on a row opens that conversation; tokens that expire on the server
// end the session while the inbox polls.

#include "e2e_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace e2e;

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("sara@varzano.test");
const QString PASSWORD = QStringLiteral("varzano-dev");
constexpr int SIDEBAR_WIDTH = 240;
const QByteArray FIRST_RECORD = "FIRST CONVERSATION FROM API:\n";

// The page's background, which the texts of the tab strip stand on.
bool is_background(QColor c) {
    const QColor ground(0xF6, 0xF8, 0xFC);
    return std::abs(c.red() - ground.red()) < 40 && std::abs(c.green() - ground.green()) < 40 &&
           std::abs(c.blue() - ground.blue()) < 40;
}

// The tab texts of the strip below the header, as horizontal runs of ink,
// right to left (the strip runs right to left: "all" first).
QList<QRect> tab_texts(const QImage& main, int top) {
    QList<QRect> runs;
    const int pages = main.width() - SIDEBAR_WIDTH;
    int run_start = -1;
    int gap = 0;
    for (int x = pages - 1; x >= 0; --x) {
        bool ink = false;
        for (int y = top + 8; y < top + 34 && !ink; ++y) {
            ink = !is_background(main.pixelColor(x, y));
        }
        if (ink) {
            if (run_start < 0) {
                run_start = x;
            }
            gap = 0;
        } else if (run_start >= 0 && ++gap > 14) {
            runs << QRect(x + gap, top, run_start - x - gap + 1, 40);
            run_start = -1;
        }
    }
    return runs;
}

// The tab strip wherever it stands (the search field, when shown, pushes it
// down); empty when the inbox is not on screen.
QList<QRect> find_tabs(const QImage& main) {
    for (int top = 82; top < 200; top += 2) {
        const QList<QRect> tabs = tab_texts(main, top);
        if (tabs.size() == 5) {
            return tabs;
        }
    }
    return {};
}

// The first conversation the client printed last: it prints the record
// when the first conversation of a load is another one or has changed, so
// this is the first row of the list it shows once that load is applied.
QJsonObject last_first_record(const QByteArray& output) {
    const qsizetype at = output.lastIndexOf(FIRST_RECORD);
    if (at < 0) {
        return {};
    }
    const qsizetype start = at + FIRST_RECORD.size();
    const qsizetype end = output.indexOf('\n', start);
    return end < 0 ? QJsonObject()
                   : QJsonDocument::fromJson(output.mid(start, end - start)).object();
}

} // namespace

class InboxFlowTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({}), server_.output().constData());
    }
    void cleanupTestCase() { clear_stored_credential(); }

    void inbox_tabs_search_and_a_row() {
        Varzano app;
        QVERIFY(app.start(server_.client_environment()));
        const std::optional<Window> main = sign_in_to_main(app, EMAIL, PASSWORD);
        QVERIFY2(main, app.report().constData());

        // The first load: the newest conversation of every status first.
        QVERIFY2(app.wait_for_output(FIRST_RECORD, WINDOW_TIMEOUT_MS), app.report().constData());
        QVERIFY(wait_until([&] { return !last_first_record(app.output()).isEmpty(); }, 5000));
        const QJsonObject newest = last_first_record(app.output());
        QVERIFY(newest.contains("visitor_name"));
        run_tool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"), main->id,
                  QStringLiteral("700"), QStringLiteral("990")});
        QImage image;
        QVERIFY(wait_until(
            [&] {
                image = grab(*main);
                return first_inbox_card(image, 120).has_value();
            },
            10000));
        QVERIFY(!screenshot(QStringLiteral("inbox_1_all"), main).isEmpty());

        const QList<QRect> tabs = find_tabs(image);
        QVERIFY2(tabs.size() == 5, "no tab strip of five tabs under the header");

        // "Unassigned": the first conversation listed has no assignee.
        qsizetype mark = server_.output().size();
        QVERIFY(click(*main, tabs.at(2).center()));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET conversations 200", 10000),
                 app.report().constData());
        QVERIFY2(wait_until(
                     [&] {
                         const QJsonObject first = last_first_record(app.output());
                         return first.contains("id") &&
                                first.value("assigned_user_id").toInt() == 0;
                     },
                     5000),
                 app.report().constData());
        const QJsonObject unassigned = last_first_record(app.output());
        QVERIFY(!screenshot(QStringLiteral("inbox_2_unassigned"), main).isEmpty());

        // Back to "all", then a search from the header's search button for
        // the unassigned one.
        mark = server_.output().size();
        QVERIFY(click(*main, tabs.at(0).center()));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] GET conversations 200", 10000));
        QVERIFY(wait_until(
            [&] { return last_first_record(app.output()).value("id") == newest.value("id"); },
            5000));
        const QString name = unassigned.value("visitor_name").toString();
        const QString needle = unassigned.value("ticket_id").toString();
        QVERIFY(!needle.isEmpty());
        QTest::qWait(500);
        QVERIFY(click(*main, QPoint(24 + 18, 10 + 36)));
        QTest::qWait(300);
        mark = server_.output().size();
        QVERIFY(type_text(needle) && press_keys({QStringLiteral("Return")}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET conversations 200", 10000),
                 app.report().constData());
        QVERIFY2(wait_until(
                     [&] {
                         return last_first_record(app.output()).value("ticket_id").toString() ==
                                needle;
                     },
                     5000),
                 app.report().constData());
        QTest::qWait(500);
        image = grab(*main);
        QVERIFY(!screenshot(QStringLiteral("inbox_3_search"), main).isEmpty());

        // A click on the row opens the conversation: the inbox gives way to
        // the conversation page, and its polling stops.
        const std::optional<QRect> row = first_inbox_card(image, 120);
        QVERIFY(row);
        const qsizetype server_mark = server_.output().size();
        QVERIFY(click(*main, row->center()));
        QVERIFY(!find_tabs(image).isEmpty());
        // The conversation page asks for its messages: what it shows differs
        // by conversation, its request does not.
        QVERIFY2(server_.wait_for_output_after(server_mark, "[mock] GET messages 200", 10000),
                 app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("inbox_4_opened"), main).isEmpty());
        qInfo("the conversation page loaded the messages of %s", qPrintable(name));
        mark = server_.output().size();
        // More than a poll interval without a load of the inbox.
        QVERIFY(!server_.wait_for_output_after(mark, "[mock] GET conversations", 4000));

        // Back in the inbox, expired tokens end the session at the next poll.
        QVERIFY(click(*main, QPoint(main->geometry.width() - SIDEBAR_WIDTH / 2, 110)));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] GET conversations 200", 10000));
        QVERIFY(server_.control({{QStringLiteral("expire_tokens"), true}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        const std::optional<Window> expired =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, 20000);
        QVERIFY2(expired, app.report().constData());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InboxFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_inbox_flow.moc"
