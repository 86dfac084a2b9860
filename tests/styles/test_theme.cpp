/*
 * Tests the application's style sheet from two sides: as text, and through widgets that are styled
 * by it. The text tests cut the raw APP_QSS into selectors and declaration blocks with two small
 * parsers and compare them with literals, so a change to the palette or to the order of the rules
 * has to be repeated here. The rendering tests build real widgets and read back fonts, palettes,
 * rectangles and pixels. They depend on the expanded sheet that initTestCase sets on the whole
 * application before the first test runs.
 */
#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Takes whatever stands between one closing brace and the next opening brace as a selector, so "*
// { a } QToolTip { b }" gives "*" and "QToolTip". The sheet must hold no nested braces, and a
// comment between two rules would become part of the second selector.
QStringList selectors(const QString& sheet) {
    QStringList result;
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{[^}]*\\}"));
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        result << it.next().captured(1).trimmed();
    }
    return result;
}

// A plain text search for the selector, one space and a brace; the first hit wins. A selector that
// is also the tail of a longer one can hit that one: "QWidget" is found inside "QScrollArea >
// QWidget > QWidget {". A missing rule gives an empty string, just as a rule with an empty block
// does.
QString declarations_of(const QString& sheet, const QString& selector) {
    const qsizetype at = sheet.indexOf(selector + QStringLiteral(" {"));
    if (at < 0) {
        return QString();
    }
    const qsizetype open = sheet.indexOf(u'{', at);
    // The length leaves out both braces: in "* { a }" they stand at 2 and 6, so 6 - 2 - 1 = 3
    // characters, " a ", are taken and trimmed to "a".
    return sheet.mid(open + 1, sheet.indexOf(u'}', open) - open - 1).trimmed();
}

