// The real program against a hostile development server: markup, character
// references, bidi overrides, 30 000-character texts, wrong JSON kinds, zero
// and repeated ids, and addresses that try file:, javascript:, data:text/html
// and escapes off the site. The operator goes through the inbox, a
// conversation (clicking what it shows), the dashboard, the contacts and the
// settings. The client shows it all as text, hands the desktop nothing but
// web addresses, fetches pictures from the site only, and keeps running.

#include "e2e_support.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace e2e;

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("hostile.operator@varzano.test");
const QString PASSWORD = QStringLiteral("hostile-Secret-5");
constexpr int SIDEBAR_WIDTH = 240;

// The colour the hostile markup asks for (a styled span, a font tag): it can
// only reach the screen if a widget rendered server text as rich text.
const QColor MARKUP_COLOUR(0xFF, 0x00, 0xFF);

QPoint nav_entry(int index) {
    return {MAIN_SIZE.width() - 120, 109 + 54 * index};
}

int markup_pixels(const Window& main) {
    const QImage image = grab(main);
    return count_colour(image, image.rect(), MARKUP_COLOUR, 8);
}

// The conversation's timeline in main-window coordinates at the start
// size: below the header, above the typing line and the composer.
const QRect TIMELINE(40, 110, MAIN_SIZE.width() - SIDEBAR_WIDTH - 80, 720);

// Clicks the area every 45 by 100 pixels, in one run of the tool.
bool click_all_over(const Window& window, const QRect& area) {
    QStringList args;
    for (int y = area.top(); y < area.bottom(); y += 45) {
        for (int x = area.left(); x < area.right(); x += 100) {
            args << QStringLiteral("mousemove") << QStringLiteral("--window") << window.id
                 << QString::number(x) << QString::number(y) << QStringLiteral("click")
                 << QStringLiteral("1");
        }
    }
    return run_tool(QStringLiteral("xdotool"), args, 120000).ok();
}

bool scroll_up(const Window& window, QPoint at, int notches) {
    return run_tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), window.id,
                     QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                     QStringLiteral("--repeat"), QString::number(notches), QStringLiteral("4")})
        .ok();
}

// The paths the client asked the site for (not the API), as the server
// logged them: still percent-encoded.
QStringList site_requests(const QByteArray& log) {
    static const QRegularExpression line(QStringLiteral("^\\[mock\\] (\\S+) (/\\S*) -?\\d+$"),
                                         QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = line.globalMatch(QString::fromUtf8(log)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) != QLatin1String("/__control")) {
            out << m.captured(1) + QLatin1Char(' ') + m.captured(2);
        }
    }
    return out;
}

// A stand-in for the desktop's handler of addresses, first on the client's
// PATH: it writes down every address the client asks it to open.
class OpenedAddresses {
public:
    OpenedAddresses() {
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log_path().toUtf8() + "'\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QString folder() const { return dir_.path(); }
    QStringList opened() const {
        QFile f(log_path());
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString log_path() const { return dir_.filePath(QStringLiteral("opened.log")); }
    QTemporaryDir dir_;
};

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

    MockService server_;
    OpenedAddresses desktop_;

    // The index among the inbox's rows of the first conversation whose id
    // the server sent as a number (the others cannot be opened).
    int first_openable_row() {
        const QJsonObject login =
            server_.call(QStringLiteral("login"), {}, {{"email", EMAIL}, {"password", PASSWORD}});
        const QString token = login.value(QStringLiteral("token")).toString();
        // The inbox's own request.
        const QJsonArray list = server_
                                    .call(QStringLiteral("conversations"), token, {},
                                          {{QStringLiteral("status"), QStringLiteral("all")},
                                           {QStringLiteral("per_page"), QStringLiteral("50")},
                                           {QStringLiteral("page"), QStringLiteral("1")}})
                                    .value(QStringLiteral("conversations"))
                                    .toArray();
        int row = 0;
        for (const QJsonValue& v : list) {
            if (!v.isObject()) {
                continue;
            }
            if (v[QStringLiteral("id")].isDouble() && v[QStringLiteral("id")].toInt() > 0) {
                return row;
            }
            ++row;
        }
        return -1;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("1"));
        env.insert(QStringLiteral("PATH"),
                   desktop_.folder() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("BROWSER"));
        return env;
    }

