// The composer's tools through the one path they share, against the
// development server and in demo mode: "assign to me" and "unassign", "/"
// canned replies, the AI suggestion into the composer, and a pasted picture.

#include "app/data/demo/demo_data.h"
#include "app/pages/chat/canned_reply_popup.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <httplib.h>

using namespace chat_tools;

namespace {

// A template because the development server and the scripted one have different fixture types. The
// page then depends on F, so findChild needs the "template" keyword in front. The wait is 10
// seconds, as the members may first have to come from a real server.
template <typename F> QMenu* open_assign_menu(F& f) {
    f.page->template findChild<QAbstractButton*>("assignButton")->click();
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (menu = shown_menu(f.page.get(), QStringLiteral("assignMenu"))); }, 10000);
    return menu;
}

// What the server (or the demo transport) holds for the conversation now.
template <typename F> qint64 stored_assignee(F& f, qint64 id) {
    // Asks the API again and does not look at the page's record, so it shows what was stored and
    // not only what the page displays. A null assignee reads as 0, the value for nobody.
    return f.api->messages(id)
        .value("conversation")
        .toObject()
        .value("assigned_user_id")
        .toInteger();
}

template <typename F> QString assignee_label(F& f) {
    return shown_text(f.page->template findChild<QLabel*>("assigneeLabel")->text());
}

// The open conversation has someone assigned: unassign, then assign to me.
template <typename F> void unassign_then_assign_to_me(F& f, qint64 me, const QString& my_name) {
    // The id is kept to ask the server about this same conversation after each change.
    const qint64 id = f.conversation->id();
    QTRY_VERIFY_WITH_TIMEOUT(f.conversation->members_loaded_once(), 10000);
    // A precondition: without an assignee the menu has no "unassign" to choose.
    QVERIFY(f.conversation->record().value("assigned_user_id").toInteger() != 0);
    QMenu* menu = open_assign_menu(f);
    QVERIFY(menu);
    // Only the fixed entries at the top are compared, since the members below them depend on the
    // data in use.
    QCOMPARE(entries(menu).mid(0, 3), (QStringList{"اختصاص به من", "لغو تخصیص", "-"}));
    QVERIFY(choose(menu, "لغو تخصیص"));
    QTRY_COMPARE_WITH_TIMEOUT(f.conversation->record().value("assigned_user_id").toInteger(), 0,
                              10000);
    QCOMPARE(assignee_label(f), "مسئول: تخصیص‌داده‌نشده");
    QCOMPARE(stored_assignee(f, id), 0);
    // The button waits for its own request, so it must be enabled before the second click can open
    // the menu.
    QTRY_VERIFY(f.page->template findChild<QAbstractButton*>("assignButton")->isEnabled());

    menu = open_assign_menu(f);
    QVERIFY(menu);
    // With nobody assigned "unassign" is gone and the separator moves up to second place.
    QCOMPARE(entries(menu).mid(0, 2), (QStringList{"اختصاص به من", "-"}));
    QVERIFY(choose(menu, "اختصاص به من"));
    QTRY_COMPARE_WITH_TIMEOUT(f.conversation->record().value("assigned_user_id").toInteger(), me,
                              10000);
    QCOMPARE(assignee_label(f), "مسئول: " + my_name);
    QCOMPARE(stored_assignee(f, id), me);
}

// "/" and the start of the first reply's shortcode: Return puts it in.
template <typename F> void slash_inserts_a_canned_reply(F& f) {
    // The replies load after the conversation opens; first() needs a list that is not empty.
    QTRY_VERIFY_WITH_TIMEOUT(!f.conversation->canned().isEmpty(), 10000);
    const QJsonObject first = f.conversation->canned().first();
    auto* edit = f.page->template findChild<ComposerTextEdit*>("messageInput");
    auto* popup = f.page->template findChild<CannedReplyPopup*>("cannedPopup");
    edit->setFocus();
    QTest::keyClicks(edit, "/");
    QTRY_VERIFY(popup->isVisible());
    // The slash has been typed already, so it is taken out of the code before its first three
    // characters follow. A shortcode "/hello" would be typed as "/" and then "hel".
    QString code = first.value("shortcode").toString();
    code.remove(QLatin1Char('/'));
    QTest::keyClicks(edit, code.left(3));
    QVERIFY(popup->model()->rowCount() >= 1);
    QTest::keyClick(edit, Qt::Key_Return);
    // Return takes the current row, so this relies on the first reply also being the first match.
    // Its outer spaces are dropped on insertion.
    QCOMPARE(f.composer()->text(), first.value("message").toString().trimmed());
    QVERIFY(!popup->isVisible());
}

