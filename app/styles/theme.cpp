/*
 * Builds the application's style sheet as one string while static objects are initialised. Each
 * section feeds selectors and declarations to one formatter; label roles, badges and tags are
 * small tables that loops turn into rules. Widgets opt in through dynamic properties or object
 * names that the selectors match. The order of rules matters, because between selectors of equal
 * weight Qt lets the later one win.
 */
#include "app/styles/theme.h"

#include "app/styles/icon_fonts.h"

#include <QStringList>

namespace {

QString c(const char* colour) {
    return QString::fromLatin1(colour);
}

// For example, "QMenu" with "border: 0" and "padding: 6px" gives "QMenu { border: 0; padding: 6px;
// }" and a line break. Declarations are passed without their semicolons.
QString rule(const QString& selector, const QStringList& declarations) {
    return selector + QStringLiteral(" { ") + declarations.join(QStringLiteral("; ")) +
           QStringLiteral("; }\n");
}

QString build_stylesheet() {
    QString s;
    // The quotation marks are already around the token, so what replaces it must be a bare family
    // name. Tahoma and Segoe UI are the fallbacks after it.
    const QString font_list = QStringLiteral("\"") + QString::fromLatin1(FONT_TOKEN) +
                              QStringLiteral("\", \"Tahoma\", \"Segoe UI\"");

    // Base and surfaces.
    s += rule(QStringLiteral("*"), {QStringLiteral("font-family: ") + font_list,
                                    QStringLiteral("font-size: 14px"), "color: " + c(TEXT)});
    s += rule(QStringLiteral("QMainWindow, QWidget#appRoot, QWidget#pageRoot"),
              {"background: " + c(BACKGROUND)});
    s += rule(QStringLiteral("QWidget#whiteSurface, QFrame#whiteSurface"),
              {"background: " + c(SURFACE)});
    s += rule(QStringLiteral("QToolTip"), {"background: #111827", "color: white", "border: 0",
                                           "padding: 6px 8px", "border-radius: 6px"});

    // Label roles.
    struct Role {
        const char* name;
        // A null size or weight leaves that declaration out. "brand" has no size, for instance, so
        // it keeps the 14px of the "*" rule.
        const char* size;
        const char* weight;
        const char* colour;
    };
    const Role roles[] = {
        {"pageTitle", "28px", "600", TEXT},    {"loginTitle", "30px", "650", TEXT},
        {"sectionTitle", "17px", "600", TEXT}, {"cardTitle", "15px", "600", TEXT},
        {"body", "14px", nullptr, TEXT},       {"muted", "13px", nullptr, MUTED},
        {"caption", "12px", nullptr, MUTED},   {"brand", nullptr, "600", PRIMARY},
        {"danger", nullptr, "600", DANGER},    {"success", nullptr, "600", SUCCESS},
        {"warning", nullptr, "600", WARNING},  {"kpiValue", "30px", "700", TEXT},
        {"heroName", "24px", "650", TEXT},
    };
    for (const Role& r : roles) {
        QStringList d;
        if (r.size) {
            d << QStringLiteral("font-size: ") + c(r.size);
        }
        if (r.weight) {
            d << QStringLiteral("font-weight: ") + c(r.weight);
        }
        d << QStringLiteral("color: ") + c(r.colour);
        // The "muted" row becomes QLabel[role="muted"] { font-size: 13px; color: #64748B; }, with
        // no weight because that entry is null.
        s += rule(QStringLiteral("QLabel[role=\"%1\"]").arg(c(r.name)), d);
    }

    // Frames.
    s += rule(
        QStringLiteral("QFrame[card=\"true\"]"),
        {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 11px"});
    s += rule(QStringLiteral("QFrame[softCard=\"true\"]"),
              {"background: #FAFBFE", "border: 1px solid " + c(BORDER), "border-radius: 10px"});
    s += rule(QStringLiteral("QFrame[noteCard=\"true\"]"),
              {"background: #FFF8E7", "border: 1px solid #F7C65A", "border-radius: 10px"});
    s += rule(QStringLiteral("QFrame[errorCard=\"true\"]"),
              {"background: #FFF5F5", "border: 1px solid #FECACA", "border-radius: 9px"});
    // Equal minimum and maximum heights pin the frame to a line one pixel high, whatever the
    // layout offers.
    s += rule(QStringLiteral("QFrame#divider"),
              {"background: " + c(BORDER), "border: 0", "min-height: 1px", "max-height: 1px"});

    // Text inputs.
    s += rule(QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QComboBox"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 8px",
               "padding: 9px 11px", "selection-background-color: " + c(PRIMARY),
               "selection-color: white"});
    s += rule(
        QStringLiteral("QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QComboBox:hover"),
        {"border-color: #C7D2E3"});
    // The border grows by one pixel and the padding shrinks by one, so the text does not move on
    // focus: 1 + 9 equals 2 + 8 vertically, and 1 + 11 equals 2 + 10 horizontally.
    s += rule(
        QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus"),
        {"border: 2px solid " + c(PRIMARY), "padding: 8px 10px"});
    s += rule(QStringLiteral("QLineEdit:disabled, QTextEdit:disabled, QComboBox:disabled"),
              {"background: #F1F5F9", "color: #94A3B8"});

    // Buttons.
    s += rule(QStringLiteral("QPushButton, QToolButton"),
              {"border-radius: 8px", "padding: 8px 13px", "border: 1px solid transparent",
               "background: transparent"});
    s += rule(QStringLiteral("QPushButton:hover, QToolButton:hover"), {"background: #EFF4FF"});
    // A button under the mouse is hovered and pressed at once. Both rules weigh the same, so this
    // one must follow the hover rule to show.
    s += rule(QStringLiteral("QPushButton:pressed, QToolButton:pressed"), {"background: #E3ECFF"});
    s += rule(QStringLiteral("QPushButton:focus, QToolButton:focus"),
              {"border: 1px solid " + c(PRIMARY)});
    // Builds the selector for one button variant: "primary" with ":hover" gives
    // QPushButton[variant="primary"]:hover. A property and a state weigh the same in Qt, so the
    // variant rules must come after the plain hover and pressed rules. Moved before them, a
    // primary button would lose its blue background under the mouse.
    const auto variant = [](const char* name, const char* state = "") {
        return QStringLiteral("QPushButton[variant=\"%1\"]%2").arg(c(name), c(state));
    };
    s += rule(variant("primary"), {"background: " + c(PRIMARY), "color: white",
                                   "border: 1px solid " + c(PRIMARY), "font-weight: 600"});
    s += rule(variant("primary", ":hover"), {"background: #0756E7"});
    s += rule(variant("primary", ":pressed"), {"background: #064BCB"});
    s += rule(variant("secondary"), {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER),
                                     "color: " + c(TEXT), "font-weight: 600"});
    s += rule(variant("secondary", ":hover"), {"border-color: #C7D2E3", "background: #F8FAFC"});
    s += rule(variant("dangerOutline"), {"background: " + c(SURFACE), "border: 1px solid #FCA5A5",
                                         "color: " + c(DANGER), "font-weight: 600"});
    s += rule(variant("dangerOutline", ":hover"), {"background: #FEF2F2"});
    // There is no hover rule for this variant. Its own background comes after the general hover
    // rule and wins, so the button stays red under the mouse.
    s += rule(variant("danger"), {"background: " + c(DANGER), "border: 1px solid " + c(DANGER),
                                  "color: white", "font-weight: 600"});
    // Sets no background, so the general hover and pressed colours still show on this variant.
    s += rule(variant("text"), {"color: " + c(PRIMARY), "font-weight: 600", "padding: 5px 7px"});
    s += rule(variant("chip"), {"background: #F8FAFC", "border: 1px solid " + c(BORDER),
                                "border-radius: 16px", "padding: 6px 11px", "color: " + c(TEXT)});
    s += rule(variant("chip", ":hover"), {"background: #EEF4FF", "border-color: #BFD1FF"});

    // Icon buttons.
    s += rule(QStringLiteral("QToolButton[iconButton=\"true\"]"),
              {"min-width: 36px", "max-width: 36px", "min-height: 36px", "max-height: 36px",
               "padding: 0", "border-radius: 8px", "font-family: " + icon_font_family_css(),
               "font-size: 16px"});
    // Needs both properties on the button; `danger` without `iconButton` matches nothing here.
    s += rule(QStringLiteral("QToolButton[iconButton=\"true\"][danger=\"true\"]"),
              {"color: " + c(DANGER)});

    // Badges.
    struct Paint {
        const char* name;
        const char* background;
        const char* colour;
        // Read only for badges. Tags share this struct but leave the field null, because their
        // rule has a fixed padding.
        const char* padding;
    };
    const Paint badges[] = {
        {"red", DANGER, "white", "1px 6px"},        {"blue", INFO, "white", "1px 6px"},
        {"gray", "#E2E8F0", "#475569", "1px 6px"},  {"green", "#DCFCE7", "#15803D", "2px 7px"},
        {"amber", "#FEF3C7", "#B45309", "2px 7px"}, {"softBlue", "#EAF1FF", PRIMARY, "2px 7px"},
    };
    for (const Paint& b : badges) {
        s += rule(QStringLiteral("QLabel[badge=\"%1\"]").arg(c(b.name)),
                  {"background: " + c(b.background), "color: " + c(b.colour),
                   "padding: " + c(b.padding), "border-radius: 9px", "font-size: 11px",
                   "font-weight: 700"});
    }

    // Tags.
    const Paint tags[] = {
        {"VIP", "#FEF3C7", "#B45309", nullptr},     {"Technical", "#DBEAFE", "#1D4ED8", nullptr},
        {"Finance", "#DCFCE7", "#15803D", nullptr}, {"Refund", "#FCE7F3", "#BE185D", nullptr},
        {"New", "#EDE9FE", "#6D28D9", nullptr},     {"default", "#F1F5F9", "#475569", nullptr},
    };
    for (const Paint& t : tags) {
        // The property must match the table's name exactly. "default" is an ordinary entry too: a
        // label with an unknown tag does not fall back to it and gets no tag colours.
        s += rule(QStringLiteral("QLabel[tag=\"%1\"]").arg(c(t.name)),
                  {"background: " + c(t.background), "color: " + c(t.colour), "border-radius: 11px",
                   "padding: 3px 9px"});
    }

    // Scrolling.
    s += rule(QStringLiteral("QScrollArea"), {"border: none", "background: transparent"});
    // The first QWidget is the scroll area's viewport and the second the content inside it.
    // Without this the content could paint its own background over the page's.
    s += rule(QStringLiteral("QScrollArea > QWidget > QWidget"), {"background: transparent"});
    // The 2px margins come out of the 11px width, which leaves 7px for the handle.
    s += rule(QStringLiteral("QScrollBar:vertical"),
              {"background: transparent", "width: 11px", "margin: 2px"});
    // The minimum length keeps the handle large enough to grab when the content is very long.
    s += rule(QStringLiteral("QScrollBar::handle:vertical"),
              {"background: #CBD5E1", "min-height: 30px", "border-radius: 4px"});
    s += rule(QStringLiteral("QScrollBar::handle:vertical:hover"), {"background: #94A3B8"});
    // Zero height removes the arrow buttons at both ends; the horizontal bar does the same with
    // zero width.
    s += rule(QStringLiteral("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"),
              {"height: 0"});
    s += rule(QStringLiteral("QScrollBar:horizontal"),
              {"background: transparent", "height: 11px", "margin: 2px"});
    s += rule(QStringLiteral("QScrollBar::handle:horizontal"),
              {"background: #CBD5E1", "min-width: 30px", "border-radius: 4px"});
    s += rule(QStringLiteral("QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal"),
              {"width: 0"});

    // Menus, lists, tables and the rest.
    s += rule(QStringLiteral("QMenu"), {"background: white", "border: 1px solid " + c(BORDER),
                                        "border-radius: 8px", "padding: 6px"});
    s += rule(QStringLiteral("QMenu::item"), {"padding: 8px 28px 8px 12px", "border-radius: 6px"});
    s += rule(QStringLiteral("QMenu::item:selected"),
              {"background: #EEF4FF", "color: " + c(PRIMARY)});
    s += rule(QStringLiteral("QComboBox::drop-down"), {"border: 0", "width: 26px"});
    // The drop-down list is a view of its own. These colours give it a pale selection, where the
    // combo box rule above sets white on blue.
    s += rule(QStringLiteral("QComboBox QAbstractItemView"),
              {"background: white", "border: 1px solid " + c(BORDER),
               "selection-background-color: #EEF4FF", "selection-color: " + c(TEXT), "outline: 0"});
    s += rule(QStringLiteral("QCheckBox::indicator"), {"width: 18px", "height: 18px"});
    // A radius of 4px is half of the 8px maximum height, so the ends are fully round at that
    // height.
    s += rule(QStringLiteral("QProgressBar"),
              {"background: #FEE2E2", "border: 0", "border-radius: 4px", "max-height: 8px"});
    s += rule(QStringLiteral("QProgressBar::chunk"),
              {"background: " + c(DANGER), "border-radius: 4px"});
    s += rule(QStringLiteral("QTableWidget"),
              {"background: white", "border: 1px solid " + c(BORDER), "border-radius: 10px",
               "gridline-color: " + c(BORDER), "selection-background-color: #EEF4FF",
               "selection-color: " + c(TEXT)});
    // "border: 0" must come before "border-bottom"; the other way round it would clear the bottom
    // line as well.
    s += rule(QStringLiteral("QHeaderView::section"),
              {"background: #F8FAFC", "color: " + c(MUTED), "border: 0",
               "border-bottom: 1px solid " + c(BORDER), "padding: 10px 12px", "font-weight: 600"});
    return s;
}

} // namespace

// Set before main() runs, which works because building it is only string work and needs no
// QApplication. A static object in another source file must not read it while being initialised,
// since the order between files is not fixed.
const QString APP_QSS = build_stylesheet();
