/*
 * Checks the application style sheet on live widgets: palette values, label roles, chips, and how
 * buttons and fields look when focused or disabled. The sheet is set once before the first test,
 * and the tests then build their own widgets. Fonts and text colours are read from the polished
 * widget, grounds and borders from grabbed pixels. Dynamic properties select the rules, so a
 * property has to be set before the widget is polished, or the widget polished again.
 */
#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/restyle.h"
#include "app/styles/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Renders the widget afresh on each call. The point is looked up in the grabbed image, so it
// matches widget coordinates only at a device pixel ratio of 1.
QColor pixel_at(QWidget& w, QPoint p) {
    return w.grab().toImage().pixelColor(p);
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the sheet is applied here, with no fonts loaded and no style chosen, so the family in
    // the tests below is just the name given on this line.
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    // The expected values are written out, so a change in the palette must be made here too. They
    // are compared as strings, so "#0b5ef7" would not match.
    void palette_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PRIMARY") << QString(PRIMARY) << "#0B5EF7";
        QTest::newRow("PRIMARY_DARK") << QString(PRIMARY_DARK) << "#1744C7";
        QTest::newRow("TEXT") << QString(TEXT) << "#0F172A";
        QTest::newRow("MUTED") << QString(MUTED) << "#606F85";
        QTest::newRow("BACKGROUND") << QString(BACKGROUND) << "#F6F8FC";
        QTest::newRow("SURFACE") << QString(SURFACE) << "#FFFFFF";
        QTest::newRow("BORDER") << QString(BORDER) << "#E5EAF2";
        QTest::newRow("SUCCESS") << QString(SUCCESS) << "#16A34A";
        QTest::newRow("WARNING") << QString(WARNING) << "#F59E0B";
        QTest::newRow("DANGER") << QString(DANGER) << "#EF4444";
        QTest::newRow("INFO") << QString(INFO) << "#2563EB";
    }
    void palette() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Each label role in its size, weight and colour; 14 px is the base size.
    void label_roles_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("colour");
        const struct {
            const char* role;
            int pixels;
            int weight;
            const char* colour;
        } roles[] = {
            {"pageTitle", 28, 600, TEXT},
            {"loginTitle", 30, 650, TEXT},
            {"sectionTitle", 17, 600, TEXT},
            {"cardTitle", 15, 600, TEXT},
            {"body", 14, 400, TEXT},
            {"muted", 13, 400, MUTED},
            {"caption", 12, 400, MUTED},
            {"brand", 14, 600, PRIMARY},
            {"danger", 14, 600, DANGER_TEXT},
            {"success", 14, 600, SUCCESS_TEXT},
            {"warning", 14, 600, WARNING_TEXT},
            {"kpiValue", 30, 700, TEXT},
            {"heroName", 24, 650, TEXT},
            {"typing", 13, 400, MUTED},
        };
        for (const auto& r : roles) {
            QTest::newRow(r.role) << QString::fromLatin1(r.role) << r.pixels << r.weight
                                  << QString::fromLatin1(r.colour);
        }
    }
    void label_roles() {
        QFETCH(QString, role);
        QFETCH(int, pixels);
        QFETCH(int, weight);
        QFETCH(QString, colour);
        QLabel l(QStringLiteral("text"));
        l.setProperty("role", role);
        l.ensurePolished();
        QCOMPARE(l.font().pixelSize(), pixels);
        QCOMPARE(l.font().weight(), weight);
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(colour));
        // Only the typing line leans, and only when it is not right to left.
        QCOMPARE(l.font().italic(), role == QLatin1String("typing"));
        // Done for each role, though only the typing line has a slant to lose. The size is checked
        // again because the second polish must not drop what the role set.
        restyle(&l, "rightToLeft", true);
        QVERIFY(!l.font().italic());
        QCOMPARE(l.font().pixelSize(), pixels);
    }

    // Badges, tags, banners and pills: the ground inside their padding and
    // the ink of their text.
    void chips_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QString>("ink");
        for (const BadgeLook& b : badge_looks()) {
            QTest::addRow("badge %s", b.name)
                << QByteArray("badge") << QString::fromLatin1(b.name)
                << QString::fromLatin1(b.background) << QString::fromLatin1(b.ink);
        }
        // A bare literal goes into a row as a QString. That suits the value and both colours,
        // while the property name needs its QByteArray wrapper to fit the column.
        QTest::newRow("tag VIP") << QByteArray("tag") << "VIP" << AMBER_SOFT << AMBER_INK;
        QTest::newRow("tag New") << QByteArray("tag") << "New" << VIOLET_SOFT << VIOLET_INK;
        QTest::newRow("tag default")
            << QByteArray("tag") << "default" << SURFACE_SUNKEN << GREY_INK;
        QTest::newRow("error banner")
            << QByteArray("banner") << "error" << DANGER_SOFT << DANGER_TEXT;
        QTest::newRow("trend up") << QByteArray("trend") << "up" << SUCCESS_PILL << SUCCESS_TEXT;
        QTest::newRow("trend down") << QByteArray("trend") << "down" << DANGER_PILL << DANGER_TEXT;
    }
    void chips() {
        QFETCH(QByteArray, property);
        QFETCH(QString, value);
        QFETCH(QString, ground);
        QFETCH(QString, ink);
        QLabel l(QStringLiteral("88"));
        l.setProperty(property.constData(), value);
        l.show();
        // Three pixels in at half the height lies in the padding: past the rounded corners and
        // left of the digits.
        QCOMPARE(pixel_at(l, {3, l.height() / 2}), QColor(ground));
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(ink));
    }

    // A label without a role gets the base size. family() returns the name that was asked for, so
    // this holds on a machine without Tahoma too.
    void fallback_family_renders_at_14px() {
        QLabel plain(QStringLiteral("x"));
        plain.ensurePolished();
        QCOMPARE(plain.font().pixelSize(), 14);
        QCOMPARE(plain.font().family(), QStringLiteral("Tahoma"));
    }

    // Qt matches property selectors when a widget is polished, not when the property changes. The
    // second comparison pins that: the role is already danger, yet the colour is still the muted
    // one. Unpolishing and polishing again brings the new rule in.
    void role_change_needs_repolish() {
        QLabel l(QStringLiteral("text"));
        l.setProperty("role", QStringLiteral("muted"));
        l.show();
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(MUTED));
        l.setProperty("role", QStringLiteral("danger"));
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(MUTED));
        l.style()->unpolish(&l);
        l.style()->polish(&l);
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(DANGER_TEXT));
    }

    void unknown_variant_is_a_plain_button() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* plain = new QPushButton(QStringLiteral("Go"));
        auto* odd = new QPushButton(QStringLiteral("Go"));
        auto* primary = new QPushButton(QStringLiteral("Go"));
        odd->setProperty("variant", QStringLiteral("nonsense"));
        primary->setProperty("variant", QStringLiteral("primary"));
        for (auto* b : {plain, odd, primary}) {
            // With focus allowed, the first button could take it when the window opens, and its
            // focus border would spoil the image comparison.
            b->setFocusPolicy(Qt::NoFocus);
            // Equal sizes make the images comparable, and in 80 by 36 the point (40, 4) lies in
            // the fill above the text.
            b->setFixedSize(80, 36);
            layout->addWidget(b);
        }
        host.show();
        QCOMPARE(odd->grab().toImage(), plain->grab().toImage());
        QVERIFY(primary->grab().toImage() != plain->grab().toImage());
        QCOMPARE(pixel_at(*primary, {40, 4}), QColor(PRIMARY));
    }

    // Keyboard focus shows as the rounded border only: inside it a focused
    // button is drawn as an unfocused one, with no square frame.
    void focused_button_has_no_square_frame_data() {
        QTest::addColumn<QString>("variant");
        QTest::newRow("plain") << "";
        QTest::newRow("secondary") << "secondary";
        QTest::newRow("primary") << "primary";
        QTest::newRow("chip") << "chip";
    }
    void focused_button_has_no_square_frame() {
        QFETCH(QString, variant);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* button = new QPushButton(QStringLiteral("Go"));
        // Holds the focus while the button is drawn without it. As the last in the tab order, it
        // also sends Tab round to the button.
        auto* other = new QPushButton(QStringLiteral("Other"));
        button->setProperty("variant", variant);
        button->setFixedSize(150, 40);
        layout->addWidget(button);
        layout->addWidget(other);
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QImage unfocused = button->grab().toImage();
        // As after Tab: the window shows keyboard focus.
        QTest::keyClick(other, Qt::Key_Tab);
        QTRY_VERIFY(button->hasFocus());
        // A style may draw its focus frame only while the window has this flag. Without it the
        // comparison below could pass with nothing tested.
        QVERIFY(host.testAttribute(Qt::WA_KeyboardFocusChange));
        const QImage focused = button->grab().toImage();
        // Clear of the border along the chip's rounder corners too.
        const QRect inside = button->rect().adjusted(10, 6, -10, -6);
        QCOMPARE(focused.copy(inside), unfocused.copy(inside));
        QVERIFY(focused != unfocused); // the border shows the focus
    }

    void focus_frame_keeps_text_in_place() {
        QLineEdit edit(QStringLiteral("text"));
        edit.resize(200, 40);
        edit.show();
        QStyleOptionFrame option;
        option.initFrom(&edit);
        // The field may already have taken the focus when it was shown, so the flag is cleared by
        // hand to get the unfocused layout.
        option.state &= ~QStyle::State_HasFocus;
        const QRect normal =
            edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        edit.setFocus();
        QApplication::setActiveWindow(&edit);
        QTRY_VERIFY(edit.hasFocus());
        option.initFrom(&edit);
        QVERIFY(option.state & QStyle::State_HasFocus);
        const QRect focused =
            edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        QCOMPARE(focused, normal);
        QCOMPARE(pixel_at(edit, {100, 0}), QColor(PRIMARY));
        QCOMPARE(pixel_at(edit, {100, 1}), QColor(PRIMARY));
    }

    void disabled_plain_text_edit_keeps_input_colours() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* line = new QLineEdit;
        auto* plain = new QPlainTextEdit;
        line->setEnabled(false);
        plain->setEnabled(false);
        layout->addWidget(line);
        layout->addWidget(plain);
        host.resize(200, 200);
        host.show();
        // Both fields are empty, so the pixel in the middle is pure ground. The disabled line goes
        // grey while the plain text edit stays on the surface colour.
        QCOMPARE(pixel_at(*line, {line->width() / 2, line->height() / 2}), QColor("#F1F5F9"));
        QCOMPARE(pixel_at(*plain, {plain->width() / 2, plain->height() / 2}), QColor(SURFACE));
    }
};

QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
