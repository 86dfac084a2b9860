/*
 * Feeds visitor records to the customer profile page and reads back what its labels, badges,
 * presence dot and history rows show, finding them by object name. Each test builds its own
 * Fixture. In demo mode a record is laid over the sample visitor, so missing fields take sample
 * values; in live mode they stay unknown. Only the last test talks to a development server,
 * passing one of its conversations through profile_visitor_record() to the page. The label
 * calendar is shared by the whole process, so the test that changes it also puts it back.
 */
#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/customer_profile/customer_profile_page.h"
#include "app/pages/customer_profile/history_item.h"
#include "app/readers/visitor_record.h"
#include "app/styles/icon_fonts.h"
#include "app/utils/label_calendar.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/stat_card.h"
#include "support/dev_server.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

// The config is declared before the page, so it exists when the page is built from it and is
// destroyed after it.
struct Fixture {
    AppConfig config;
    std::unique_ptr<CustomerProfilePage> page;

    explicit Fixture(bool demo) {
        config.demo_mode = demo;
        page = std::make_unique<CustomerProfilePage>(config);
        page->resize(1100, 1200);
    }
    // Returns null when the page has no such child. live_mode_shows_no_sample() relies on that to
    // check that whole cards are absent, whereas text() needs the label to exist.
    template <typename T = QLabel> T* find(const char* name) const {
        return page->findChild<T*>(QLatin1String(name));
    }
    QString text(const char* name) const { return shown_text(find(name)->text()); }
    // isVisibleTo() tells whether the widget would be seen if the page were shown, so this also
    // works on a page that was never shown. A missing widget counts as not shown.
    bool shown(const char* name) const {
        QWidget* w = find<QWidget>(name);
        return w && w->isVisibleTo(page.get());
    }
    QStringList shown_texts() const {
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (l->isVisibleTo(page.get())) {
                texts << shown_text(l->text());
            }
        }
        return texts;
    }
};

// Expected values are read from the demo data itself, so these tests follow a change of the sample
// visitor without being edited.
const QJsonObject SAMPLE = DEMO_VISITOR();

} // namespace

class CustomerProfilePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    // Demo mode lays the given fields over the sample visitor.
    void demo_visitor_with_only_a_name() {
        Fixture f(true);
        QCOMPARE(f.text("visitorName"), SAMPLE.value("name").toString());
        f.page->set_visitor(QJsonObject{{"name", "Daniel Brooks"}});
        QCOMPARE(f.text("visitorName"), QStringLiteral("Daniel Brooks"));
        QCOMPARE(f.find("visitorName")->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(f.text("visitorPhone"), SAMPLE.value("phone").toString());
        QCOMPARE(f.text("visitorEmail"), SAMPLE.value("email").toString());
        QCOMPARE(f.find("visitorPhone")->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(f.text("onlineLabel"), QStringLiteral("آنلاین"));
        QCOMPARE(f.text("verifiedBadge"), QStringLiteral("✓ تأییدشده"));
        QCOMPARE(f.find<Badge>("verifiedBadge")->property("badge").toString(),
                 QStringLiteral("softBlue"));
        // An empty name counts as not given. The sample's name returns, not the earlier "Daniel
        // Brooks", so each record is laid over the sample and not over the visitor before it.
        f.page->set_visitor(QJsonObject{{"name", ""}});
        QCOMPARE(f.text("visitorName"), SAMPLE.value("name").toString());
    }

    // An empty "verified" text means that the badge must be hidden. Where "online" is left out the
    // modes differ: the demo row falls back on the sample and reads as online, the live row reads
    // as offline.
    void presence_and_verified_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QJsonObject>("visitor");
        QTest::addColumn<QString>("online_text");
        QTest::addColumn<QString>("dot");
        QTest::addColumn<QString>("verified");
        QTest::newRow("demo offline")
            << true << QJsonObject{{"name", "Emily"}, {"online", false}} << "آفلاین"
            << "#94a3b8"
            << "✓ تأییدشده";
        QTest::newRow("demo not verified") << true << QJsonObject{{"verified", false}} << "آنلاین"
                                           << "#16a34a"
                                           << "تأییدنشده";
        QTest::newRow("live online")
            << false << QJsonObject{{"name", "Emily"}, {"online", true}} << "آنلاین"
            << "#16a34a" << QString();
        QTest::newRow("live, presence unknown")
            << false << QJsonObject{{"name", "Emily"}} << "آفلاین"
            << "#94a3b8" << QString();
    }

    // Offline is grey in the label, the dot and the avatar; the verified
    // mark shows only what a record says (demo's sample always says).
    void presence_and_verified() {
        QFETCH(bool, demo);
        QFETCH(QJsonObject, visitor);
        QFETCH(QString, online_text);
        QFETCH(QString, dot);
        QFETCH(QString, verified);
        Fixture f(demo);
        f.page->show();
        f.page->set_visitor(visitor);
        QCOMPARE(f.text("onlineLabel"), online_text);
        QCOMPARE(f.find<Dot>("onlineDot")->color().name(), dot);
        // The colour is checked in the drawn picture as well as in the property, since a dot can
        // hold the right colour and paint another. The centre pixel keeps clear of the blended
        // edge.
        const QImage drawn = f.find<Dot>("onlineDot")->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).name(), dot);
        QCOMPARE(f.find<Avatar>("profileAvatar")->online(), online_text == "آنلاین");
        QCOMPARE(f.shown("verifiedBadge"), !verified.isEmpty());
        if (!verified.isEmpty()) {
            QCOMPARE(f.text("verifiedBadge"), verified);
        }
    }

    // Four rows; the first has its unread count, the others a check mark,
    // and only the last has no bottom border.
    void history_rows() {
        Fixture f(true);
        f.page->show();
        // The rows are found once and used again after the calendar changes, so the test needs the
        // page to relabel its rows in place. Rebuilding them would leave these pointers dangling.
        const QList<HistoryItem*> rows = f.page->findChildren<HistoryItem*>();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(shown_text(rows.at(0)->findChild<Badge*>("historyUnread")->text()),
                 QStringLiteral("2"));
        QVERIFY(!rows.at(0)->findChild<QLabel*>("historyCompleted"));
        for (int i = 1; i < 4; ++i) {
            QVERIFY(rows.at(i)->findChild<QLabel*>("historyCompleted"));
            QVERIFY(!rows.at(i)->findChild<Badge*>("historyUnread"));
        }
        QTRY_VERIFY(layout_settled(*f.page));
        // The middle pixel of each row's lowest line is compared with the border colour. The
        // result must be true for rows 0 to 2 and false for row 3, hence the comparison with i <
        // 3.
        const QColor border(0xE5, 0xEA, 0xF2);
        for (int i = 0; i < 4; ++i) {
            const QImage image = rows.at(i)->grab().toImage();
            const QColor bottom = image.pixelColor(image.width() / 2, image.height() - 1);
            QCOMPARE(bottom == border, i < 3);
        }
        QStringList subjects;
        for (HistoryItem* row : rows) {
            for (QLabel* l : row->findChildren<QLabel*>()) {
                if (l->property("role") == "cardTitle") {
                    subjects << shown_text(l->text());
                }
            }
        }
        QCOMPARE(subjects, (QStringList{"مشکل پرداخت", "درخواست بازگشت وجه", "خطای برنامه",
                                        "تأخیر در ارسال"}));
        QCOMPARE(shown_text(rows.at(0)->findChild<Badge*>("historyStatus")->text()),
                 QStringLiteral("باز"));
        QCOMPARE(rows.at(0)->findChild<Badge*>("historyStatus")->property("badge").toString(),
                 QStringLiteral("green"));
        QCOMPARE(rows.at(1)->findChild<Badge*>("historyStatus")->property("badge").toString(),
                 QStringLiteral("gray"));
        // A subject without a Persian title of its own comes back unchanged instead of blank.
        QCOMPARE(HistoryItem::subject_title("Other thing"), QStringLiteral("Other thing"));

        // Their days in the operator's calendar, changed at once.
        const auto day = [&](int i) {
            return shown_text(rows.at(i)->findChild<QLabel*>("historyDate")->text());
        };
        QCOMPARE(day(0), QStringLiteral("May 15, 2025"));
        // No visitor is set again and nothing is awaited before the next check, so the labels must
        // have changed by the time this call returns. May 15, 2025 is 25 Ordibehesht 1404.
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(day(0), QStringLiteral("۲۵ اردیبهشت ۱۴۰۴"));
        QCOMPARE(day(3), QStringLiteral("۲۶ فروردین ۱۴۰۴"));
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(
            !save_screenshot(*f.page, QStringLiteral("customer_profile/demo_jalali")).isEmpty());
        // The setting outlives this fixture; left as it was, it would change the dates in the
        // screenshots taken later in the same run.
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(day(3), QStringLiteral("Apr 15, 2025"));
    }

    void both_buttons_return_to_the_chat() {
        Fixture f(false);
        // One spy counts both buttons together, so the expected 2 is one signal from each click.
        QSignalSpy message(f.page.get(), &CustomerProfilePage::message_requested);
        f.find<QPushButton>("messageButton")->click();
        f.find<QPushButton>("whatsappButton")->click();
        QCOMPARE(message.count(), 2);
    }

    // Against a server: the record's values, "—" for what it lacks, and no
    // sample customer anywhere.
    void live_mode_shows_no_sample() {
        Fixture f(false);
        f.page->show();
        QCOMPARE(f.text("visitorName"), QStringLiteral("مشتری"));
        f.page->set_visitor(
            QJsonObject{{"name", "پریسا کمالی"}, {"phone", "+98 935 111 2233"}, {"online", true}});
        QCOMPARE(f.text("visitorName"), QStringLiteral("پریسا کمالی"));
        QCOMPARE(f.text("visitorPhone"), QStringLiteral("+98 935 111 2233"));
        QCOMPARE(f.text("visitorEmail"), QStringLiteral("—"));
        for (const char* stat : {"statConversations", "statOpenTickets", "statInteractions"}) {
            // A card holds several labels, and the value is taken to be the last of them. A label
            // added after it in StatCard would break this check.
            const QList<QLabel*> labels = f.find<StatCard>(stat)->findChildren<QLabel*>();
            QCOMPARE(shown_text(labels.last()->text()), QStringLiteral("—"));
        }
        QVERIFY(f.page->findChildren<HistoryItem*>().isEmpty());
        QVERIFY(!f.find<QWidget>("tagsCard"));
        QVERIFY(!f.find<QWidget>("notesCard"));
        for (const QString& text : f.shown_texts()) {
            // The check looks for parts of texts, so a sample value inside a longer label is
            // caught too. For the same reason the live visitor above must not have "28" or "125"
            // in the phone number.
            for (const QString& sample :
                 {SAMPLE.value("name").toString(), SAMPLE.value("phone").toString(),
                  SAMPLE.value("email").toString(), QStringLiteral("28"), QStringLiteral("125")}) {
                QVERIFY2(!text.contains(sample), qPrintable(text));
            }
        }
    }

    void screenshots() {
        {
            Fixture f(true);
            f.page->show();
            QTRY_VERIFY(layout_settled(*f.page));
            QVERIFY(!save_screenshot(*f.page, QStringLiteral("customer_profile/demo")).isEmpty());
        }
        DevServer dev;
        // Without a development server the rest is skipped, not failed; the demo picture has been
        // written by then.
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        AppConfig config;
        config.api_base_url = dev.api_url();
        config.site_base_url = dev.site_url();
        MobileApiClient api(config);
        // The token from the login has to be set before the conversations are asked for.
        api.set_token(
            api.login(DevServer::email(), DevServer::password()).value("token").toString());
        QJsonObject record;
        // Takes the first conversation with an e-mail address, because the address is what the
        // page is compared with below. A server without one fails the check after the loop.
        for (const QJsonValue& item :
             api.conversations(QStringLiteral("all")).value("conversations").toArray()) {
            if (!item.toObject().value("visitor_email").toString().isEmpty()) {
                record = item.toObject();
                break;
            }
        }
        QVERIFY(!record.isEmpty());
        Fixture f(false);
        // The fixture's constructor takes only the demo flag, so the server's addresses are filled
        // in afterwards.
        f.config.api_base_url = dev.api_url();
        f.config.site_base_url = dev.site_url();
        f.page->show();
        // A conversation names its fields with a "visitor_" prefix, while the page reads plain
        // names such as "name" and "phone"; this call turns one into the other.
        f.page->set_visitor(profile_visitor_record(record));
        QCOMPARE(f.text("visitorEmail"), record.value("visitor_email").toString());
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("customer_profile/live")).isEmpty());
    }
};

QTEST_MAIN(CustomerProfilePageTest)
#include "test_customer_profile_page.moc"
