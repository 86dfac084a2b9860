/*
 * Tests the contacts page as a whole widget, with sample data in demo mode and with replies from a
 * scripted or a development server, and tests its list model on its own. A Fixture holds the
 * server, the API client and the page; the page is made later by build(), so that a test can set
 * up the server's replies before anything is asked. Tests then type in the search box, choose a
 * channel or compare painted pixels, and read the result back through the list's model. On the way
 * out the page goes first and running background tasks are waited for, while the client and the
 * server still exist.
 */
#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/contacts/contact_list_model.h"
#include "app/pages/contacts/contact_row.h"
#include "app/pages/contacts/contacts_page.h"
#include "app/readers/workspace_contacts.h"
#include "app/styles/icon_fonts.h"
#include "support/dev_server.h"
#include "support/hostile_text.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Members are destroyed in reverse order, so the client goes before the server it talks to, and
// the isolated environment, built first, goes last.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<ContactsPage> page;
    std::unique_ptr<QSignalSpy> auth;

    // Without an address the client talks to the scripted server; the development server test
    // passes its own address instead.
    explicit Fixture(bool demo, const QString& api_url = {}) {
        config.api_base_url = api_url.isEmpty() ? server.api_url() : api_url;
        config.demo_mode = demo;
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
    }
    // Members outlive the destructor's body, so tasks still running after the page is gone can
    // finish against a living client and server. Without the wait, one could outlast both, or run
    // on into the next test.
    ~Fixture() {
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
    // Has to run before list(), search(), empty(), names(), box() and choose_filter(), which all
    // go through `page`. The spy is attached before a test shows the page, so a failure reported
    // on showing is not missed.
    void build() {
        page = std::make_unique<ContactsPage>(*api);
        check_models(page.get());
        page->resize(1100, 900);
        auth = std::make_unique<QSignalSpy>(page.get(), &ContactsPage::auth_failed);
    }
    QListView* list() const { return page->findChild<QListView*>("contactList"); }
    QLineEdit* search() const { return page->findChild<QLineEdit*>("contactSearch"); }
    QLabel* empty() const { return page->findChild<QLabel*>("contactsEmpty"); }
    // Reads the model the view shows, after search and filter, from top to bottom; the names are
    // the rows' default display text.
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < list()->model()->rowCount(); ++i) {
            out << list()->model()->index(i, 0).data().toString();
        }
        return out;
    }
    // Null while no box is open, which the tests use to check that nothing popped up.
    QMessageBox* box() const { return page->findChild<QMessageBox*>("messageBox"); }
    // Goes the way a user would: opens the menu and triggers the entry by its visible title. A
    // title that matches no entry triggers nothing and leaves the filter as it was. A failing
    // QVERIFY in here returns from this helper only, not from the test that called it.
    void choose_filter(const QString& title) {
        page->findChild<QToolButton*>("filterButton")->click();
        QMenu* menu = page->findChild<QMenu*>("filterMenu");
        QVERIFY(menu);
        for (QAction* a : menu->actions()) {
            if (a->text() == title) {
                a->trigger();
            }
        }
        // Triggering an action from code does not close its menu. Waiting until the menu is gone
        // keeps the next findChild() from returning this old one.
        menu->close();
        QTRY_VERIFY(!page->findChild<QMenu*>("filterMenu"));
    }
};

// Takes places counted from 1: demo_names({1, 4}) gives the names at indexes 0 and 3 of the sample
// list, in the order asked for.
QStringList demo_names(std::initializer_list<int> rows) {
    const QJsonArray contacts = CONTACTS();
    QStringList out;
    for (int row : rows) {
        out << contacts.at(row - 1).toObject().value("name").toString();
    }
    return out;
}

