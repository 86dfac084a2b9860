// The inbox as the operator sees it, rendered offscreen into
// build/screenshots/inbox/: demo mode, every kind of row against the
// scripted server, the banner and an empty tab.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/conversation/conversation_drafts.h"
#include "app/data/demo/demo_data.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"
#include "app/utils/label_calendar.h"
#include "support/isolation.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Builds one conversation as the server would send it. The id picks the variants: odd and even ids
// get different phones and inboxes, and every third id another assignee. It also sets the time, so
// id 2 is ticket #C-10242, last written to on 2025-05-13 (15 - 2 % 3) at 09:12 (10 + 2). Ids must
// stay below 50 to keep the minutes valid.
QJsonObject row(int id, const QString& name, const QString& body, const QString& priority, int bot,
                int unread, bool online, const QString& channel) {
    return QJsonObject{{"id", id},
                       {"ticket_id", QStringLiteral("#C-%1").arg(10240 + id)},
                       {"channel", channel},
                       {"visitor_name", name},
                       {"visitor_online", online},
                       {"visitor_phone", id % 2 ? "+98 912 345 6789" : "+1 415 555 0132"},
                       {"last_body", body},
                       {"bot_active", bot},
                       {"assigned_name", id % 3 ? "Sara Ahmadi" : "مریم رضایی"},
                       {"inbox_title", id % 2 ? "Support FA" : "Website Chat"},
                       {"priority", priority},
                       {"last_message_at", QStringLiteral("2025-05-%1 09:%2:00")
                                               .arg(15 - id % 3, 2, 10, QChar('0'))
                                               .arg(10 + id, 2, 10, QChar('0'))},
                       {"unread", unread}};
}

// Every kind of row the inbox draws.
QJsonArray variety(const QString& origin) {
    QJsonObject pictured =
        row(1, "سارا کریمی", "سلام، مشکل پرداخت دارم", "high", 2, 2, true, "whatsapp");
    // The address lies on the scripted server itself, so the picture is fetched only if the test
    // also serves this same path there.
    pictured.insert("visitor_avatar", origin + "/avatars/1.png");
    QJsonObject labelled =
        row(2, "John Smith", "I haven't received my order yet.", "Medium", 1, 1, true, "web");
    labelled.insert("bot_label", "AI Bot");
    labelled.insert("visitor_avatar", origin + "/avatars/2.png");
    QJsonObject guest = row(3, "", "لطفاً راهنمایی کنید، ارور می‌دهد",
                            "LOW", 0, 0, false, "telegram");
    // The keys are taken out rather than emptied, so this row tests missing fields, while the
    // visitor's name is present but blank.
    guest.remove("visitor_phone");
    guest.remove("assigned_name");
    guest.remove("ticket_id");
    QJsonObject long_persian =
        row(4, "محمدحسین " + QString("عبدالرحیم‌زاده ").repeated(14),
            QString("سفارش من کی ارسال می‌شود؟ ").repeated(12), "none", 2,
            128, false, "email");
    QJsonObject long_english =
        row(5, QString("Alexandra Montgomery-Fitzgerald ").repeated(6),
            QString("Can I change the delivery address for order #4412? ").repeated(8), "urgent", 1,
            0, true, "instagram");
    // The tags and entities are part of the visitor's own text. The picture should show them as
    // typed, not as bold type or a script.
    QJsonObject markup =
        row(6, "<b>Reza</b> &amp; <i>Co</i>", "<script>alert(1)</script> سلام &lt;تست&gt;", "high",
            0, 5, false, "tgacc");
    QJsonObject mixed =
        row(7, "Maryam مریم", "Order ۱۲۳ هنوز نرسیده", "medium", 2, 0, true, "whatsapp");
    mixed.insert("time_label", "Yesterday");
    return QJsonArray{pictured, labelled, guest, long_persian, long_english, markup, mixed};
}

// Fixes "now" at 10:00 on 15 May 2025. The rows from row() are dated 13 to 15 May, so relative
// labels come out the same on whatever day the test runs.
ScriptedReply reply(const QJsonArray& rows) {
    return ScriptedReply::json(
        QJsonDocument(
            QJsonObject{{"ok", true}, {"conversations", rows}, {"now", "2025-05-15 10:00:00"}})
            .toJson(QJsonDocument::Compact));
}

// Members are destroyed in reverse order, so root goes first and takes the page, its child, with
// it while state, api and server still exist. Keep root declared after them; the page pointer owns
// nothing.
struct Window {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    QWidget root;
    ConversationsPage* page = nullptr;

