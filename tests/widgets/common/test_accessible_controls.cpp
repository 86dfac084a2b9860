/*
 * Checks what assistive technology is told about the kit's controls, by asking Qt for a widget's
 * accessible interface and reading its role, name, description and state.
 * install_accessible_controls runs once, before the first interface is queried. A table of widgets
 * covers the plain cases; the other slots test state, or drive a control through its action
 * interface and then watch the widget for the effect.
 */
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/common/switch.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Qt's accessibility cache owns the interface: callers don't delete it, and must not use it after
// the widget is gone.
QAccessibleInterface* face(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// True as soon as one UTF-16 unit lies in the private use area, where icon fonts keep their
// glyphs. Characters beyond U+FFFF are seen as surrogates (0xD800 to 0xDFFF), which fall below the
// range, so they don't count.
bool has_glyph(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) {
            return true;
        }
    }
    return false;
}

} // namespace

class AccessibleControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { install_accessible_controls(); }

    // Role, name and description of each kind of kit control.
    void controls_data() {
        // A test column needs a copyable type and a QWidget can't be copied, so the row holds a
        // shared_ptr and QFETCH shares the same widget.
        QTest::addColumn<std::shared_ptr<QWidget>>("widget");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("icon button, tooltip is its name")
            << std::shared_ptr<QWidget>(new IconButton(QStringLiteral("search"), "جستجو"))
            << int(QAccessible::Button) << "جستجو"
            << "";
        QTest::newRow("action button with a glyph")
            << std::shared_ptr<QWidget>(new ActionButton("تخصیص", QStringLiteral("assign")))
            << int(QAccessible::Button) << "تخصیص"
            << "";
        auto tipped = std::make_shared<QPushButton>("ارسال");
        tipped->setToolTip(QStringLiteral("<p dir='rtl'>Ctrl+Return</p>"));
        QTest::newRow("rich tooltip read as plain text")
            << std::shared_ptr<QWidget>(tipped) << int(QAccessible::Button) << "ارسال"
            << "Ctrl+Return";
        QTest::newRow("channel badge: spoken in Persian, its tooltip as shown")
            << std::shared_ptr<QWidget>(new ChannelBadge(QStringLiteral("telegram")))
            << int(QAccessible::StaticText) << "تلگرام"
            << "Telegram";
        // The two spaces after the glyph have to go as well: the expected name starts at the first
        // letter.
        auto mixed = std::shared_ptr<QWidget>(
            label(GLYPHS.value(QStringLiteral("lock")) + QStringLiteral("  اتصال امن")));
        QTest::newRow("label after a glyph") << mixed << int(QAccessible::StaticText) << "اتصال امن"
                                             << "";
    }
    void controls() {
        QFETCH(std::shared_ptr<QWidget>, widget);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QAccessibleInterface* control = face(widget.get());
        QCOMPARE(int(control->role()), role);
        QCOMPARE(control->text(QAccessible::Name), name);
        QCOMPARE(control->text(QAccessible::Description), description);
        // These two hold whatever the table says: a row whose expected text itself had a glyph or
        // markup would pass the comparisons above and fail here.
        QVERIFY(!has_glyph(control->text(QAccessible::Name)));
        QVERIFY(!control->text(QAccessible::Description).contains(u'<'));
    }

    void decorative_glyphs_are_out_of_sight() {
        std::unique_ptr<QLabel> glyph(label(GLYPHS.value(QStringLiteral("chevron_right"))));
        // Shown first, because a hidden widget is invisible anyway and the state check would then
        // prove nothing.
        glyph->show();
        QAccessibleInterface* control = face(glyph.get());
        QVERIFY(control->state().invisible);
        QCOMPARE(control->text(QAccessible::Name), QString());
    }

    void switch_is_named_by_its_row() {
        // The switch is given no name of its own here, so the one it reports has to come from the
        // row's title.
        SettingsRow row(QStringLiteral("صدای اعلان"), {.toggle = true});
        auto* toggle = row.findChild<Switch*>();
        QAccessibleInterface* control = face(toggle);
        QCOMPARE(control->role(), QAccessible::CheckBox);
        QCOMPARE(control->text(QAccessible::Name), QStringLiteral("صدای اعلان"));
        QVERIFY(control->state().checkable);
        QVERIFY(control->state().checked);
        control->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The switch starts on, so one toggle must leave it off. The check is retried with events
        // running, since the action may take effect after doAction returns.
        QTRY_VERIFY(!toggle->isChecked());
        QVERIFY(!control->state().checked);
    }

    void page_tab_is_selected_not_checked() {
        QPushButton tab(QStringLiteral("همه"));
        tab.setCheckable(true);
        // The button itself stays checkable, and a press checks it. With this role that state has
        // to be reported as selected, and checkable must be absent.
        set_accessible_role(&tab, AccessibleRole::PageTab);
        QAccessibleInterface* control = face(&tab);
        QCOMPARE(control->role(), QAccessible::PageTab);
        QVERIFY(!control->state().selected);
        QSignalSpy clicked(&tab, &QPushButton::clicked);
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(control->state().selected);
        QVERIFY(!control->state().checkable);
    }

    void disabled_button_offers_no_press() {
        IconButton button(QStringLiteral("send"), "ارسال");
        button.setEnabled(false);
        QSignalSpy clicked(&button, &QToolButton::clicked);
        QAccessibleInterface* control = face(&button);
        QVERIFY(!control->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // Asked for although it isn't on offer: a client may call an action without looking at the
        // list first.
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Lets a click that was only queued arrive, so that the count of zero below means
        // something.
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), 0);
    }
};

QTEST_MAIN(AccessibleControlsTest)
#include "test_accessible_controls.moc"
