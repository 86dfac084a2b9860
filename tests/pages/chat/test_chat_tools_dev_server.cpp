// The chat page's tools against the development server (the built program
// on a free port): the real client signs in, then the header's actions, the AI
// panel, a file and a recorded voice message go to the server and back.
// Each step leaves a render under build/screenshots/chat/.

#include "app/api/mobile_api_client.h"
#include "app/media/voice_format.h"
#include "app/pages/chat/ai_assistant_panel.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/message_composer.h"
#include "app/utils/text_direction.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "media/voice_files.h"
#include "support/application_look.h"
#include "support/dev_server.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <httplib.h>

using namespace chat_tools;

namespace {

// A signed-in chat page on top of a server of its own. Members are destroyed in reverse order, so
// the page goes before the conversation it shows, that before the client it calls through, and the
// server after all three. Keep the declarations in this order. The helpers look at two sides: some
// read the page's widgets and model, others ask the server directly, so a test can check that both
// agree.
struct DevServerChat {
    IsolatedEnvironment env;
    DevServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<OpenConversation> conversation;
    std::unique_ptr<ChatPage> page;

    explicit DevServerChat(const QStringList& server_args = {}) {
        // The look of a real start, right-to-left menus included.
        static const bool look = !apply_application_look(*qApp).isEmpty();
        // The look is kept in a static, so it is applied once per process however many tests build
        // this struct; the value itself isn't needed.
        Q_UNUSED(look);
        // A check macro could only return from the constructor and leave the pointers below empty
        // for the test to use, so a failed start ends the whole process.
        if (!server.start(server_args)) {
            qFatal("%s", qPrintable(server.error()));
        }
        // The addresses are read after start(), because the port is chosen when the server comes
        // up.
        config.api_base_url = server.api_url();
        config.site_base_url = server.site_url();
        config.request_timeout_seconds = 20;
        // Ten minutes between polls, longer than a test should take, so changes seen on the page
        // come from the test's own steps and not from a poll.
        config.message_poll_ms = 600000;
        api = std::make_unique<MobileApiClient>(config);
        // Signing in comes before the conversation and the page are built, so their requests go
        // out through a signed-in client.
        api->login(DevServer::email(), DevServer::password());
        conversation = std::make_unique<OpenConversation>(*api);
        page = std::make_unique<ChatPage>(*conversation);
        page->resize(1280, 820);
        page->show();
    }

