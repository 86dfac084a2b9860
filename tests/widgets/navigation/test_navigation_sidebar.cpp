/*
 * Tests the navigation sidebar by building real widgets, driving them with setters, mouse, keys
 * and synthetic events, then checking properties, emitted signals and rendered pixels. The colours
 * come from the application style sheet, set once before the tests and shared by them all, while
 * each test builds its own widgets and so starts from the default selection. Tests that read
 * pixels first show the sidebar and wait until it is exposed, because positions and sizes are
 * settled by then; the render helpers rely on that order.
 */
#include "app/application/startup.h"
#include "app/styles/palette.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/connection_status_card.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/ink.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHash>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Compared exactly with rendered pixels in set_selected and hover_look, so a change of these tints
// in the style sheet has to be repeated here.
const QColor SELECTED_GROUND(0xEA, 0xF1, 0xFF);
const QColor HOVER_GROUND(0xF8, 0xFA, 0xFC);

// A render of `part` as it stands in the sidebar, over the sidebar's ground.
QImage render_in(NavigationSidebar& sidebar, QWidget* part) {
    // Grabs a region of the sidebar instead of the part itself, so whatever lies beneath a
    // see-through label is in the image. mapTo turns the part's own origin into sidebar
    // coordinates, however deep the part is nested.
    return sidebar.grab(QRect(part->mapTo(&sidebar, QPoint()), part->size())).toImage();
}

// The ground a nav button paints: its top row, clear of its text and icon.
QColor ground_of(NavigationSidebar& sidebar, NavButton* button) {
    const QImage image = render_in(sidebar, button);
    return image.pixelColor(image.width() / 2, 2);
}

// Pixels of a text's glyphs: dark or coloured against the light ground.
int ink_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The comparison adds 1 or 0. The selected tint has a grey value of 240 and white has
            // 255, both above 200, so neither ground counts as ink and the counts for tinted and
            // plain entries can be compared.
            n += qGray(image.pixel(x, y)) < 200;
        }
    }
    return n;
}