// The point counts in pixels of the grabbed image, which match the widget's own coordinates at a
// device pixel ratio of 1.
QColor pixel_at(QWidget& w, QPoint p) {
    return w.grab().toImage().pixelColor(p);
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the slot named before the suffix, which then runs once per row.
class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void palette_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PRIMARY") << QString(PRIMARY) << "#0B5EF7";
        QTest::newRow("PRIMARY_DARK") << QString(PRIMARY_DARK) << "#1744C7";
        QTest::newRow("TEXT") << QString(TEXT) << "#0F172A";
        QTest::newRow("MUTED") << QString(MUTED) << "#64748B";
        QTest::newRow("BACKGROUND") << QString(BACKGROUND) << "#F6F8FC";
        QTest::newRow("SURFACE") << QString(SURFACE) << "#FFFFFF";
        QTest::newRow("BORDER") << QString(BORDER) << "#E5EAF2";
        QTest::newRow("SUCCESS") << QString(SUCCESS) << "#16A34A";
        QTest::newRow("WARNING") << QString(WARNING) << "#F59E0B";
        QTest::newRow("DANGER") << QString(DANGER) << "#EF4444";
        QTest::newRow("INFO") << QString(INFO) << "#2563EB";
    }
    // Compares text, not colours, so "#0b5ef7" would fail against "#0B5EF7" although both name the
    // same colour.
    void palette() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void font_token_once_in_first_rule() {
        QCOMPARE(APP_QSS.count(QString::fromLatin1(FONT_TOKEN)), 1);
        const QStringList all = selectors(APP_QSS);
        // Checked before the declarations are read, because the search for "*" takes the first "*
        // {" it meets.
        QCOMPARE(all.first(), QStringLiteral("*"));
        QCOMPARE(declarations_of(APP_QSS, QStringLiteral("*")),
                 QStringLiteral("font-family: \"__VARZANO_FONT__\", \"Tahoma\", \"Segoe UI\"; "
                                "font-size: 14px; color: #0F172A;"));
        QVERIFY(!application_stylesheet(QStringLiteral("Tahoma"))
                     .contains(QString::fromLatin1(FONT_TOKEN)));
    }

    // Order carries meaning in a style sheet: of two matching rules with equal weight the later
    // one wins. A field that is both hovered and focused gets its focus border because the :focus
    // rule follows the :hover rule. The whole list is compared, so an added, dropped or moved rule
    // fails the test.
    void rules_stand_in_order() {
        QStringList expected{"*", "QMainWindow, QWidget#appRoot, QWidget#pageRoot",
                             "QWidget#whiteSurface, QFrame#whiteSurface", "QToolTip"};
        for (const char* role :
             {"pageTitle", "loginTitle", "sectionTitle", "cardTitle", "body", "muted", "caption",
              "brand", "danger", "success", "warning", "kpiValue", "heroName"}) {
            expected << QStringLiteral("QLabel[role=\"%1\"]").arg(QString::fromLatin1(role));
        }
        expected << "QFrame[card=\"true\"]"
                 << "QFrame[softCard=\"true\"]"
                 << "QFrame[noteCard=\"true\"]"
                 << "QFrame[errorCard=\"true\"]"
                 << "QFrame#divider"
                 << "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox"
                 << "QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QComboBox:hover"
                 << "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus"
                 << "QLineEdit:disabled, QTextEdit:disabled, QComboBox:disabled"
                 << "QPushButton, QToolButton"
                 << "QPushButton:hover, QToolButton:hover"
                 << "QPushButton:pressed, QToolButton:pressed"
                 << "QPushButton:focus, QToolButton:focus";
        // Entries with a state close the quote and bracket themselves, since the state has to
        // follow the bracket.
        for (const char* v : {"primary", "primary\"]:hover", "primary\"]:pressed", "secondary",
                              "secondary\"]:hover", "dangerOutline", "dangerOutline\"]:hover",
                              "danger", "text", "chip", "chip\"]:hover"}) {
            QString s = QStringLiteral("QPushButton[variant=\"%1").arg(QString::fromLatin1(v));
            // Closes the selector for entries without a state: "chip" becomes
            // QPushButton[variant="chip"], while the entry for its hover state is complete
            // already.
            if (!s.endsWith(QStringLiteral("hover")) && !s.endsWith(QStringLiteral("pressed"))) {
                s += QStringLiteral("\"]");
            }
            expected << s;
        }
        expected << "QToolButton[iconButton=\"true\"]"
                 << "QToolButton[iconButton=\"true\"][danger=\"true\"]";
        for (const char* b : {"red", "blue", "gray", "green", "amber", "softBlue"}) {
            expected << QStringLiteral("QLabel[badge=\"%1\"]").arg(QString::fromLatin1(b));
        }
        for (const char* t : {"VIP", "Technical", "Finance", "Refund", "New", "default"}) {
            expected << QStringLiteral("QLabel[tag=\"%1\"]").arg(QString::fromLatin1(t));
        }
        expected << "QScrollArea"
                 << "QScrollArea > QWidget > QWidget"
                 << "QScrollBar:vertical"
                 << "QScrollBar::handle:vertical"
                 << "QScrollBar::handle:vertical:hover"
                 << "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                 << "QScrollBar:horizontal"
                 << "QScrollBar::handle:horizontal"
                 << "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal"
                 << "QMenu"
                 << "QMenu::item"
                 << "QMenu::item:selected"
                 << "QComboBox::drop-down"
                 << "QComboBox QAbstractItemView"
                 << "QCheckBox::indicator"
                 << "QProgressBar"
                 << "QProgressBar::chunk"
                 << "QTableWidget"
                 << "QHeaderView::section";
        QCOMPARE(selectors(APP_QSS), expected);
    }

    void sample_declarations_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("declarations");
        QTest::newRow("role muted") << "QLabel[role=\"muted\"]"
                                    << "font-size: 13px; color: #64748B;";
        QTest::newRow("role brand") << "QLabel[role=\"brand\"]"
                                    << "font-weight: 600; color: #0B5EF7;";
        QTest::newRow("badge green") << "QLabel[badge=\"green\"]"
                                     << "background: #DCFCE7; color: #15803D; padding: 2px 7px; "
                                        "border-radius: 9px; font-size: 11px; "
                                        "font-weight: 700;";
        QTest::newRow("tag VIP")
            << "QLabel[tag=\"VIP\"]"
            << "background: #FEF3C7; color: #B45309; border-radius: 11px; padding: 3px 9px;";
        QTest::newRow("icon button")
            << "QToolButton[iconButton=\"true\"]"
            << "min-width: 36px; max-width: 36px; min-height: 36px; max-height: 36px; padding: 0; "
               "border-radius: 8px; font-family: \"Segoe Fluent Icons\", \"Segoe MDL2 Assets\", "
               "\"Segoe UI Symbol\", \"Material Icons\"; font-size: 16px;";
        QTest::newRow("header section")
            << "QHeaderView::section"
            << "background: #F8FAFC; color: #64748B; border: 0; border-bottom: 1px solid #E5EAF2; "
               "padding: 10px 12px; font-weight: 600;";
    }
    // Spacing and the order of declarations count, as whole blocks are compared as text. A
    // selector that is not found yields an empty string, which fails against each of the rows.
    void sample_declarations() {
        QFETCH(QString, selector);
        QFETCH(QString, declarations);
        QCOMPARE(declarations_of(APP_QSS, selector), declarations);
    }

    void fallback_family_renders_at_14px() {
        QLabel plain(QStringLiteral("x"));
        // The label is never shown, so it has to be polished by hand before its font reflects the
        // style sheet.
        plain.ensurePolished();
        QCOMPARE(plain.font().pixelSize(), 14);
        // QFont::family() reports the family that was asked for, so this holds even where Tahoma
        // is not installed.
        QCOMPARE(plain.font().family(), QStringLiteral("Tahoma"));
    }

    // Pins down a rule for code that changes such a property at run time: the style matches
    // property selectors when it polishes a widget, so a later change shows only after a repolish.
    void role_change_needs_repolish() {
        QLabel l(QStringLiteral("text"));
        l.setProperty("role", QStringLiteral("muted"));
        l.show();
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(MUTED));
        l.setProperty("role", QStringLiteral("danger"));
        // Still the old colour, which proves that the repolish below is what changes it.
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(MUTED));
        // Unpolishing drops what the old match had set; polishing then matches the selectors
        // against the new value.
        l.style()->unpolish(&l);
        l.style()->polish(&l);
        QCOMPARE(l.palette().color(QPalette::WindowText), QColor(DANGER));
    }

    void unknown_variant_is_a_plain_button() {
        QWidget host;
        // The layout makes host the parent of the buttons, so they are deleted with it.
        auto* layout = new QVBoxLayout(&host);
        auto* plain = new QPushButton(QStringLiteral("Go"));
        auto* odd = new QPushButton(QStringLiteral("Go"));
        auto* primary = new QPushButton(QStringLiteral("Go"));
        odd->setProperty("variant", QStringLiteral("nonsense"));
        primary->setProperty("variant", QStringLiteral("primary"));
        for (auto* b : {plain, odd, primary}) {
            // A shown window may hand the focus to its first button. That one would then be drawn
            // by the focus rule and differ from the others for a reason unrelated to its variant.
            b->setFocusPolicy(Qt::NoFocus);
            // Images can be equal only if their sizes are, whatever size hint each variant has.
            b->setFixedSize(80, 36);
            layout->addWidget(b);
        }
        host.show();
        QCOMPARE(odd->grab().toImage(), plain->grab().toImage());
        QVERIFY(primary->grab().toImage() != plain->grab().toImage());
        // Halfway across and 4 pixels below the top edge, the point lies above the centred text
        // and shows the button's background.
        QCOMPARE(pixel_at(*primary, {40, 4}), QColor(PRIMARY));
    }

    // A focus border of another width would push the text aside unless the padding makes up for
    // it. The test therefore compares the contents rectangle without and with the focus state.
    void focus_frame_keeps_text_in_place() {
        QLineEdit edit(QStringLiteral("text"));
        edit.resize(200, 40);
        edit.show();
        QStyleOptionFrame option;
        option.initFrom(&edit);
        // Showing the window may already have focused the field; clearing the flag makes the first
        // rectangle the unfocused one in either case.
        option.state &= ~QStyle::State_HasFocus;
        const QRect normal =
            edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        edit.setFocus();
        // A widget has the focus only in the active window, and activation may arrive later
        // through the event loop, hence the retrying check.
        QApplication::setActiveWindow(&edit);
        QTRY_VERIFY(edit.hasFocus());
        // Reads the state again, now with the focus flag; the check after it makes sure that two
        // different states are compared.
        option.initFrom(&edit);
        QVERIFY(option.state & QStyle::State_HasFocus);
        const QRect focused =
            edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        QCOMPARE(focused, normal);
        // Rows 0 and 1 both have the primary colour, so the focus border is at least two pixels
        // thick.
        QCOMPARE(pixel_at(edit, {100, 0}), QColor(PRIMARY));
        QCOMPARE(pixel_at(edit, {100, 1}), QColor(PRIMARY));
    }

    // The :disabled rule names QLineEdit, QTextEdit and QComboBox but not QPlainTextEdit, so a
    // disabled plain text edit keeps the normal surface. The line edit beside it shows that the
    // rule does work. Both are empty, so the centre pixel is background.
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
        QCOMPARE(pixel_at(*line, {line->width() / 2, line->height() / 2}), QColor("#F1F5F9"));
        QCOMPARE(pixel_at(*plain, {plain->width() / 2, plain->height() / 2}), QColor(SURFACE));
    }
};

// Creates the QApplication that qApp refers to in initTestCase. The .moc include is needed because
// a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