    // Asks the server anew on each call. A reply without the array gives an empty one, and
    // at(0).toObject() on that gives an empty record instead of a crash.
    QJsonArray conversations(const QString& status = QStringLiteral("open")) {
        return api->conversations(status, "all", "all", std::nullopt, std::nullopt, 1, 50)
            .value("conversations")
            .toArray();
    }
    // The server's own view of a conversation's state.
    QJsonObject server_state(qint64 id) {
        return api->messages(id).value("conversation").toObject();
    }
    // Returns once the messages are loaded and the member list has arrived, which the assign test
    // reads right afterwards. A timeout marks the test as failed but returns only from this
    // helper.
    void open(const QJsonObject& record) {
        conversation->open(record);
        QTRY_VERIFY_WITH_TIMEOUT(!conversation->loading_messages(), 10000);
        QTRY_VERIFY(conversation->members_loaded_once());
    }
    // Reads the visible text of a button or a label; the name must belong to one of the two. They
    // are tried separately because their common base QWidget has no text().
    QString text(const char* name) const {
        auto* widget = page->findChild<QWidget*>(name);
        if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
            return shown_text(b->text());
        }
        return shown_text(qobject_cast<QLabel*>(widget)->text());
    }
    // Clicks the button and waits for the menu to show, as it may appear only after the click has
    // returned. The result is null when the wait runs out, so callers check it before use.
    QMenu* open_menu(const char* button, const QString& menu_name) {
        page->findChild<QAbstractButton*>(button)->click();
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (menu = shown_menu(page.get(), menu_name)) != nullptr; });
        return menu;
    }
    // The leading "::" is needed: inside the struct the plain name would find this method and hide
    // the free function.
    MessageComposer* composer() const { return ::composer(*page); }
    int rows() const { return conversation->messages().rowCount(); }
    // Needs at least one message, since an empty model would be asked for row -1.
    QJsonObject last_record() const { return conversation->messages().record(rows() - 1); }

    // Removing the path leaves scheme, host and port, the form httplib::Client takes. Each call
    // makes a new client, so no connection is shared between requests.
    httplib::Client http() const {
        return httplib::Client(
            QUrl(server.site_url()).adjusted(QUrl::RemovePath).toString().toStdString());
    }
    // The bytes the server keeps for an uploaded message.
    QByteArray stored(const QJsonObject& message) {
        // Only the path of the attachment's URL is used, and the request goes to this test's
        // server. It stays percent-encoded, so a space in a file name remains "%20" in the request
        // line.
        const QString path =
            QUrl(message.value("attachment_url").toString()).path(QUrl::FullyEncoded);
        const auto r = http().Get(path.toStdString());
        // A failed connection and any status but 200 both come back as empty bytes, which can't
        // equal the non-empty files compared here.
        return r && r->status == 200 ? QByteArray::fromStdString(r->body) : QByteArray();
    }
    // Faults of the server's control endpoint ({"status": {"ai_summarize": 503}}).
    bool control(const QByteArray& json) {
        const auto r = http().Post("/__control", json.toStdString(), "application/json");
        return r && r->status == 200;
    }
};

} // namespace

// Each test starts its own server, so a closed conversation, a new assignee or a fault switched on
// in one doesn't reach the next.
class ChatToolsDevServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void close_assign_priority_and_reopen() {
        DevServerChat d;
        const QJsonObject conversation = d.conversations().at(0).toObject();
        const qint64 id = conversation.value("id").toInteger();
        d.open(conversation);

        QMenu* menu = d.open_menu("moreButton", "moreMenu");
        QVERIFY(menu);
        QVERIFY(!save_with_popup(*d.page, menu, "chat/menu_more").isEmpty());
        menu->close();

        // One button both closes and reopens. Its new caption is waited for first, and only then
        // is the server asked, so the state read there is the one after the change.
        d.page->findChild<QPushButton*>("statusButton")->click();
        QTRY_COMPARE(d.text("statusButton"), "بازگشایی گفتگو");
        QCOMPARE(d.text("statusBadge"), "بسته");
        QCOMPARE(d.server_state(id).value("status").toString(), "closed");

        menu = d.open_menu("assignButton", "assignMenu");
        QVERIFY(menu);
        QVERIFY(!save_with_popup(*d.page, menu, "chat/menu_assign").isEmpty());
        // The current assignee is left out below, because choosing the same member again would
        // change nothing to check. An unassigned conversation gives 0 here.
        const qint64 current = d.conversation->record().value("assigned_user_id").toInteger();
        QString pick;
        qint64 pick_id = 0;
        for (const QJsonObject& m : d.conversation->members()) {
            // Ids of 0 or less are passed over as well. With 3 assigned and members 0, 3 and 5,
            // the choice falls on 5.
            if (m.value("id").toInteger() != current && m.value("id").toInteger() > 0) {
                pick_id = m.value("id").toInteger();
                pick = m.value("name").toString().trimmed();
                break;
            }
        }
        QVERIFY(pick_id > 0);
        QAction* entry = nullptr;
        for (QAction* a : menu->actions()) {
            // Entries are matched by their beginning, four spaces and the name, so anything that
            // follows the name in the entry doesn't matter.
            if (shown_entry(a).startsWith("    " + pick)) {
                entry = a;
            }
        }
        QVERIFY(entry);
        // The full entry text is passed on, since the name alone is not what the menu shows.
        QVERIFY(choose(menu, shown_entry(entry)));
        QTRY_COMPARE(d.text("assigneeLabel"), "مسئول: " + pick);
        QCOMPARE(d.server_state(id).value("assigned_user_id").toInteger(), pick_id);

