/*
 * Builds the kit's icon and action buttons and checks their text, properties, cursor and focus,
 * and the size, font and colours they get from the application's style sheet. That sheet is set
 * once, before the first button is made. Styled values can be read only after a button is
 * polished, which show() or ensurePolished() brings about.
 */
#include "app/application/startup.h"
#include "app/styles/palette.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QTest>

class ButtonsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void icon_button() {
        IconButton robot(QStringLiteral("robot"), QStringLiteral("Assistant"));
        QCOMPARE(robot.text(), GLYPHS.value(QStringLiteral("robot")));
        // A single UTF-16 unit: the key was replaced by its glyph, not shown as a word.
        QCOMPARE(robot.text().size(), 1);
        QCOMPARE(shown_tooltip(robot), shown(QStringLiteral("Assistant")));
        QCOMPARE(robot.accessibleName(), QStringLiteral("Assistant"));
        QCOMPARE(robot.property("iconButton"), QVariant(true));
        // An ordinary button doesn't carry the property at all, which is different from carrying
        // it as false.
        QVERIFY(!robot.property("danger").isValid());
        QCOMPARE(robot.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(robot.focusPolicy(), Qt::StrongFocus);
        robot.show();
        // 36 × 36 inside the 1px frame of the generic button rule.
        QCOMPARE(robot.size(), QSize(38, 38));
        QCOMPARE(robot.font().pixelSize(), 16);
        QVERIFY(robot.font().families().contains(QStringLiteral("Material Icons")));

        // A key without a glyph falls back to the key itself as the text. The third argument marks
        // the button as dangerous.
        IconButton unknown(QStringLiteral("sparkle"), QStringLiteral("x"), true);
        QCOMPARE(unknown.text(), QStringLiteral("sparkle"));
        QCOMPARE(unknown.property("danger"), QVariant(true));
        // Without this the palette would still lack the style sheet's colour.
        unknown.ensurePolished();
        QCOMPARE(unknown.palette().color(QPalette::ButtonText), QColor(DANGER));
    }

    void action_button_data() {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("icon_font");
        QTest::newRow("no icon") << std::optional<QString>() << "Save" << false;
        QTest::newRow("check") << std::optional<QString>(QStringLiteral("check"))
                               << GLYPHS.value(QStringLiteral("check")) + "  Save" << true;
        // Having a key is what counts, not finding it: the glyph comes out empty, but the two
        // spaces and the icon fonts remain.
        QTest::newRow("unknown key")
            << std::optional<QString>(QStringLiteral("nope")) << "  Save" << true;
    }
    void action_button() {
        QFETCH(std::optional<QString>, key);
        QFETCH(QString, expected);
        QFETCH(bool, icon_font);
        ActionButton button(QStringLiteral("Save"), key, QStringLiteral("primary"));
        QCOMPARE(button.text(), expected);
        QCOMPARE(button.property("variant"), QVariant(QStringLiteral("primary")));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
        button.ensurePolished();
        QCOMPARE(button.palette().color(QPalette::ButtonText), QColor("white"));
        // The button draws with the icon fonts after the application's
        // family (the one its style sheet was made with) when it carries a glyph.
        const QStringList families = button.font().families();
        if (icon_font) {
            // The whole list is compared because its order matters: Qt tries the families in turn,
            // so letters come from Tahoma and only what it lacks from the icon fonts.
            QCOMPARE(families, (QStringList{"Tahoma", "Segoe Fluent Icons", "Segoe MDL2 Assets",
                                            "Material Icons"}));
        } else {
            QVERIFY(!families.contains(QStringLiteral("Material Icons")));
        }
    }

    void action_button_defaults_to_secondary() {
        // Neither key nor variant is given, so the text stays without leading spaces and the
        // variant takes its default.
        ActionButton button(QStringLiteral("لغو"));
        QCOMPARE(button.property("variant"), QVariant(QStringLiteral("secondary")));
        QCOMPARE(button.text(), QStringLiteral("لغو"));
    }
};

QTEST_MAIN(ButtonsTest)
#include "test_buttons.moc"