void send_enter(QWidget* widget) {
    // The three points are the local, window and global position. sendEvent delivers at once, so a
    // caller can render the widget straight after this returns.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

void send_leave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace

class TestNavigationSidebar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sidebar's looks are the application style sheet's.
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void layout_and_entries() {
        NavigationSidebar sidebar;
        // The style sheet can pick the sidebar out by this object name, so renaming it may cost
        // the sidebar its look.
        QCOMPARE(sidebar.objectName(), QStringLiteral("whiteSurface"));
        QCOMPARE(sidebar.minimumWidth(), 240);
        // Equal minimum and maximum fix the width at 240, which is why the tests resize to that
        // width and vary the height alone.
        QCOMPARE(sidebar.maximumWidth(), 240);

        const QList<std::pair<QString, QString>> expected{{"conversations", "گفتگوها"},
                                                          {"dashboard", "داشبورد"},
                                                          {"contacts", "مخاطبین"},
                                                          {"settings", "تنظیمات"}};
        // Buttons stand in the layout in table order, each with its glyph.
        int previous_y = -1;
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        // A white column with a one-pixel border on its left edge.
        const QImage look = sidebar.grab().toImage();
        // Samples column 0 alone over the full height; the next check, at x = 1, proves that the
        // border is no wider than one pixel.
        QVERIFY(colour_share(look, QColor(BORDER), QRect(0, 0, 1, look.height())) > 0.95);
        QCOMPARE(look.pixelColor(1, look.height() / 2), QColor(Qt::white));
        QCOMPARE(look.pixelColor(look.width() - 1, look.height() / 2), QColor(Qt::white));
        for (const auto& [destination, title] : expected) {
            NavButton* button = sidebar.button(destination);
            QVERIFY(button);
            QCOMPARE(button->title(), title);
            // The label holds the title as shown() prepares it for display, while title, tooltip
            // and accessible name keep the plain string.
            QCOMPARE(button->findChild<QLabel*>("navText")->text(), shown(title));
            QCOMPARE(button->toolTip(), title);
            QCOMPARE(button->accessibleName(), title);
            QCOMPARE(button->height(), 48);
            // Strictly greater, so two entries at the same height fail. Starting from -1 lets the
            // first entry stand at y = 0, and after the loop previous_y holds the last entry's
            // position for the card check below.
            QVERIFY(button->y() > previous_y);
            previous_y = button->y();
        }
        QCOMPARE(sidebar.button("conversations")->findChild<QLabel*>("navIcon")->text(),
                 GLYPHS["conversation"]);
        QCOMPARE(sidebar.button("settings")->findChild<QLabel*>("navIcon")->text(),
                 GLYPHS["settings"]);
        // Card and footer follow at the bottom, footer last.
        QVERIFY(sidebar.findChild<ConnectionStatusCard*>("connectionStatusCard")->y() > previous_y);
        QVERIFY(sidebar.findChild<AccountFooter*>("accountFooter")->y() >
                sidebar.findChild<ConnectionStatusCard*>("connectionStatusCard")->y());
        // A new sidebar starts out connected, with conversations selected and no unread badge;
        // other tests here lean on that default selection.
        QVERIFY(sidebar.findChild<ConnectionStatusCard*>("connectionStatusCard")->is_connected());
        QVERIFY(sidebar.button("conversations")->is_selected());
        QVERIFY(sidebar.button("conversations")->findChild<Badge*>("navBadge")->isHidden());
    }

    // Qt Test runs a slot ending in _data before the test of the same name, then runs that test
    // once for each row; QFETCH picks up the row's values by column name.
    void demo_badge_data() {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo mode") << true;
        QTest::newRow("signed in to a server") << false;
    }

    // Only demo mode says so, at the right edge of the brand block, above
    // the first entry.
    void demo_badge() {
        QFETCH(bool, demo);
        NavigationSidebar sidebar(nullptr, demo);
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        auto* badge = sidebar.findChild<Badge*>(QStringLiteral("demoBadge"));
        if (!demo) {
            // Outside demo mode the badge must not exist at all, not merely be hidden, and there
            // is nothing further to measure.
            QVERIFY(!badge);
            return;
        }
        QVERIFY(badge);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), shown(QStringLiteral("حالت آزمایشی")));
        QCOMPARE(badge->property("badge").toString(), QStringLiteral("amber"));
        QLabel* title = nullptr;
        // The brand title is looked up by its displayed text, so the search compares with shown()
        // and not with the raw string.
        for (QLabel* l : sidebar.findChildren<QLabel*>()) {
            if (l->text() == shown(QStringLiteral("ورزانو"))) {
                title = l;
            }
        }
        QVERIFY(title);
        const auto right_of = [&](QWidget* w) {
            // Maps the point one width to the right of the widget's origin into sidebar
            // coordinates, so badge and title can be compared even if they sit in different
            // parents.
            return w->mapTo(&sidebar, QPoint(w->width(), 0)).x();
        };
        QCOMPARE(right_of(badge), right_of(title));
        QVERIFY(badge->mapTo(&sidebar, QPoint(0, badge->height())).y() <=
                sidebar.button("conversations")->y());
    }

    void set_selected_data() {
        QTest::addColumn<QString>("destination");
        QTest::newRow("conversations") << "conversations";
        QTest::newRow("dashboard") << "dashboard";
        QTest::newRow("contacts") << "contacts";
        QTest::newRow("settings") << "settings";
        // No entry has this destination, so the expected state is false for all four and the
        // previous selection must be gone as well.
        QTest::newRow("unknown deselects all") << "chat";
    }

    // The selected entry is tinted, with its icon and its text in the brand
    // colour and the text heavier; the others stand on the sidebar's white.
    void set_selected() {
        QFETCH(QString, destination);
        NavigationSidebar sidebar;
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        sidebar.set_selected(destination);
        // The focused entry's ring is no part of these looks.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        QHash<NavButton*, int> ink;
        for (const NavDestination& entry : NavigationSidebar::DESTINATIONS) {
            NavButton* button = sidebar.button(QString::fromUtf8(entry.destination));
            const bool selected = button->destination() == destination;
            QCOMPARE(button->is_selected(), selected);
            // isVisibleTo tells whether the indicator would show along with the sidebar, so it
            // reflects the indicator's own hidden flag and those of the widgets between.
            QCOMPARE(button->findChild<QFrame*>("navIndicator")->isVisibleTo(&sidebar), selected);
            QCOMPARE(ground_of(sidebar, button), selected ? SELECTED_GROUND : QColor(Qt::white));
            const QImage icon = render_in(sidebar, button->findChild<QLabel*>("navIcon"));
            const QImage text = render_in(sidebar, button->findChild<QLabel*>("navText"));
            QVERIFY(colour_pixels(icon, QColor(selected ? PRIMARY : MUTED)) > 0);
            // Together with the line above this proves a full swap: a selected icon has PRIMARY
            // pixels and no MUTED ones, an unselected icon the reverse. The text is checked in the
            // same way, with TEXT in place of MUTED.
            QCOMPARE(colour_pixels(icon, QColor(selected ? MUTED : PRIMARY)), 0);
            QVERIFY(colour_pixels(text, QColor(selected ? PRIMARY : TEXT)) > 0);
            QCOMPARE(colour_pixels(text, QColor(selected ? TEXT : PRIMARY)), 0);
            // Kept for the second pass, which renders the same labels again once nothing is
            // selected; weight is judged by comparing an entry with itself, since different words
            // take different amounts of ink.
            ink.insert(button, ink_pixels(text));
        }
        // With nothing selected the same texts take less ink only where
        // they were selected.
        sidebar.set_selected(QString());
        for (auto it = ink.cbegin(); it != ink.cend(); ++it) {
            const int plain =
                ink_pixels(render_in(sidebar, it.key()->findChild<QLabel*>("navText")));
            if (it.key()->destination() == destination) {
                // The heavier text must take over a tenth more ink than the plain one: with 200
                // plain pixels the limit is 200 * 11 / 10 = 220, so 221 passes and 220 fails.
                QVERIFY2(it.value() > plain * 11 / 10, qPrintable(it.key()->destination()));
            } else {
                // Entries that were not selected must render with exactly the same ink. In the
                // unknown row all four entries take this branch.
                QCOMPARE(it.value(), plain);
            }
        }
    }

    void unread_badge_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text"); // empty: hidden
        QTest::newRow("zero") << qint64(0) << "";
        QTest::newRow("negative") << qint64(-4) << "";
        QTest::newRow("one") << qint64(1) << "1";
        // The number is written out in full, with no shortened form such as "99+".
        QTest::newRow("no cap") << qint64(150) << "150";
    }

    void unread_badge() {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        NavigationSidebar sidebar;
        // Starts from a visible badge, so the zero and negative rows prove that a badge already
        // showing gets hidden again, not just that it begins hidden.
        sidebar.set_unread(7);
        sidebar.set_unread(value);
        Badge* badge = sidebar.button("conversations")->findChild<Badge*>("navBadge");
        QCOMPARE(badge->property("badge").toString(), QStringLiteral("red"));
        // The sidebar is not shown in this test, so isVisible() would be false in all rows;
        // isVisibleTo asks whether the badge would appear if it were.
        QCOMPARE(badge->isVisibleTo(&sidebar), !text.isEmpty());
        if (!text.isEmpty()) {
            QCOMPARE(badge->text(), text);
        }
        // Only the conversations entry carries the count.
        QVERIFY(sidebar.button("dashboard")->findChild<Badge*>("navBadge")->isHidden());
    }

    // The count keeps its red, on the tinted selected entry as on a plain one.
    void badge_keeps_its_colours_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }

    void badge_keeps_its_colours() {
        QFETCH(bool, selected);
        NavigationSidebar sidebar;
        sidebar.set_selected(selected ? "conversations" : "settings");
        sidebar.set_unread(8);
        sidebar.resize(240, 700);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        const QImage badge =
            sidebar.button("conversations")->findChild<Badge*>("navBadge")->grab().toImage();
        // On failure the message gives the colour found near the top centre of the badge, which
        // tells a wrong ground from a share that is merely too low.
        QVERIFY2(colour_share(badge, QColor(QLatin1String(DANGER_TEXT)), QRect(), 13) > 0.4,
                 qPrintable(badge.pixelColor(badge.width() / 2, 2).name()));
    }

    // Hovering tints an entry that is not selected, and leaving restores it.
    void hover_look() {
        NavigationSidebar sidebar;
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        // Conversations is selected by default, so no set_selected call is needed here.
        NavButton* selected = sidebar.button("conversations");
        NavButton* other = sidebar.button("contacts");
        send_enter(selected);
        // Selection wins over hover: the selected entry keeps its own tint when the pointer enters
        // and, at the end of the test, when it leaves.
        QCOMPARE(ground_of(sidebar, selected), SELECTED_GROUND);
        send_enter(other);
        // The selected entry has not been left yet, so this also shows that one entry's hover does
        // not depend on another's.
        QCOMPARE(ground_of(sidebar, other), HOVER_GROUND);
        send_leave(other);
        QCOMPARE(ground_of(sidebar, other), QColor(Qt::white));
        send_leave(selected);
        QCOMPARE(ground_of(sidebar, selected), SELECTED_GROUND);
    }

    void activation_data() {
        // Qt's key codes are positive, which leaves 0 and -1 free to stand for the mouse buttons.
        QTest::addColumn<int>("key"); // 0: left mouse button, -1: right mouse button
        QTest::addColumn<bool>("navigates");
        QTest::newRow("left click") << 0 << true;
        QTest::newRow("right click") << -1 << false;
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        // Return is the key on the main keyboard and Enter the one on the keypad; Qt gives them
        // different codes, so both need a row.
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("other key") << int(Qt::Key_A) << false;
    }

    // Activating a button asks for its page and leaves the highlight alone,
    // also for the button that is already selected.
    void activation() {
        QFETCH(int, key);
        QFETCH(bool, navigates);
        NavigationSidebar sidebar;
        QSignalSpy navigate(&sidebar, &NavigationSidebar::navigate);
        // The list holds plain C strings, and the loop variable is a QString by value because each
        // element is converted on the way in.
        for (const QString destination : {"conversations", "settings"}) {
            NavButton* button = sidebar.button(destination);
            if (key == 0) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (key == -1) {
                QTest::mouseClick(button, Qt::RightButton);
            } else {
                QTest::keyClick(button, Qt::Key(key));
            }
        }
        if (navigates) {
            // Two activations give two signals, the first from the entry that is already selected,
            // so a repeated request is not swallowed.
            QCOMPARE(navigate.count(), 2);
            QCOMPARE(navigate.at(0).at(0).toString(), QStringLiteral("conversations"));
            QCOMPARE(navigate.at(1).at(0).toString(), QStringLiteral("settings"));
        } else {
            QCOMPARE(navigate.count(), 0);
        }
        // The sidebar only asks for the page. The highlight moves when its owner calls
        // set_selected, so an owner that declines to navigate leaves the old entry marked.
        QVERIFY(sidebar.button("conversations")->is_selected());
        QVERIFY(!sidebar.button("settings")->is_selected());
    }

    void keys_are_consumed() {
        // The button is built without a sidebar or parent, so no other widget can accept the key
        // in its place.
        NavButton button("contacts", "مخاطبین", "contacts");
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        // A new key event starts out accepted. Clearing that first means that the check below
        // passes only if the button accepts the key itself.
        space.ignore();
        QApplication::sendEvent(&button, &space);
        QVERIFY(space.isAccepted());
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(&button, &other);
        // This event is left in its accepted state on purpose: ending up ignored shows that the
        // button turned it down, which in Qt lets an unhandled key travel on to a parent widget.
        QVERIFY(!other.isAccepted());
    }

    void keyboard_reaches_every_entry() {
        NavigationSidebar sidebar;
        sidebar.show();
        QApplication::setActiveWindow(&sidebar);
        // Keyboard focus exists only in the active window; before activation focusWidget() could
        // be null and the key clicks below would have no target.
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        sidebar.button("conversations")->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached{QApplication::focusWidget()};
        // Four Tab presses from the first entry visit the other three and then the footer, so the
        // list holds five widgets, compared by pointer and in order.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        const QList<QWidget*> expected{sidebar.button("conversations"), sidebar.button("dashboard"),
                                       sidebar.button("contacts"), sidebar.button("settings"),
                                       sidebar.findChild<AccountFooter*>("accountFooter")};
        QCOMPARE(reached, expected);

        // Space on a focused button navigates.
        QSignalSpy navigate(&sidebar, &NavigationSidebar::navigate);
        sidebar.button("contacts")->setFocus(Qt::TabFocusReason);
        // The key goes to whichever widget has the focus, so this fails too if setFocus did not
        // land on the contacts entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.at(0).at(0).toString(), QStringLiteral("contacts"));
    }

    void focus_ring_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("navigation button") << "dashboard";
        QTest::newRow("account footer") << "footer";
    }

    // A focused entry, button or footer, draws a PRIMARY ring inside its edge.
    void focus_ring() {
        QFETCH(QString, entry);
        NavigationSidebar sidebar;
        sidebar.show();
        QApplication::setActiveWindow(&sidebar);
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        // The cast gives both branches one pointer type; the footer and button classes would not
        // convert to each other in a conditional expression.
        QWidget* button =
            entry == "footer"
                ? static_cast<QWidget*>(sidebar.findChild<AccountFooter*>("accountFooter"))
                : sidebar.button(entry);
        // Taken before the focus moves, as the reference for both comparisons below.
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // Grabbed images are measured in device pixels and widgets in logical ones. With a ratio
        // of 2 and a height of 48, y is 24 * 2 = 48 and the ring is read at x = 2, one logical
        // pixel in from the left edge.
        const qreal ratio = focused.devicePixelRatio();
        const int y = int(button->height() / 2 * ratio);
        const QColor ring = focused.pixelColor(int(1 * ratio), y);
        // Looks for a clearly blue pixel instead of an exact colour, so a ring blended with its
        // ground still counts. White has equal red and blue, so it stays under the margin of 60
        // and passes the check on the unfocused render.
        QVERIFY2(ring.blue() > ring.red() + 60, qPrintable(ring.name()));
        const QColor before = plain.pixelColor(int(1 * ratio), y);
        QVERIFY2(before.blue() <= before.red() + 60, qPrintable(before.name()));
        // Nothing at the middle of the button changes.
        QCOMPARE(focused.pixelColor(focused.width() / 2, y),
                 plain.pixelColor(plain.width() / 2, y));
    }

    void connection_card_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color");
        QTest::newRow("connected") << true << QStringLiteral("اتصال برقرار است") << "#318556";
        QTest::newRow("disconnected") << false << QStringLiteral("اتصال شما قطع است") << "#E8003B";
    }

    void connection_card() {
        QFETCH(bool, connected);
        QFETCH(QString, text);
        QFETCH(QString, color);
        NavigationSidebar sidebar;
        // Sets the opposite state first, so each row tests a real change and neither can pass on
        // the card's starting state.
        sidebar.set_connected(!connected);
        sidebar.set_connected(connected);
        ConnectionStatusCard* card =
            sidebar.findChild<ConnectionStatusCard*>("connectionStatusCard");
        QCOMPARE(card->objectName(), QStringLiteral("connectionStatusCard"));
        QCOMPARE(card->height(), 46);
        QCOMPARE(card->is_connected(), connected);
        QCOMPARE(card->findChild<QLabel*>("connectionStatus")->text(), text);
        QCOMPARE(card->findChild<QLabel*>("connectionStatus")->layoutDirection(), Qt::RightToLeft);

        // The painted card carries the colour up to its edges, with no
        // border, and rounded corners over the sidebar's white.
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        const QImage image = render_in(sidebar, card);
        // Read an eighth of the way across at half height, then on the left and top edges; a
        // border in another colour would show up at the last two.
        QCOMPARE(image.pixelColor(image.width() / 8, image.height() / 2), QColor(color));
        QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(color));
        QCOMPARE(image.pixelColor(image.width() / 2, 0), QColor(color));
        // The outermost corner pixel shows the sidebar through the rounding, while the one five
        // pixels in on both axes is already card colour, which bounds how round the corner may be.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(5, 5), QColor(color));
    }

    void footer_signals_are_forwarded() {
        NavigationSidebar sidebar;
        QSignalSpy sign_out(&sidebar, &NavigationSidebar::sign_out);
        QSignalSpy status(&sidebar, &NavigationSidebar::status_requested);
        // Qt signals are public, so the test can emit them from the footer directly, without
        // opening its menu. What is checked is the link from footer to sidebar, including that the
        // status argument arrives unchanged.
        Q_EMIT sidebar.findChild<AccountFooter*>("accountFooter")
            ->status_requested(QStringLiteral("offline"));
        Q_EMIT sidebar.findChild<AccountFooter*>("accountFooter")->sign_out();
        QCOMPARE(sign_out.count(), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("offline"));
    }
};

// Supplies a main that creates the QApplication before the test object, so initTestCase can
// already use qApp and the tests can build widgets.
QTEST_MAIN(TestNavigationSidebar)
#include "test_navigation_sidebar.moc"