// The suggestion shown in the panel goes into the composer as shown.
template <typename F> void suggestion_into_the_composer(F& f) {
    QMenu* more = nullptr;
    f.page->template findChild<QAbstractButton*>("moreButton")->click();
    QTRY_VERIFY((more = shown_menu(f.page.get(), QStringLiteral("moreMenu"))) != nullptr);
    QVERIFY(choose(more, "نمایش دستیار هوش مصنوعی"));
    auto* use = f.page->template findChild<QAbstractButton*>("aiUseSuggestion");
    // The panel has been asked for just now, and the button shows up only when a suggestion is
    // there to use.
    QTRY_VERIFY_WITH_TIMEOUT(use->isVisible(), 10000);
    // The label's text can carry zero-width spaces that are not part of the suggestion. They are
    // removed here because the composer must receive the text without them.
    const QString shown =
        shown_text(f.page->template findChild<QLabel*>("aiSuggestionText")->text())
            .remove(QChar(0x200B));
    // Some text is put in first, so that the comparison fails if the suggestion is added to the
    // draft and does not replace it.
    f.composer()->set_text("draft");
    use->click();
    QCOMPARE(f.composer()->text(), shown);
}

// A pasted picture arrives as a PNG message; its temporary file is gone.
template <typename F> QJsonObject paste_a_picture(F& f, const QImage& picture) {
    // The conversation already has messages, so the test waits for one row more than before and
    // not for a fixed number.
    const int before = f.rows();
    auto* mime = new QMimeData;
    mime->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(mime);
    f.page->template findChild<ComposerTextEdit*>("messageInput")->paste();
    // The QTRY macros leave with a plain "return;", which does not compile in a function that
    // returns a value. Inside a lambda they work, but a failure then ends only the lambda.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(f.rows(), before + 1, 10000); }();
    // The new message is the last row.
    const QJsonObject message = f.conversation->messages().record(f.rows() - 1);
    const QDir temp(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/temp");
    [&] { QTRY_VERIFY(temp.entryList(QDir::Files).isEmpty()); }();
    return message;
}

// Built afresh on each call with the same size and colour, so the picture that was pasted can be
// compared with another call's result.
QImage sample_picture() {
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 90));
    return picture;
}

} // namespace

// Both tests run the same helpers in the same order, once on a DevChatFixture with a signed-in
// operator and once on a ChatFixture in demo mode. Each helper leaves the conversation open for
// the next: the assignee is changed first, then the composer is filled twice, and last a picture
// is pasted. What differs is the ending: the first test fetches the stored picture from the
// server, and the second checks that no request was made at all.
class ComposerToolsDevServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void against_the_development_server() {
        DevChatFixture f;
        // A server that cannot be used is a failure with its reason and not a skip.
        if (!f.why_not.isEmpty()) {
            QFAIL(qPrintable(f.why_not));
        }
        const QJsonObject user =
            f.api->login(DevServer::email(), DevServer::password()).value("user").toObject();
        const qint64 me = user.value("id").toInteger();
        // A failed login leaves no user object, so the id would read as 0.
        QVERIFY(me > 0);
        f.conversation->set_operator(me, user.value("name").toString());
        // The row must be assigned to somebody other than this operator. Then both "unassign" and
        // "assign to me" are on offer, and each of them changes the stored value.
        const QJsonObject row = f.row([me](const QJsonObject& r) {
            const qint64 assigned = r.value("assigned_user_id").toInteger();
            return r.value("status").toString() == "open" && assigned != 0 && assigned != me;
        });
        QVERIFY(!row.isEmpty());
        f.open(row);
        unassign_then_assign_to_me(f, me, user.value("name").toString().trimmed());
        slash_inserts_a_canned_reply(f);
        suggestion_into_the_composer(f);

        const QJsonObject message = paste_a_picture(f, sample_picture());
        QVERIFY(message.value("attachment_name").toString().endsWith(".png"));
        const QUrl site(f.server.site_url());
        // The picture is fetched by a separate HTTP client, so the check does not lean on the
        // application's own code. The client already knows host and port and needs only the path
        // of the attachment's address.
        httplib::Client http(site.host().toStdString(), site.port());
        const auto stored =
            http.Get(QUrl(message.value("attachment_url").toString()).path().toStdString());
        // The result is empty when the connection itself failed, so it is tested before its status
        // is read.
        QVERIFY(stored && stored->status == 200);
        QImage kept;
        QVERIFY(kept.loadFromData(QByteArray::fromStdString(stored->body), "PNG"));
        QCOMPARE(kept.size(), sample_picture().size());
    }

    void in_demo_mode() {
        ChatFixture f(true);
        // The demo's operator has to be set as well, or "assign to me" would have nobody to assign
        // to.
        f.conversation->set_operator(DEMO_OPERATOR_ID, demo_member_name(DEMO_OPERATOR_ID));
        f.open({{"id", 24}, {"visitor_name", "سارا محمدی"}});
        // The nine demo messages must be in before paste_a_picture notes the row count; rows still
        // arriving would be taken for the picture.
        QTRY_COMPARE(f.rows(), 9);
        unassign_then_assign_to_me(f, DEMO_OPERATOR_ID, demo_member_name(DEMO_OPERATOR_ID));
        slash_inserts_a_canned_reply(f);
        suggestion_into_the_composer(f);
        const QJsonObject message = paste_a_picture(f, sample_picture());
        QVERIFY(message.value("attachment_name").toString().endsWith(".png"));
        spin_event_loop(100);
        // The fixture's scripted server is running but must not have been asked for anything,
        // messages and upload included.
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(ComposerToolsDevServerTest)
#include "test_composer_tools_dev_server.moc"
