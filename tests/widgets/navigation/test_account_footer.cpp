/*
 * Checks the account footer of the sidebar: what it shows for an operator's name, role and status,
 * how it holds its shape with long or hostile text, and how its menu reports choices. Some tests
 * use an AccountFooter alone; those on long names, shape and status go through NavigationSidebar,
 * which passes the data on. Its parts are looked up by object name, so renaming one leaves the
 * helpers returning null. The menu only asks for a status; the check marks and the avatar's dot
 * change when set_user() or set_status() is called.
 */
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/ink.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// The footer's parts, found by their object names.
QLabel* name_label(const QWidget* footer) {
    return footer->findChild<QLabel*>("footerName");
}
QLabel* role_label(const QWidget* footer) {
    return footer->findChild<QLabel*>("footerRole");
}
QLabel* chevron_of(const QWidget* footer) {
    return footer->findChild<QLabel*>("footerChevron");
}
Avatar* avatar_of(const QWidget* footer) {
    return footer->findChild<Avatar*>("footerAvatar");
}
// The menu exists from the start as a child of the footer, so its entries can be read and
// triggered without opening it.
QMenu* menu_of(const QWidget* footer) {
    return footer->findChild<QMenu*>("accountMenu");
}

} // namespace

class TestAccountFooter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholder_account() {
        AccountFooter footer;
        QCOMPARE(footer.property("softCard").toBool(), true);
        // Strong focus takes both Tab and clicks; the keys that open the menu need it.
        QCOMPARE(footer.focusPolicy(), Qt::StrongFocus);
        QCOMPARE(name_label(&footer)->text(), shown(QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME)));
        // The avatar gets the bare name, while the label's text is compared in the form that
        // shown() gives it.
        QCOMPARE(avatar_of(&footer)->name(), QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME));
        QCOMPARE(role_label(&footer)->text(), shown(QStringLiteral("Senior Support Agent")));
        QVERIFY(avatar_of(&footer)->online());
        QCOMPARE(avatar_of(&footer)->width(), 36);
        // Dynamic properties are found by name only: a misspelt one reads as an empty string and
        // gives no error.
        QCOMPARE(name_label(&footer)->property("role").toString(), QStringLiteral("cardTitle"));
        QCOMPARE(role_label(&footer)->property("role").toString(), QStringLiteral("caption"));
    }

    void set_user_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("shown_name");
        QTest::addColumn<QString>("shown_role");
        // Each field falls back to "Operator" by itself, not only when both are empty.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Operator"
                                    << "Operator";
        QTest::newRow("underscored role") << "Nima"
                                          << "support_agent"
                                          << "Nima"
                                          << "Support Agent";
        // Letters after the first are made small, so "SENIOR" becomes "Senior".
        QTest::newRow("mixed case") << "Nima"
                                    << "SENIOR_agent"
                                    << "Nima"
                                    << "Senior Agent";
        // A new word starts after a blank or a hyphen but not after a digit: "tier2" gives "Tier2"
        // and "lead-agent" gives "Lead-Agent".
        QTest::newRow("words by letters") << "Nima"
                                          << "tier2 lead-agent"
                                          << "Nima"
                                          << "Tier2 Lead-Agent";
        QTest::newRow("persian role unchanged") << "سارا کریمی"
                                                << "کارشناس ارشد"
                                                << "سارا کریمی"
                                                << "کارشناس ارشد";
        QTest::newRow("references decoded") << "Ali &amp; Co"
                                            << "admin"
                                            << "Ali & Co"
                                            << "Admin";
        // The direction control is removed and nothing is put in its place, so the parts around it
        // join up.
        QTest::newRow("override dropped") << "Nima\u202Eexe.txt"
                                          << "lead"
                                          << "Nimaexe.txt"
                                          << "Lead";
        // Empty only once its controls are removed, so the fallback has to be chosen after the
        // cleaning and not before.
        QTest::newRow("only controls") << "\u2067\u202E"
                                       << ""
                                       << "Operator"
                                       << "Operator";
    }

    void set_user() {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, shown_name);
        QFETCH(QString, shown_role);
        AccountFooter footer;
        // Offline and with an image, the opposite of the placeholder account, so values left over
        // from the start would be noticed.
        footer.set_user(name, role, false, QStringLiteral("data:image/png;base64,AAAA"));
        QCOMPARE(name_label(&footer)->text(), shown(shown_name));
        QCOMPARE(role_label(&footer)->text(), shown(shown_role));
        // The avatar must get the cleaned name and not the raw one, or the two would disagree.
        QCOMPARE(avatar_of(&footer)->name(), shown_name);
        QVERIFY(!avatar_of(&footer)->online());
        QCOMPARE(avatar_of(&footer)->image_url().value_or(QString()),
                 QStringLiteral("data:image/png;base64,AAAA"));
        // Called without a footer, the formatter gives the same words as the label, just without
        // what shown() adds.
        QCOMPARE(AccountFooter::format_role(role), shown_role);
    }

    // Names and roles sit at the footer's right, next to the chevron, in
    // either script.
    void text_sits_at_the_right_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("latin") << "Nima";
        QTest::newRow("persian") << "سارا";
    }

    void text_sits_at_the_right() {
        QFETCH(QString, name);
        AccountFooter footer;
        footer.set_user(name, "agent", true);
        footer.resize(212, 56);
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        const QImage image = name_label(&footer)->grab().toImage();
        // Start values that any dark pixel replaces; if none is found, `right` stays -1 and the
        // check after the loops fails.
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only clearly dark pixels count as ink, so the pale edges of smoothed letters do
                // not move the bounds.
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY(right >= 0);
        // The gap on the right must be the smaller one. Ink from 70 to 97 in an image 100 wide
        // leaves 2 pixels on the right and 70 on the left, and passes.
        QVERIFY2(image.width() - 1 - right < left,
                 qPrintable(QString("%1..%2 of %3").arg(left).arg(right).arg(image.width())));
    }

    // A name or role wider than the sidebar is cut at its own end with "…",
    // its start kept, beside the avatar and the chevron.
    void long_texts_are_cut_at_their_end_data() {
        QTest::addColumn<QString>("name");
        // Persian runs from right to left, so its end, and with it the "…", is on the left.
        QTest::addColumn<bool>("ends_left");
        QTest::newRow("latin") << "Alexandria Montgomery-Smith Consulting" << false;
        QTest::newRow("persian")
            << "سیده فاطمه حسینی‌نژاد اصفهانی تهرانی" << true;
    }
    void long_texts_are_cut_at_their_end() {
        QFETCH(QString, name);
        QFETCH(bool, ends_left);
        NavigationSidebar sidebar;
        sidebar.set_user(name, "senior_support_agent_for_enterprise_accounts", "online");
        sidebar.resize(240, 700);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        AccountFooter* footer = sidebar.findChild<AccountFooter*>("accountFooter");
        for (QLabel* l : {name_label(footer), role_label(footer)}) {
            // The cast is needed for shown_text(), the text after cutting; the checks below need
            // that and not the full one.
            auto* text = qobject_cast<PlainTextLabel*>(l);
            QVERIFY(text);
            QString shown = text->shown_text();
            // The shown text may be wrapped in direction isolates, and with one at its end the "…"
            // would not be the last character.
            shown.remove(QChar(0x2068));
            shown.remove(QChar(0x2069));
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // geometry() is relative to the parent widget, so these comparisons hold only while
            // the labels, the avatar and the chevron are placed directly in the footer.
            QVERIFY(!l->geometry().intersects(chevron_of(footer)->geometry()));
            QVERIFY(!l->geometry().intersects(avatar_of(footer)->geometry()));
            QVERIFY(footer->contentsRect().contains(l->geometry()));
        }
        QString kept = qobject_cast<PlainTextLabel*>(name_label(footer))->shown_text();
        kept.remove(QChar(0x2068));
        kept.remove(QChar(0x2069));
        // A zero width joiner is not part of the given names, so one in the cut text would break
        // the comparison with the start of the name.
        kept.remove(QChar(0x200D));
        // Drops the "…", the last character once the marks are gone.
        kept.chop(1);
        // An empty string is the start of every name, so more than three characters must be left
        // as well.
        QVERIFY2(name.startsWith(kept) && kept.size() > 3, qPrintable(kept));
        const QImage image = name_label(footer)->grab().toImage();
        // The text may be right while the painting is not, so the pixels at the cut end are
        // checked too. The size passed is a quarter of the "…" in the label's own font, so it
        // follows the font.
        QVERIFY(
            ends_in_a_dot(image, ends_left,
                          name_label(footer)->fontMetrics().horizontalAdvance(QChar(0x2026)) / 4));
        // The row's name is part of the file name, so the two rows do not overwrite each other.
        save_screenshot(*footer, QStringLiteral("navigation/footer_long_name_") +
                                     QString::fromLatin1(QTest::currentDataTag()));
    }

    // Whatever the server calls the operator, the footer keeps its shape and
    // the name its place: markup, controls, line breaks, 30 000 characters.
    void hostile_names_keep_the_footer_shape_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("markup") << "<b>Nima</b> <span style='color:#ff00ff'>███</span>";
        QTest::newRow("controls") << "\u202Dforced \u202Bembedding \u2067isolate \u2068سلام";
        QTest::newRow("line breaks") << "line one\nline two\r\n\tthree\u2028four";
        // 19 characters repeated 1600 times make 30400, with many places to break a line; the next
        // row has none.
        QTest::newRow("long words") << QString("پیام long <b>x</b> ").repeated(1600);
        QTest::newRow("long run") << QString(30000, u'W');
    }
    void hostile_names_keep_the_footer_shape() {
        QFETCH(QString, name);
        // A sidebar with a short, plain name supplies the expected geometry, so the test needs no
        // fixed pixel values and follows changes of style.
        NavigationSidebar reference;
        reference.set_user("Nima", "agent", "online");
        NavigationSidebar sidebar;
        // The hostile text goes into the role as well, since both labels must withstand it.
        sidebar.set_user(name, name, "online");
        for (NavigationSidebar* s : {&reference, &sidebar}) {
            s->resize(240, 700);
            s->show();
            QVERIFY(QTest::qWaitForWindowExposed(s));
        }
        AccountFooter* footer = sidebar.findChild<AccountFooter*>("accountFooter");
        QCOMPARE(footer->geometry(),
                 reference.findChild<AccountFooter*>("accountFooter")->geometry());
        for (QLabel* l : {name_label(footer), role_label(footer)}) {
            QVERIFY(footer->contentsRect().contains(l->geometry()));
            QVERIFY(!l->geometry().intersects(chevron_of(footer)->geometry()));
            // As plain text, tags are shown as characters and are not interpreted.
            QCOMPARE(l->textFormat(), Qt::PlainText);
        }
        // The same height as with a short name means line breaks in the name add no lines.
        QCOMPARE(name_label(footer)->height(), reference.findChild<AccountFooter*>("accountFooter")
                                                   ->findChild<QLabel*>("footerName")
                                                   ->height());
    }

    void status_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << "online" << true;
        QTest::newRow("offline") << "offline" << false;
        QTest::newRow("away") << "away" << false;
        // The comparison is exact: only "online" in small letters counts, and anything else is
        // shown as offline.
        QTest::newRow("capitalised") << "Online" << false;
        QTest::newRow("empty") << "" << false;
    }

    void status() {
        QFETCH(QString, status);
        QFETCH(bool, online);
        NavigationSidebar sidebar;
        AccountFooter* footer = sidebar.findChild<AccountFooter*>("accountFooter");
        // The checked entry of the menu is the current status, as the
        // avatar's dot shows it; the texts carry no marks.
        const QStringList marked =
            online ? QStringList{"آنلاین ✓", "آفلاین"} : QStringList{"آنلاین", "آفلاین ✓"};
        // Reads the entries afresh at each call. Only the first two are statuses; one that cannot
        // be checked gets " ?", which matches no expected list.
        const auto entries = [footer] {
            QStringList shown;
            for (QAction* action : menu_of(footer)->actions().mid(0, 2)) {
                const QString mark = !action->isCheckable() ? " ?"
                                     : action->isChecked()  ? " ✓"
                                                            : "";
                shown << action->text() + mark;
            }
            return shown;
        };
        sidebar.set_user("Nima", "agent", status);
        QCOMPARE(avatar_of(footer)->online(), online);
        QCOMPARE(entries(), marked);
        // Switches to the other state and back, so that a mark which never moves is noticed. For
        // "away" this means to "online" and then back to a value shown as offline.
        sidebar.set_status(online ? "offline" : "online");
        QCOMPARE(entries(),
                 (online ? QStringList{"آنلاین", "آفلاین ✓"} : QStringList{"آنلاین ✓", "آفلاین"}));
        sidebar.set_status(status);
        QCOMPARE(avatar_of(footer)->online(), online);
        QCOMPARE(entries(), marked);
    }

    void menu_entries() {
        AccountFooter footer;
        // The spies are attached before anything is triggered, as they record only later signals.
        QSignalSpy status(&footer, &AccountFooter::status_requested);
        QSignalSpy sign_out(&footer, &AccountFooter::sign_out);
        const QList<QAction*> actions = menu_of(&footer)->actions();
        // The entries are addressed by position below, so a new or moved one changes this test.
        QCOMPARE(actions.size(), 4);
        // The placeholder account is online.
        QCOMPARE(actions.at(0)->text(), QStringLiteral("آنلاین"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("آفلاین"));
        QVERIFY(actions.at(0)->isChecked());
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("خروج"));
        // This status is already the current one, yet choosing it still sends a request, hence two
        // signals below.
        actions.at(0)->trigger();
        actions.at(1)->trigger();
        // Asked for, not yet confirmed.
        QVERIFY(actions.at(0)->isChecked() && !actions.at(1)->isChecked());
        QCOMPARE(sign_out.count(), 0);
        // The sign-out count was still zero after both statuses, so the single signal below comes
        // from this entry alone.
        actions.at(3)->trigger();
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("online"));
        QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("offline"));
        QCOMPARE(sign_out.count(), 1);
    }

    void menu_opens_data() {
        QTest::addColumn<int>("key"); // 0: left mouse button
        QTest::addColumn<bool>("opens");
        QTest::newRow("left click") << 0 << true;
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        // Shows that the footer opens for certain keys and not for just any.
        QTest::newRow("other key") << int(Qt::Key_Down) << false;
    }

    void menu_opens() {
        QFETCH(int, key);
        QFETCH(bool, opens);
        AccountFooter footer;
        footer.resize(212, 56);
        footer.show();
        // Keys reach a widget only in the active window and with the focus, so both are arranged
        // before the press.
        QApplication::setActiveWindow(&footer);
        QVERIFY(QTest::qWaitForWindowActive(&footer));
        footer.setFocus();
        if (key == 0) {
            QTest::mouseClick(&footer, Qt::LeftButton);
        } else {
            QTest::keyClick(&footer, Qt::Key(key));
        }
        if (!opens) {
            // Lets anything queued by the key run first; otherwise a menu about to open would be
            // missed.
            QCoreApplication::processEvents();
            QVERIFY(!menu_of(&footer)->isVisible());
            return;
        }
        // The menu may appear only after events have been handled, so this waits where the
        // unopened case checks once.
        QTRY_VERIFY(menu_of(&footer)->isVisible());
        // The menu hangs from the footer's bottom-left corner.
        const QPoint corner = footer.mapToGlobal(footer.rect().bottomLeft());
        QCOMPARE(menu_of(&footer)->pos(), corner);
        // An open popup takes the mouse and keys, so it is closed before the next row runs.
        menu_of(&footer)->close();
    }
};

QTEST_MAIN(TestAccountFooter)
#include "test_account_footer.moc"