    explicit Window(bool demo) {
        config.api_base_url = server.api_url();
        config.site_base_url = server.origin() + "/";
        config.demo_mode = demo;
        // Ten minutes is longer than a test runs. An automatic poll would add to the counted
        // requests and use up the scripted 503 before the banner step.
        config.conversation_poll_ms = 600000;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("token"));
        state.apply_login(DEMO_LOGIN_PAYLOAD());
        page = new ConversationsPage(*api, state, &root);
        hold_page(root, page);
    }
    // The body runs before any member is destroyed, so background tasks can finish while the
    // client and the server they use are still there.
    ~Window() {
        root.hide();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
    const ConversationListModel* model() const {
        return qobject_cast<const ConversationListModel*>(
            page->findChild<ConversationListView*>("conversationList")->model());
    }
    void show() {
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
    }
    // The order matters: replies must be in before pictures can be complete, and the layout must
    // be at rest before the window is drawn. An empty path from save_screenshot() means that
    // nothing was written.
    void save(const QString& name) {
        QTRY_VERIFY(active_task_count() == 0);
        QTRY_VERIFY(pictures_arrived() && layout_settled(root));
        const QString path = save_screenshot(root, "inbox/" + name);
        QVERIFY2(!path.isEmpty(), "screenshot not written");
        qInfo("%s", qPrintable(path));
    }
};

} // namespace

class ConversationsScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    void demo_mode() {
        Window w(true);
        // The total the window's unread reconciliation reads from the demo session.
        w.state.set_unread(int(safe_int(w.api->badge().value("unread"))));
        w.show();
        // The rows arrive after the window is shown, so the count is waited for; a shot taken at
        // once could show an empty list.
        QTRY_COMPARE(w.model()->rowCount(), 5);
        w.save("demo_all");
        // Two conversations with an unsent text of the operator's.
        ConversationDrafts drafts(false);
        // Drafts are keyed by conversation id, not by row. Row 0 gets an unsent reply and row 2 an
        // unsent note, with row 1 left plain between them.
        drafts.set(safe_int(w.model()->record(0).value("id")), {QStringLiteral("سلام"), "reply"});
        drafts.set(safe_int(w.model()->record(2).value("id")), {QStringLiteral("note"), "note"});
        w.page->show_drafts(drafts);
        QVERIFY(w.model()->content(0).draft && w.model()->content(2).draft);
        w.save("demo_drafts");
        QTest::mouseClick(w.page->findChild<QPushButton*>("tab_none"), Qt::LeftButton);
        QTRY_VERIFY(w.page->findChild<QLabel*>("emptyText")->isVisible());
        w.save("demo_empty_tab");
    }

    void every_kind_of_row() {
        Window w(false);
        w.server.serve_path("/avatars/1.png", [] {
            ScriptedReply r;
            r.body = portrait_png(QColor("#F97316"));
            r.content_type = "image/png";
            return r;
        }());
        w.server.serve_path("/avatars/2.png", [] {
            ScriptedReply r;
            r.body = portrait_png(QColor("#0EA5E9"));
            r.content_type = "image/png";
            return r;
        }());
        // The replies are handed out in turn: the load on showing takes the seven rows, and the
        // refresh() near the end takes the 503 that raises the banner.
        w.server.script(
            "conversations",
            std::vector{reply(variety(w.server.origin())),
                        ScriptedReply::json(
                            R"j({"ok": false, "error": "سرور موقتاً در دسترس نیست (503)"})j", 503)});
        w.show();
        QTRY_COMPARE(w.model()->rowCount(), 7);
        QTRY_COMPARE(w.server.requests().size(), size_t(3)); // the list and two pictures
        w.save("rows");
        // Times in the Solar Hijri calendar: ۰۹:۱۲, دیروز, ۲۳ اردیبهشت.
        set_label_calendar(LabelCalendar::Jalali);
        // The first row has id 1, so it is dated 14 May (15 - 1 % 3), the day before the scripted
        // "now". The label is wrapped in Unicode isolates, U+2068 and U+2069, which belong to the
        // expected text.
        QCOMPARE(w.model()->content(0).time, QStringLiteral("\u2068دیروز\u2069"));
        w.save("rows_jalali");
        // The calendar is set for the whole process, not for this window, so it goes back before
        // the banner is drawn.
        set_label_calendar(LabelCalendar::Gregorian);
        w.page->refresh();
        QTRY_VERIFY(w.page->findChild<QLabel*>("errorBanner")->isVisible());
        w.save("banner");
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(ConversationsScreenshots)
#include "test_conversations_screenshots.moc"