    // Shows a page and waits for its request, when it makes one; the page
    // shows no markup.
    void visit(Varzano& app, const Window& main, int entry, const QByteArray& request,
               const QString& name) {
        const qsizetype mark = server_.output().size();
        QVERIFY(click(main, nav_entry(entry)));
        QVERIFY2(request.isEmpty() || server_.wait_for_output_after(mark, request, 15000),
                 server_.output().right(2000).constData());
        QTest::qWait(1500); // the reply is drawn
        QVERIFY(!screenshot(QStringLiteral("hostile_") + name, main).isEmpty());
        QCOMPARE(markup_pixels(main), 0);
        QVERIFY2(app.running(), app.report().constData());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({QStringLiteral("--hostile"), QStringLiteral("--account"),
                                EMAIL + QLatin1Char(':') + PASSWORD +
                                    QStringLiteral(":<b>Hostile</b> ") + QChar(0x202E) +
                                    QStringLiteral("operator")}),
                 server_.output().constData());
    }
    void cleanupTestCase() { clear_stored_credential(); }

    void every_page_against_a_hostile_server() {
        Varzano app;
        QVERIFY(app.start(environment()));
        const std::optional<Window> login =
            app.wait_for_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());

        // The inbox: rows of markup, overrides and long texts, polled again
        // and again.
        QImage image;
        QVERIFY(wait_until(
            [&] {
                image = grab(*main);
                return first_inbox_card(image, 120).has_value();
            },
            WINDOW_TIMEOUT_MS));
        qsizetype mark = server_.output().size();
        for (int poll = 0; poll < 2; ++poll) {
            QVERIFY(server_.wait_for_output_after(mark, "[mock] GET conversations 200", 15000));
            mark = server_.output().size();
        }
        QVERIFY(!screenshot(QStringLiteral("hostile_inbox"), main).isEmpty());
        QCOMPARE(markup_pixels(*main), 0);
        QVERIFY2(app.running(), app.report().constData());

        // The newest conversation shows a file block for every hostile
        // address; every part of its timeline is clicked, page by page.
        QCOMPARE(first_openable_row(), 0);
        const QRect card = first_inbox_card(grab(*main), 120).value();
        mark = server_.output().size();
        QVERIFY(click(*main, card.center()));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET messages 200", 15000),
                 server_.output().right(2000).constData());
        QTest::qWait(1500);
        QVERIFY(!screenshot(QStringLiteral("hostile_conversation"), main).isEmpty());
        QCOMPARE(markup_pixels(*main), 0);
        for (int page = 0; page < 4; ++page) {
            QVERIFY(click_all_over(*main, TIMELINE));
            QVERIFY(scroll_up(*main, TIMELINE.center(), 6));
            QTest::qWait(500);
        }
        QTest::qWait(1500);
        const QStringList opened = desktop_.opened();
        QVERIFY2(!opened.isEmpty(), "no file block was clicked");
        QStringList distinct = opened;
        distinct.removeDuplicates();
        qInfo("handed to the desktop: %s", qPrintable(distinct.join(QStringLiteral(" | "))));
        for (const QString& address : opened) {
            QVERIFY2(address.startsWith(server_.site_base()), qPrintable(address));
        }
        QVERIFY2(app.running(), app.report().constData());

        visit(app, *main, 1, "[mock] GET reports 200", QStringLiteral("dashboard"));
        visit(app, *main, 2, "[mock] GET conversations 200", QStringLiteral("contacts"));
        visit(app, *main, 3, {}, QStringLiteral("settings"));

        // Pictures came from the site, and the addresses that tried to leave
        // it were read as paths on it.
        const QStringList fetched = site_requests(server_.output());
        QVERIFY2(std::any_of(fetched.begin(), fetched.end(),
                             [](const QString& r) { return r.startsWith("GET /avatars/"); }),
                 qPrintable(fetched.join('\n')));
        for (const QString& r : fetched) {
            QVERIFY2(r.startsWith(QLatin1String("GET /")) && !r.startsWith(QLatin1String("GET //")),
                     qPrintable(r));
        }
        QVERIFY(app.running());
        app.stop();
        // The sanitizers of the test build found nothing in the whole run.
        QVERIFY2(!app.output().contains("runtime error:") &&
                     !app.output().contains("ERROR: AddressSanitizer"),
                 app.output().right(4000).constData());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HostileInputTest test;
    return run_tests(test, argc, argv);
}

#include "test_hostile_input.moc"
