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

// The records the client printed for each load after `skip` bytes of output.
QList<QJsonObject> first_records(const QByteArray& output, qsizetype skip = 0) {
    QList<QJsonObject> records;
    for (qsizetype at = output.indexOf(FIRST_RECORD, skip); at >= 0;
         at = output.indexOf(FIRST_RECORD, at + 1)) {
        const qsizetype start = at + FIRST_RECORD.size();
        const QByteArray line = output.mid(start, output.indexOf('\n', start) - start);
        records << QJsonDocument::fromJson(line).object();
    }
    return records;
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
        QVERIFY(wait_until([&] { return !first_records(app.output()).value(0).isEmpty(); }, 5000));
        const QJsonObject newest = first_records(app.output()).first();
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

        // "Unassigned": every conversation listed has no assignee.
        qsizetype mark = app.output().size();
        QVERIFY(click(*main, tabs.at(2).center()));
        QVERIFY2(app.wait_for_output_after(mark, FIRST_RECORD, 10000), app.report().constData());
        QVERIFY(wait_until([&] { return !first_records(app.output(), mark).isEmpty(); }, 5000));
        const QJsonObject unassigned = first_records(app.output(), mark).first();
        QCOMPARE(unassigned.value("assigned_user_id").toInt(), 0);
        QVERIFY(!screenshot(QStringLiteral("inbox_2_unassigned"), main).isEmpty());

        // Back to "all", then a search from the header's search button.
        mark = app.output().size();
        QVERIFY(click(*main, tabs.at(0).center()));
        QVERIFY(app.wait_for_output_after(mark, FIRST_RECORD, 10000));
        const QString name = newest.value("visitor_name").toString();
        const QString needle = newest.value("ticket_id").toString();
        QVERIFY(!needle.isEmpty());
        QTest::qWait(500);
        QVERIFY(click(*main, QPoint(24 + 18, 10 + 36)));
        QTest::qWait(300);
        mark = app.output().size();
        QVERIFY(type_text(needle) && press_keys({QStringLiteral("Return")}));
        QVERIFY2(app.wait_for_output_after(mark, FIRST_RECORD, 10000), app.report().constData());
        QVERIFY(wait_until([&] { return !first_records(app.output(), mark).isEmpty(); }, 5000));
        const QJsonObject found = first_records(app.output(), mark).first();
        QCOMPARE(found.value("ticket_id").toString(), needle);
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
        QVERIFY2(wait_until([&] { return find_tabs(grab(*main)).isEmpty(); }, 10000),
                 "the inbox stayed on screen");
        QVERIFY(!screenshot(QStringLiteral("inbox_4_opened"), main).isEmpty());
        if (server_.wait_for_output_after(server_mark, "[mock] GET messages 200", 5000)) {
            qInfo("the conversation page loaded the messages of %s", qPrintable(name));
        }
        mark = app.output().size();
        QTest::qWait(4000); // more than a poll interval
        QCOMPARE(first_records(app.output(), mark).size(), 0);

        // Back in the inbox, expired tokens end the session at the next poll.
        QVERIFY(click(*main, QPoint(main->geometry.width() - SIDEBAR_WIDTH / 2, 110)));
        QVERIFY(app.wait_for_output_after(mark, FIRST_RECORD, 10000));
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