// The visitor id follows the conversation id, 1 giving 101 and 2 giving 102, so two conversations
// made here never share a visitor id. Rows that merge can do so only by what else they have in
// common, such as the phone.
QJsonObject conversation(int id, const QString& name, const QString& phone, const QString& at,
                         const QString& body, const QString& channel = "whatsapp") {
    return QJsonObject{{"id", id},
                       {"visitor_id", 100 + id},
                       {"visitor_name", name},
                       {"visitor_phone", phone},
                       {"last_message_at", at},
                       {"last_body", body},
                       {"channel", channel}};
}

// One page of the conversation list as the server sends it. `now` is fixed, so the reply is the
// same on every run, and `more` tells the page whether to ask for another.
QByteArray page_reply(const QJsonArray& list, bool more) {
    return QJsonDocument(QJsonObject{{"ok", true},
                                     {"conversations", list},
                                     {"now", "2025-05-15 12:00:00"},
                                     {"has_more", more}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class ContactsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before any page is built; the painting tests below compare colours, which depend on the
    // look being in place.
    void initTestCase() { use_application_look(); }

    // Expected rows are places in the sample list. The three channels divide it without overlap: 1
    // and 4, 2 and 5, and 3 make up all five.
    void search_and_filter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everything") << ""
                                    << "همه کانال‌ها" << demo_names({1, 2, 3, 4, 5});
        QTest::newRow("tag key, any case") << "refund"
                                           << "همه کانال‌ها" << demo_names({1, 2});
        QTest::newRow("digits of a phone") << "555"
                                           << "همه کانال‌ها" << demo_names({3, 5});
        // The query is in capitals to show that case is ignored inside the preview too.
        QTest::newRow("inside a preview") << "CRASHES"
                                          << "همه کانال‌ها" << demo_names({3});
        // Outer blanks are dropped for matching only; the test also checks that the search box
        // still holds them as typed.
        QTest::newRow("blanks around") << "  vip  "
                                       << "همه کانال‌ها" << demo_names({1, 5});
        QTest::newRow("blanks only") << "   "
                                     << "همه کانال‌ها" << demo_names({1, 2, 3, 4, 5});
        QTest::newRow("whatsapp") << ""
                                  << "واتساپ" << demo_names({1, 4});
        // Search and channel must both match: the channel alone gives rows 1 and 4, and the query
        // leaves row 4.
        QTest::newRow("whatsapp and a query") << "finance"
                                              << "واتساپ" << demo_names({4});
        QTest::newRow("e-mail") << ""
                                << "ایمیل" << demo_names({2, 5});
        QTest::newRow("site chat") << ""
                                   << "چت سایت" << demo_names({3});
        QTest::newRow("no match") << "zzz"
                                  << "همه کانال‌ها" << QStringList();
    }

    void search_and_filter() {
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        Fixture f(true);
        f.build();
        // Children of a window that is not shown report isVisible() as false, so the visibility
        // checks below need the page shown.
        f.page->show();
        // The query is set before the channel, so the result also shows that changing the filter
        // keeps the search.
        f.search()->setText(query);
        f.choose_filter(filter);
        QCOMPARE(f.names(), expected);
        QCOMPARE(f.search()->text(), query);
        // List and empty text take turns: exactly one of them is visible, depending on whether a
        // row matched.
        QCOMPARE(f.list()->isVisible(), !expected.isEmpty());
        QCOMPARE(f.empty()->isVisible(), expected.isEmpty());
        QCOMPARE(f.server.request_count(), 0);
    }

    // The filter menu marks the current channel; the no-match text stands
    // 60 px below the search box's 12 px gap.
    void filter_menu_and_empty_text() {
        Fixture f(true);
        f.build();
        f.page->show();
        f.choose_filter(QStringLiteral("ایمیل"));
        // Opens the menu a second time. choose_filter() has waited for the first one to go, so the
        // menu found next is the new one.
        f.page->findChild<QToolButton*>("filterButton")->click();
        QMenu* menu = f.page->findChild<QMenu*>("filterMenu");
        // All checked entries are collected, so a second mark left on the former channel would
        // fail as well as a missing one.
        QStringList checked;
        for (QAction* a : menu->actions()) {
            QVERIFY(a->isCheckable());
            if (a->isChecked()) {
                checked << a->text();
            }
        }
        QCOMPARE(checked, QStringList{"ایمیل"});
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        menu->close();

        f.search()->setText(QStringLiteral("nobody"));
        QTRY_VERIFY(f.empty()->isVisible());
        QCOMPARE(f.empty()->text(),
                 QStringLiteral("مشتری‌ای با این جستجو پیدا نشد."));
        // bottom() is the last pixel row inside the search box, hence the extra 1: a box ending at
        // row 99 and a text starting at row 172 are 172 - 99 - 1 = 72 px apart. The check allows 8
        // px more.
        const int gap =
            f.empty()->mapTo(f.page.get(), QPoint(0, 0)).y() - f.search()->geometry().bottom() - 1;
        QVERIFY2(gap >= 72 && gap <= 80, qPrintable(QString::number(gap)));
    }

    void rows_lead_nowhere_and_the_add_button_explains() {
        Fixture f(true);
        f.build();
        f.page->show();
        // Waits until the window is really on screen, so the click and the key meet a list that is
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        const QRect first = f.list()->visualRect(f.list()->model()->index(0, 0));
        // Neither a click nor Return on a row may open anything: the same rows stay and no box
        // appears.
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, first.center());
        QTest::keyClick(f.list(), Qt::Key_Return);
        QCOMPARE(f.names(), demo_names({1, 2, 3, 4, 5}));
        QVERIFY(!f.box());

        f.page->findChild<QPushButton*>("addContactButton")->click();
        QTRY_VERIFY(f.box());
        QCOMPARE(f.box()->windowTitle(), QStringLiteral("افزودن مخاطب"));
        QVERIFY(
            shown_text(f.box()->text()).startsWith(QStringLiteral("API فعلی امکان ایجاد مخاطب")));
        f.box()->button(QMessageBox::Ok)->click();

        f.page->findChild<QToolButton*>("searchButton")->click();
        QTRY_VERIFY(f.search()->hasFocus());
    }

    // A row is drawn as the kit draws a card: white inside a border, the
    // avatar at the right, the time at the left.
    void rows_are_painted_right_to_left() {
        Fixture f(true);
        f.build();
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        const QImage image = f.list()->viewport()->grab().toImage();
        const QRect first = f.list()->visualRect(f.list()->model()->index(0, 0));
        // An item is taller than its card by the spacing to the next one. The card's middle is
        // therefore HEIGHT / 2 from the top, not the middle of the item's rectangle.
        QCOMPARE(first.height(), ContactRow::HEIGHT + ContactRow::SPACING);
        const int y = first.top() + ContactRow::HEIGHT / 2;
        QCOMPARE(image.pixelColor(first.left(), y), QColor(0xE5, 0xEA, 0xF2));
        // The avatar's coloured circle at the right end, ink of the time at the left.
        const QColor avatar =
            image.pixelColor(first.right() - ContactRow::RIGHT_MARGIN - 14 - 23, y);
        // Only "not white" is asked for, so the test does not depend on which colour an avatar
        // gets.
        QVERIFY2(avatar != QColor(Qt::white), qPrintable(avatar.name()));
        int ink = 0;
        // Scans 70 columns by 17 rows, 1190 pixels around the card's middle line, and counts the
        // darker ones. More than ten is enough to show that something is written there, without
        // tying the test to a font.
        for (int x = first.left() + 14; x < first.left() + 84; ++x) {
            for (int dy = -8; dy <= 8; ++dy) {
                ink += image.pixelColor(x, y + dy).lightness() < 200;
            }
        }
        QVERIFY(ink > 10);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("contacts/demo")).isEmpty());
    }

    // Marks stacked far above and below a line are cut at the line's box:
    // the render differs from one of the bare letters only inside the
    // row's text boxes and its avatar, never in the rows around it.
    void stacked_marks_keep_to_their_row() {
        Fixture f(true);
        f.build();
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // The page's own model is filled directly, past the search and the loading, so that both
        // renders differ in nothing but the marks.
        auto* model = f.page->findChild<ContactListModel*>();
        QVERIFY(model);
        QList<QJsonObject> rows;
        for (const QJsonValue& row : CONTACTS()) {
            rows << row.toObject();
        }
        // Rewrites only the third row, so the rows above and below it serve as witnesses for
        // anything drawn too far. The lambda changes the captured list, and a later call replaces
        // the earlier texts. With 0 marks it gives the bare letters.
        const auto render = [&](int marks) -> QImage {
            QJsonObject& middle = rows[2];
            middle.insert("name", stacked_marks("Z", marks));
            middle.insert("phone", stacked_marks("+1", marks));
            // The preview gets two kinds of load: the helper's stacked marks, and one Arabic
            // letter followed by the same combining mark `marks` times.
            middle.insert("preview", stacked_marks(QStringLiteral("سلام"), marks) + " " +
                                         QString(QChar(0x0628)) + QString(marks, QChar(0x0651)));
            middle.insert("time", stacked_marks("9", marks));
            model->set_contacts(rows);
            return f.list()->viewport()->grab().toImage();
        };
        const QImage bare = render(0);
        const QImage hostile = render(60);
        // Comparing pixel by pixel makes sense only for images of one size, so this comes before
        // the loops.
        QCOMPARE(hostile.size(), bare.size());
        const QModelIndex index = f.list()->model()->index(2, 0);
        const QRect row = f.list()->visualRect(index);
        // The cast is not checked at run time: it relies on the list's delegate being a
        // ContactRow, and has to change along with it.
        auto* delegate = static_cast<ContactRow*>(f.list()->itemDelegate());
        // The boxes are computed from the record now in the model, the one with 60 marks, and so
        // belong to the second image.
        const ContactRow::Layout l =
            delegate->layout(row, index.data(ContactListModel::RecordRole).toJsonObject());
        const qreal ratio = hostile.devicePixelRatio();
        // Image pixels are device pixels, while the boxes are in the widget's logical ones. At a
        // ratio of 2, pixel 301 belongs to logical pixel 150.
        const auto in = [ratio](const QRect& box, int x, int y) {
            return box.contains(QPoint(int(x / ratio), int(y / ratio)));
        };
        int changed_inside = 0;
        for (int y = 0; y < hostile.height(); ++y) {
            for (int x = 0; x < hostile.width(); ++x) {
                if (hostile.pixel(x, y) == bare.pixel(x, y)) {
                    continue;
                }
                const bool allowed = in(l.name, x, y) || in(l.phone, x, y) || in(l.preview, x, y) ||
                                     in(l.time, x, y) || in(l.avatar, x, y);
                QVERIFY2(
                    allowed,
                    qPrintable(QString("drawn at %1,%2, outside the row's boxes").arg(x).arg(y)));
                ++changed_inside;
            }
        }
        // Guards against an empty success: if the marks changed nothing at all, the loops above
        // would have passed without testing anything.
        QVERIFY(changed_inside > 0);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("contacts/stacked_marks")).isEmpty());
    }

    // One row per visitor: the same phone in another conversation is the
    // same visitor, shown with its latest conversation; pages are read
    // until the server says there are no more.
    void live_rows_are_the_workspaces_visitors() {
        Fixture f(false);
        QJsonArray first;
        // Fills the first page to its full size with older conversations whose phones all differ,
        // so none of them merge.
        for (int i = 0; i < ContactsPage::PER_PAGE; ++i) {
            first.append(conversation(1000 + i, QStringLiteral("Guest %1").arg(i),
                                      QStringLiteral("+1 206 555 %1").arg(1000 + i),
                                      "2025-05-10 08:00:00", "older"));
        }
        // Replaces one guest, so the page stays full. This is the older half of the pair that has
        // to merge with the first conversation of the second page.
        first.replace(0, conversation(1, "زهرا نوری", "+98 912 604 3318", "2025-05-14 09:00:00",
                                      "سفارش قبلی", "email"));
        // The phone has the same digits as the one above with hyphens for blanks, so the match
        // must not depend on how it is written. The two nameless visitors have no phone at all.
        const QJsonArray second{
            conversation(2, "Zahra N.", "+98-912-604-3318", "2025-05-15 11:30:00", "جدیدترین پیام"),
            conversation(3, "", "", "2025-05-15 11:00:00", "anonymous one", "web"),
            conversation(4, "", "", "2025-05-15 10:00:00", "anonymous two", "web"),
        };
        // Answers the conversation list only; nullopt for any other action means this handler has
        // no reply of its own. Page 1 announces more and every other page does not, so the reading
        // has to end after the second.
        f.server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
            if (r.action() != QLatin1String("conversations")) {
                return std::nullopt;
            }
            return ScriptedReply::json(r.query_value("page") == QLatin1String("1")
                                           ? page_reply(first, true)
                                           : page_reply(second, false));
        });
        f.build();
        f.page->show();
        // The first page gives PER_PAGE visitors. Of the second page's three conversations one
        // belongs to a visitor already there, which leaves 2 more.
        QTRY_COMPARE(f.list()->model()->rowCount(), ContactsPage::PER_PAGE + 2);
        const std::vector<RecordedRequest> sent = f.server.requests_for("conversations");
        QCOMPARE(sent.size(), size_t(2));
        // Pages count from 1, so the first request, at index 0, asks for page "1".
        for (size_t i = 0; i < sent.size(); ++i) {
            QCOMPARE(sent[i].query_value("status"), QStringLiteral("all"));
            QCOMPARE(sent[i].query_value("page"), QString::number(i + 1));
            QCOMPARE(sent[i].query_value("per_page"), QString::number(ContactsPage::PER_PAGE));
        }
        // The merged row stands first and takes name, preview, channel and time from the newer
        // conversation, nothing from the older e-mail one.
        const QJsonObject zahra =
            f.list()->model()->index(0, 0).data(ContactListModel::RecordRole).toJsonObject();
        QCOMPARE(zahra.value("name").toString(), QStringLiteral("Zahra N."));
        QCOMPARE(zahra.value("preview").toString(), QStringLiteral("جدیدترین پیام"));
        QCOMPARE(zahra.value("channel").toString(), QStringLiteral("whatsapp"));
        QCOMPARE(zahra.value("time").toString(), QStringLiteral("11:30"));
        QCOMPARE(zahra.value("tags").toArray(), QJsonArray());
        // Empty phones must not count as equal, or these two would become one. They came with the
        // second page but stand before the first page's guests, as their messages are newer.
        QCOMPARE(f.names().at(1), QString()); // the guests stay two rows
        QCOMPARE(f.names().at(2), QString());
        // The search reads the visitors, not the samples.
        f.search()->setText(QStringLiteral("anonymous"));
        QCOMPARE(f.list()->model()->rowCount(), 2);
        f.search()->setText(QStringLiteral("Olivia"));
        QCOMPARE(f.list()->model()->rowCount(), 0);
        QVERIFY(f.empty()->isVisible());
    }

    // Both replies are refusals with a message; only the first, status 401 with a token error, may
    // end in the auth_failed signal.
    void live_failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("auth");
        QTest::newRow("authentication")
            << 401 << QByteArray(R"({"ok":false,"error":"نشست منقضی شد","code":"invalid_token"})")
            << true;
        QTest::newRow("server error")
            << 503 << QByteArray(R"({"ok":false,"error":"سرویس در دسترس نیست","code":"down"})")
            << false;
    }

    void live_failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, auth);
        // Declared before the fixture and so destroyed after it: output is captured until the page
        // has been torn down.
        StdoutCapture quiet;
        Fixture f(false);
        // The reply is scripted before the page exists, so its very first request already meets
        // the failure.
        f.server.script("conversations", ScriptedReply::json(body, status));
        f.build();
        f.page->show();
        if (auth) {
            // The signal carries the server's own message as its first argument.
            QTRY_COMPARE(f.auth->count(), 1);
            QCOMPARE(f.auth->first().first().toString(), QStringLiteral("نشست منقضی شد"));
        } else {
            // Any other failure stays on the page: the server's message takes the place of the
            // empty text, and no signal is sent.
            QTRY_VERIFY(f.empty()->isVisible());
            QCOMPARE(shown_text(f.empty()->text()), QStringLiteral("سرویس در دسترس نیست"));
            QCOMPARE(f.auth->count(), 0);
        }
        QVERIFY(!f.list()->isVisible());
    }

    // A reload updates rows in place: no reset, and rows that stay keep
    // their place in the model.
    // A row reads as it shows: a nameless visitor by the name the row gives
    // one, then phone, preview and time as far as they are there.
    void rows_have_accessible_text_data() {
        QTest::addColumn<QJsonObject>("contact");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("all there") << QJsonObject{{"name", "Sara"},
                                                  {"phone", "+98 912"},
                                                  {"preview", "سلام"},
                                                  {"time", "10:20"}}
                                   << "Sara، +98 912، سلام، 10:20";
        // An empty name is spoken as a general word for a customer, and the missing preview and
        // time leave no stray separators behind.
        QTest::newRow("nameless") << QJsonObject{{"name", ""}, {"phone", "+98 912"}}
                                  << "مشتری، +98 912";
        QTest::newRow("markup stays text") << QJsonObject{{"name", "<b>Ali</b>"}} << "<b>Ali</b>";
    }
    void rows_have_accessible_text() {
        QFETCH(QJsonObject, contact);
        QFETCH(QString, spoken);
        // The model is tested alone here, without page, view or server.
        ContactListModel model;
        model.set_contacts({contact});
        QCOMPARE(shown_text(model.index(0).data(Qt::AccessibleTextRole).toString()), spoken);
    }

    void reload_diffs_by_visitor() {
        ContactListModel model;
        check_model(&model);
        // The spies are attached before the first filling, so the counts below cover both calls:
        // even an empty model has to be filled without a reset.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        auto row = [](const char* key, const char* preview) {
            return QJsonObject{{"key", key}, {"name", key}, {"preview", preview}};
        };
        model.set_contacts({row("a", "1"), row("b", "1"), row("c", "1")});
        // From a, b, c to c, a, d: b is removed, c moves to the top, d is inserted. Only c has new
        // content, its preview going from "1" to "2", which makes one move and one change.
        model.set_contacts({row("c", "2"), row("a", "1"), row("d", "1")});
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(changed.count(), 1);
        QStringList keys;
        for (int i = 0; i < model.rowCount(); ++i) {
            keys << model.contact(i).value("key").toString();
        }
        QCOMPARE(keys, (QStringList{"c", "a", "d"}));
        QCOMPARE(model.contact(0).value("preview").toString(), QStringLiteral("2"));
    }

    // After any reload the model holds the new list as given, whatever
    // keys repeat or are missing (a row without a key is keyed by its place).
    void reload_holds_the_list_as_given_data() {
        QTest::addColumn<QList<QJsonObject>>("before");
        QTest::addColumn<QList<QJsonObject>>("after");
        // An empty key leaves the field out altogether instead of storing an empty string, which
        // is how a row without a key is made.
        auto row = [](const char* key, const char* name) {
            QJsonObject contact{{"name", name}};
            if (*key != '\0') {
                contact.insert("key", key);
            }
            return contact;
        };
        // Two rows share a key and one remains: the surplus one has to go, and the one kept has to
        // show the new name "4".
        QTest::newRow("a key twice, then once")
            << QList{row("a", "1"), row("a", "2"), row("b", "3")}
            << QList{row("a", "4"), row("b", "3")};
        QTest::newRow("a key once, then twice")
            << QList{row("a", "1"), row("b", "2")}
            << QList{row("a", "1"), row("a", "3"), row("b", "2")};
        QTest::newRow("a repeated key moves down")
            << QList{row("a", "1"), row("a", "2"), row("b", "3"), row("c", "4")}
            << QList{row("b", "3"), row("c", "4"), row("a", "1")};
        // The keyless rows stand at places 0 and 2 before, and at 1, 2 and 3 after. Only place 2
        // is in both lists, and its row "3" is the same each time.
        QTest::newRow("rows without a key around keyed ones")
            << QList{row("", "1"), row("b", "2"), row("", "3")}
            << QList{row("b", "2"), row("", "4"), row("", "3"), row("", "5")};
    }

    void reload_holds_the_list_as_given() {
        QFETCH(QList<QJsonObject>, before);
        QFETCH(QList<QJsonObject>, after);
        ContactListModel model;
        // The check is attached before both loads, so it watches the steps from the old list to
        // the new one and not just the outcome.
        check_model(&model);
        model.set_contacts(before);
        model.set_contacts(after);
        QList<QJsonObject> held;
        for (int i = 0; i < model.rowCount(); ++i) {
            held << model.contact(i);
        }
        // Compares whole records in order, so a row in the wrong place, a lost duplicate or a
        // stale field would all fail.
        QCOMPARE(held, after);
    }

    void against_the_development_server() {
        DevServer dev;
        // Without a development server the test is skipped with the reason, not failed.
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url());
        f.config.site_base_url = dev.site_url();
        // A real login replaces the fixture's made-up token before the page is built.
        f.api->set_token(
            f.api->login(DevServer::email(), DevServer::password()).value("token").toString());
        QList<QJsonObject> all;
        // Reads the list on its own, at most 4 pages of 50, to know how many visitors to expect.
        // It stops early when the server has no more.
        for (int page = 1; page <= 4; ++page) {
            const QJsonObject reply =
                f.api->conversations("all", "all", "all", std::nullopt, std::nullopt, page, 50);
            for (const QJsonValue& v : reply.value("conversations").toArray()) {
                all << v.toObject();
            }
            if (!reply.value("has_more").toBool()) {
                break;
            }
        }
        // The expected number comes from the application's own reader, so this part checks that
        // the page reads and shows everything, not how visitors are merged.
        const int visitors = int(contacts_from_conversations(all, std::nullopt).size());
        // Makes sure the server holds enough data for the comparison to mean something.
        QVERIFY(visitors > 40);
        f.build();
        f.page->show();
        QTRY_COMPARE_WITH_TIMEOUT(f.list()->model()->rowCount(), visitors, 10000);
        // None of the sample contacts may turn up among live ones.
        for (const QString& name : demo_names({1, 2, 3, 4, 5})) {
            QVERIFY(!f.names().contains(name));
        }
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("contacts/live")).isEmpty());
        f.choose_filter(QStringLiteral("واتساپ"));
        // Some rows but not all: the filter neither empties the list nor lets everything through.
        QVERIFY(f.list()->model()->rowCount() > 0);
        QVERIFY(f.list()->model()->rowCount() < visitors);
        // Shown again, the page asks again and keeps its filter.
        f.page->hide();
        f.page->show();
        // The second reading has to be over before counting; a filter lost on reloading would
        // bring the row count back to all visitors.
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 10000);
        QVERIFY(f.list()->model()->rowCount() < visitors);
        QCOMPARE(f.auth->count(), 0);
    }
};

QTEST_MAIN(ContactsPageTest)
#include "test_contacts_page.moc"
