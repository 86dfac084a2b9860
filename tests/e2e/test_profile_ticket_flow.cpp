// The customer profile and the ticket page in the real program, reached from
// an open conversation as an operator reaches them: the more menu's first two
// entries and the header's avatar. Against the development server the profile
// shows the conversation's visitor and not the sample one, and a status
// chosen on the ticket page lands on the server and in the conversation's
// header; in demo mode both pages show the sample customer. Each page is
// rendered under build/screenshots/e2e/.

#include "fault_support.h"

#include <QJsonArray>
#include <QTest>

using namespace e2e;

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("pages.operator@varzano.test"),
                      QStringLiteral("pages-Secret-7")};

// In main-window coordinates at the start size: the conversation header's
// more button and avatar, the back button of the profile and ticket pages'
// header, and the ticket page's status button.
constexpr QPoint MORE_BUTTON{53, 43};
constexpr QPoint HEADER_AVATAR{1255, 43};
constexpr QPoint PAGE_BACK{1317, 46};
constexpr QPoint CHANGE_STATUS{1122, 655};

// Badge grounds (open, closed), the verified mark's, a primary button's and
// the close button's border.
const QColor GREEN_BADGE(0xDC, 0xFC, 0xE7);
const QColor GRAY_BADGE(0xE2, 0xE8, 0xF0);
const QColor SOFT_BLUE(0xEA, 0xF1, 0xFF);
const QColor PRIMARY(0x0B, 0x5E, 0xF7);
const QColor CLOSE_BORDER(0xFC, 0xA5, 0xA5);

// The page stack, left of the sidebar.
QRect pages_area(const QImage& main) {
    return QRect(0, 0, main.width() - sidebar_area(main).width(), main.height());
}

// Pixels of `colour` in `area` of the page stack (all of it when empty).
int pixels(const Window& main, QColor colour, QRect area = {}) {
    const QImage image = grab(main);
    return image.isNull()
               ? 0
               : count_colour(image, area.isNull() ? pages_area(image) : area, colour, 2);
}

// The bounding box of `colour` within `area`, or an empty rectangle.
QRect colour_box(const QImage& image, const QRect& area, QColor colour) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The profile's identity card, and the page below its figures, where only
// the sample customer has cards.
QRect identity_card(const QImage& page) {
    return QRect(0, 80, pages_area(page).width(), 150);
}
QRect below_figures(const QImage& page) {
    return QRect(0, 400, pages_area(page).width(), 600);
}

// The profile's message button: the primary ground at the identity card's
// left end.
QRect message_button(const QImage& profile) {
    return colour_box(profile, QRect(0, 80, pages_area(profile).width() / 3, 200), PRIMARY);
}

// The ticket page's status card, across the top of the page under its header.
QRect status_card(const QImage& page) {
    return QRect(0, 80, pages_area(page).width(), 65);
}

// The conversation header's left half, where the close button sits while
// the conversation is open (once closed it is the plain reopen button).
bool header_offers_close(const Window& main) {
    return pixels(main, CLOSE_BORDER, QRect(0, 20, 680, 50)) > 100;
}

// The server's record of a conversation, read with the test's own token.
QString server_status(MockService& server, const QString& token, qint64 id) {
    return server
        .call(QStringLiteral("messages"), token, {},
              {{QStringLiteral("conversation_id"), QString::number(id)}})
        .value(QStringLiteral("conversation"))
        .toObject()
        .value(QStringLiteral("status"))
        .toString();
}

// The conversation page is shown: its header's top border is a line of the
// primary colour across the page, which no other page draws.
bool shows_chat(const Window& main) {
    const QImage image = grab(main);
    return !image.isNull() &&
           count_colour(image, QRect(0, 0, pages_area(image).width(), 20), PRIMARY, 2) > 2000;
}

} // namespace

class ProfileTicketFlowTest : public QObject {
    Q_OBJECT

    MockService server_;

    // Clicks `at`, waits for a popup window of the run, then keys, and waits
    // for the popup to go.
    static bool through_menu(const Varzano& app, const Window& main, QPoint at,
                             const QStringList& keys) {
        const qsizetype before = app.windows().size();
        return focus(main) && click(main, at) &&
               wait_until([&] { return app.windows().size() > before; }, 10000) &&
               press_keys(keys) && wait_until([&] { return app.windows().size() == before; }, 5000);
    }

    // Opens the inbox's first row and waits for its conversation page.
    static bool open_first_conversation(const Window& main) {
        std::optional<QPoint> row;
        return wait_until([&] { return (row = first_inbox_row(grab(main), 120)).has_value(); },
                          10000) &&
               click(main, *row) && wait_until([&] { return shows_chat(main); }, 10000) &&
               settled(main);
    }