        menu = d.open_menu("priorityButton", "priorityMenu");
        QVERIFY(menu);
        QVERIFY(!save_with_popup(*d.page, menu, "chat/menu_priority").isEmpty());
        // High priority is expected to be the first entry; the caption, the button's variant and
        // the server's value below confirm it.
        const QString high = entries(menu).at(0);
        QVERIFY(choose(menu, high));
        QTRY_COMPARE(d.text("priorityButton"), "اولویت: زیاد");
        QCOMPARE(d.page->findChild<QPushButton*>("priorityButton")->property("variant").toString(),
                 "dangerOutline");
        QCOMPARE(d.server_state(id).value("priority").toString(), "high");

        // The second press on the same button must undo the first, on the page and on the server.
        d.page->findChild<QPushButton*>("statusButton")->click();
        QTRY_COMPARE(d.text("statusButton"), "بستن");
        QCOMPARE(d.server_state(id).value("status").toString(), "open");

        d.composer()->set_text("draft");
        menu = d.open_menu("cannedMore", "cannedMenu");
        QVERIFY(menu);
        QVERIFY(!entries(menu).isEmpty());
        QVERIFY(!save_with_popup(*d.page, menu, "chat/menu_canned").isEmpty());
        menu->close();
    }

    // Persian and English results, and one side failing beside the other.
    void ai_panel() {
        DevServerChat d;
        QJsonObject persian;
        QJsonObject english;
        // Asks for a suggestion for the open conversations directly through the client and sorts
        // them by the script of the answer. The reference picks the variable to fill, and the
        // isEmpty() check keeps the first conversation found for each language.
        for (const QJsonValue& row : d.conversations()) {
            const QString text =
                d.api->ai_suggest(row.toObject().value("id").toInteger()).value("text").toString();
            QJsonObject& slot = contains_rtl(text) ? persian : english;
            if (slot.isEmpty()) {
                slot = row.toObject();
            }
        }
        QVERIFY(!persian.isEmpty() && !english.isEmpty());
        // The labels are looked up once, before the panel is shown, and the same pointers are used
        // for all three conversations below.
        auto* summary = d.page->findChild<QLabel*>("aiSummaryText");
        auto* suggestion = d.page->findChild<QLabel*>("aiSuggestionText");

        d.open(persian);
        QMenu* menu = d.open_menu("moreButton", "moreMenu");
        QVERIFY(choose(menu, "نمایش دستیار هوش مصنوعی"));
        QVERIFY(d.page->findChild<AIAssistantPanel*>()->isVisible());
        // Both texts begin with "در حال" while a request is running, so the wait ends when that
        // beginning is gone. The two requests finish on their own, hence a wait for each.
        QTRY_VERIFY(!shown_text(suggestion->text()).startsWith("در حال"));
        QTRY_VERIFY(!shown_text(summary->text()).startsWith("در حال"));
        QCOMPARE(suggestion->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(summary->layoutDirection(), Qt::RightToLeft);
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/ai_panel_persian").isEmpty());

        d.open(english);
        // The panel is still open from the Persian conversation, so the change of direction is the
        // sign that the English suggestion has replaced the old one.
        QTRY_COMPARE(suggestion->layoutDirection(), Qt::LeftToRight);
        QVERIFY(!contains_rtl(suggestion->text()));
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/ai_panel_english").isEmpty());

        // The fault is switched on before the conversation is opened, so that the summary request
        // of this opening meets it. Suggestions are left working.
        QVERIFY(d.control(R"({"status":{"ai_summarize":503}})"));
        d.open(persian);
        QTRY_COMPARE(shown_text(summary->text()), "دریافت خلاصه ناموفق بود.");
        // The suggestion must have finished first; its progress text doesn't contain the failure
        // word either and would pass the next check too early.
        QTRY_VERIFY(!shown_text(suggestion->text()).startsWith("در حال"));
        QVERIFY(!shown_text(suggestion->text()).contains("ناموفق"));
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/ai_panel_summary_failed").isEmpty());
    }

    // A picture, a PDF and a voice message go up and come back as the
    // server keeps them; the voice message is AAC in MP4 with its index first.
    void attachments_and_a_voice_message() {
        if (QMediaDevices::defaultAudioInput().isNull() ||
            QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            QSKIP("needs an audio input and ffmpeg (scripts/test.sh provides both)");
        }
        DevServerChat d;
        const QJsonObject conversation = d.conversations().at(1).toObject();
        d.open(conversation);
        // Taken before any upload, so the picture, the PDF and the voice message bring the count
        // to before + 3 at the end.
        const int before = d.rows();

        // The space in the name is part of the test: it has to survive the upload and the request
        // for the stored file.
        const QString picture = d.env.path("receipt photo.png");
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor("#2563EB"));
        QVERIFY(image.save(picture));
        const QString pdf = d.env.path("Invoice_10248.pdf");
        QVERIFY(voice_files::write_file(pdf, "%PDF-1.4\n% a small test file\n%%EOF\n"));
        for (const QString& path : {picture, pdf}) {
            d.page->findChild<QAbstractButton*>("attachButton")->click();
            QFileDialog* dialog = nullptr;
            // Being found isn't enough: a chooser left from the first round may still exist as a
            // child of the page, so it must be visible too.
            QVERIFY(QTest::qWaitFor([&] {
                return (dialog = d.page->findChild<QFileDialog*>("fileChooser")) &&
                       dialog->isVisible();
            }));
            dialog->selectFile(path);
            // QFileDialog declares accept() as protected, while in QDialog it is public. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
            // The count is read right after accept(), so the wait is for the row that the event
            // loop adds later.
            const int expected = d.rows() + 1;
            QTRY_COMPARE_WITH_TIMEOUT(d.rows(), expected, 10000);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The comparison is byte for byte, so an upload that was cut short or altered on the
            // way fails here.
            QCOMPARE(d.stored(d.last_record()), file.readAll());
        }
        // The files went up in the order of the list, so the picture is the row before the last
        // and the PDF the last.
        QCOMPARE(
            d.conversation->messages().record(d.rows() - 2).value("attachment_kind").toString(),
            "image");
        QCOMPARE(d.last_record().value("attachment_kind").toString(), "pdf");

        d.page->findChild<QAbstractButton*>("micButton")->click();
        // The lambda is called again on each try and lists the folder afresh. It wants exactly one
        // raw recording larger than 2 × 88200 = 176400 bytes, after which the clock is expected to
        // read 00:02.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList raw = QDir(voice_folder()).entryList({"*.pcm"}, QDir::Files);
                return raw.size() == 1 &&
                       QFileInfo(QDir(voice_folder()).filePath(raw[0])).size() > 2 * 88200;
            }(),
            10000);
        QTRY_COMPARE(d.page->findChild<QLabel*>("recordTime")->text(), "00:02");
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/recording_bar").isEmpty());
        // The path is noted while the recording is still running, because the raw file is gone
        // once it has been converted.
        const QString raw =
            QDir(voice_folder()).filePath(QDir(voice_folder()).entryList({"*.pcm"}).at(0));
        d.page->findChild<QAbstractButton*>("sendButton")->click();
        // Stopped: its size is final, and the file goes once converted.
        const qint64 raw_size = QFileInfo(raw).size();
        // The longer limit covers the conversion as well as the upload.
        QTRY_COMPARE_WITH_TIMEOUT(d.rows(), before + 3, 20000);
        const QJsonObject voice = d.last_record();
        QCOMPARE(voice.value("attachment_kind").toString(), "audio");
        // The duration shown with the message must follow from the size of the raw recording, read
        // above before the file was removed.
        QCOMPARE(voice.value("duration").toString(), voice_duration_text(raw_size));
        const voice_files::Probe p =
            voice_files::probe_bytes(d.stored(voice), d.env.path("stored.m4a"));
        // The list must equal a single entry, so a second stream beside the AAC one would fail
        // too.
        QCOMPARE(p.codecs, QStringList{"aac"});
        QVERIFY2(p.format_name.contains("mp4"), qPrintable(p.format_name));
        // The first half is needed because indexOf() gives -1 for a missing box, and -1 would pass
        // as "before mdat". For ftyp, moov, mdat the test is 1 < 2. With the index in front, a
        // player can start before it has the whole file.
        QVERIFY2(p.boxes.indexOf("moov") >= 0 && p.boxes.indexOf("moov") < p.boxes.indexOf("mdat"),
                 qPrintable(p.boxes.join(' ')));
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/uploads_in_timeline").isEmpty());
    }

    // A careless or malicious server (its hostile mode): names, canned
    // replies and AI texts of markup, controls and 30 000 characters stay
    // text, and the menus keep a width the screen can hold.
    void hostile_texts() {
        DevServerChat d({"--hostile"});
        d.page->resize(1280, 820);
        const QJsonArray rows = d.conversations();
        QVERIFY(!rows.isEmpty());
        QJsonObject conversation;
        // In this mode the list may hold entries that aren't objects or have no usable id, so the
        // first record with a positive id is taken instead of simply the first one.
        for (const QJsonValue& row : rows) {
            if (row.isObject() && row.toObject().value("id").toInteger() > 0) {
                conversation = row.toObject();
                break;
            }
        }
        d.open(conversation);
        // The menu's object name serves twice, to find the menu and to name its picture, as in
        // hostile_assignMenu.
        for (const auto& [button, name] :
             {std::pair{"assignButton", "assignMenu"}, std::pair{"cannedMore", "cannedMenu"}}) {
            QMenu* menu = d.open_menu(button, name);
            QVERIFY(menu);
            // Long names must be shortened inside the menu: 700 pixels is a little over half of
            // the 1280 pixel page.
            QVERIFY2(menu->width() < 700, qPrintable(QString::number(menu->width())));
            QVERIFY(
                !save_with_popup(*d.page, menu, QStringLiteral("chat/hostile_") + name).isEmpty());
            menu->close();
            // Waits until the menu is really gone, so the next one opens without another popup
            // beside it.
            QTRY_VERIFY(shown_menu(d.page.get(), name) == nullptr);
        }
        QMenu* more = d.open_menu("moreButton", "moreMenu");
        QVERIFY(choose(more, "نمایش دستیار هوش مصنوعی"));
        auto* summary = d.page->findChild<QLabel*>("aiSummaryText");
        auto* suggestion = d.page->findChild<QLabel*>("aiSuggestionText");
        // A very long answer has to arrive before the checks below mean anything; the progress
        // text would fit the panel easily.
        QTRY_VERIFY(!shown_text(summary->text()).startsWith("در حال"));
        QTRY_VERIFY(!shown_text(suggestion->text()).startsWith("در حال"));
        // With plain text set outright, markup in the answer shows as typed. The default of QLabel
        // would guess the format from the content.
        QCOMPARE(summary->textFormat(), Qt::PlainText);
        // The width must be exactly 330 even with these texts, so a long unbroken string may not
        // push the panel wider and squeeze the timeline.
        QCOMPARE(d.page->findChild<AIAssistantPanel*>()->width(), 330);
        QVERIFY(!save_with_popup(*d.page, nullptr, "chat/hostile_ai_panel").isEmpty());
    }
};

QTEST_MAIN(ChatToolsDevServerTest)
#include "test_chat_tools_dev_server.moc"