    // Waits for a page other than the conversation, at rest, and renders it.
    static bool shows_other_page(const Window& main, const QString& shot) {
        return wait_until([&] { return !shows_chat(main); }, 10000) && settled(main) &&
               !screenshot(shot, main).isEmpty();
    }

    // The profile's message button leads back to the conversation.
    static bool message_back(const Window& main, const QImage& profile) {
        const QRect message = message_button(profile);
        return message.width() > 40 && message.height() > 20 && click(main, message.center()) &&
               wait_until([&] { return shows_chat(main); }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_server(server_, ACCOUNT)); }
    void cleanupTestCase() { clear_stored_credential(); }

    void against_the_server() {
        Varzano app;
        QVERIFY(app.start(server_.client_environment()));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(sign_in(*login, ACCOUNT.email, ACCOUNT.password));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        const qint64 id = first_conversation(app);
        QVERIFY2(id > 0, app.report().constData());
        const QString token = own_token(server_, ACCOUNT);
        QVERIFY(!token.isEmpty());

        QVERIFY2(open_first_conversation(*main), app.report().constData());
        QVERIFY(header_offers_close(*main));
        const QImage chat = grab(*main);
        QVERIFY(!screenshot(QStringLiteral("pages_1_chat"), main).isEmpty());

        // The profile from the more menu's first entry.
        QVERIFY(through_menu(app, *main, MORE_BUTTON, {"Down", "Return"}));
        QVERIFY(shows_other_page(*main, QStringLiteral("pages_2_profile")));
        const QImage profile = grab(*main);
        QVERIFY(profile != chat);
        // The conversation's visitor, not the sample one: no verified mark
        // (the record has none) and nothing below the figures.
        QVERIFY(pixels(*main, SOFT_BLUE, identity_card(profile)) < 200);
        QVERIFY(pixels(*main, Qt::white, below_figures(profile)) < 1000);
        QVERIFY2(message_back(*main, profile), "no way back from the profile");

        // The ticket from its second entry: open, then closed from its menu.
        QVERIFY(through_menu(app, *main, MORE_BUTTON, {"Down", "Down", "Return"}));
        QVERIFY(shows_other_page(*main, QStringLiteral("pages_3_ticket")));
        const QRect status = status_card(grab(*main));
        QVERIFY(pixels(*main, GREEN_BADGE, status) > 300);

        const qsizetype mark = server_.output().size();
        QVERIFY(through_menu(app, *main, CHANGE_STATUS, {"Down", "Down", "Return"}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST close 200", 10000),
                 app.report().constData());
        QCOMPARE(server_status(server_, token, id), QStringLiteral("closed"));
        QVERIFY(wait_until(
            [&] {
                return pixels(*main, GREEN_BADGE, status) == 0 &&
                       pixels(*main, GRAY_BADGE, status) > 300;
            },
            5000));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("pages_4_ticket_closed"), main).isEmpty());

        // Back in the conversation its header says closed too.
        QVERIFY(click(*main, PAGE_BACK));
        QVERIFY(wait_until([&] { return shows_chat(*main); }, 10000));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("pages_5_chat_closed"), main).isEmpty());
        QVERIFY2(!header_offers_close(*main), "the conversation still shows its close button");
        app.stop();
    }

    // Without a server: the header's avatar opens the sample customer and
    // the more menu the sample ticket.
    void in_demo_mode() {
        Varzano app;
        QVERIFY(app.start(demo_environment()));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        QVERIFY2(open_first_conversation(*main), app.report().constData());

        QVERIFY(click(*main, HEADER_AVATAR));
        QVERIFY(shows_other_page(*main, QStringLiteral("pages_demo_1_profile")));
        const QImage profile = grab(*main);
        // The sample customer: the verified mark, and tags, history and a
        // note below the figures.
        QVERIFY(pixels(*main, SOFT_BLUE, identity_card(profile)) > 500);
        QVERIFY(pixels(*main, Qt::white, below_figures(profile)) > 100000);
        QVERIFY2(message_back(*main, profile), "no way back from the profile");

        QVERIFY(through_menu(app, *main, MORE_BUTTON, {"Down", "Down", "Return"}));
        QVERIFY(shows_other_page(*main, QStringLiteral("pages_demo_2_ticket")));
        QVERIFY(pixels(*main, GREEN_BADGE, status_card(profile)) > 300);
        QVERIFY(click(*main, PAGE_BACK));
        QVERIFY(wait_until([&] { return shows_chat(*main); }, 10000));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProfileTicketFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_profile_ticket_flow.moc"
