#include "app/styles/theme.h"

#include "app/styles/icon_fonts.h"
#include "app/styles/part_rules.h"
#include "app/styles/style_rules.h"

namespace {

using style_rules::c;
using style_rules::rule;

QString base_rules() {
    QString s;
    const QString font_list =
        QStringLiteral("\"") + c(FONT_TOKEN) + QStringLiteral("\", \"Tahoma\", \"Segoe UI\"");

    // Base and surfaces.
    s += rule(QStringLiteral("*"), {QStringLiteral("font-family: ") + font_list,
                                    QStringLiteral("font-size: 14px"), "color: " + c(TEXT)});
    s += rule(QStringLiteral("QMainWindow, QWidget#appRoot, QWidget#pageRoot"),
              {"background: " + c(BACKGROUND)});
    s += rule(QStringLiteral("QWidget#whiteSurface, QFrame#whiteSurface"),
              {"background: " + c(SURFACE)});
    s += rule(QStringLiteral("QToolTip"), {"background: " + c(TOOLTIP), "color: " + c(ON_PRIMARY),
                                           "border: 0", "padding: 6px 8px", "border-radius: 6px"});

    // Label roles.
    struct Role {
        const char* name;
        const char* size;
        const char* weight;
        const char* colour;
    };
    const Role roles[] = {
        {"pageTitle", "28px", "600", TEXT},        {"loginTitle", "30px", "650", TEXT},
        {"sectionTitle", "17px", "600", TEXT},     {"cardTitle", "15px", "600", TEXT},
        {"body", "14px", nullptr, TEXT},           {"muted", "13px", nullptr, MUTED},
        {"caption", "12px", nullptr, MUTED},       {"brand", nullptr, "600", PRIMARY},
        {"danger", nullptr, "600", DANGER_TEXT},   {"success", nullptr, "600", SUCCESS_TEXT},
        {"warning", nullptr, "600", WARNING_TEXT}, {"kpiValue", "30px", "700", TEXT},
        {"heroName", "24px", "650", TEXT},         {"typing", "13px", nullptr, MUTED},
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
        s += rule(QStringLiteral("QLabel[role=\"%1\"]").arg(c(r.name)), d);
    }
    // The line that tells the visitor is typing, under the timeline. Its
    // italic is a slant the fonts lend Latin; Persian is never slanted.
    s +=
        rule(QStringLiteral("QLabel[role=\"typing\"]"), {"padding: 2px 8px", "font-style: italic"});
    s += rule(QStringLiteral("QLabel[role=\"typing\"][rightToLeft=\"true\"]"),
              {"font-style: normal"});

    // Frames.
    s += rule(
        QStringLiteral("QFrame[card=\"true\"]"),
        {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 11px"});
    s += rule(QStringLiteral("QFrame[softCard=\"true\"]"),
              {"background: " + c(SURFACE_SOFT), "border: 1px solid " + c(BORDER),
               "border-radius: 10px"});
    s += rule(QStringLiteral("QFrame[noteCard=\"true\"]"),
              {"background: " + c(NOTE_BACKGROUND), "border: 1px solid " + c(NOTE_BORDER),
               "border-radius: 10px"});
    s += rule(QStringLiteral("QFrame[errorCard=\"true\"]"),
              {"background: " + c(DANGER_SOFT), "border: 1px solid " + c(DANGER_SOFT_BORDER),
               "border-radius: 9px"});
    s += rule(QStringLiteral("QFrame#divider"),
              {"background: " + c(BORDER), "border: 0", "min-height: 1px", "max-height: 1px"});

    // Text inputs.
    s += rule(QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QComboBox"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 8px",
               "padding: 9px 11px", "selection-background-color: " + c(PRIMARY),
               "selection-color: " + c(ON_PRIMARY)});
    s += rule(
        QStringLiteral("QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QComboBox:hover"),
        {"border-color: " + c(BORDER_HOVER)});
    s += rule(
        QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus"),
        {"border: 2px solid " + c(FOCUS), "padding: 8px 10px"});
    s += rule(QStringLiteral("QLineEdit:disabled, QTextEdit:disabled, QComboBox:disabled"),
              {"background: " + c(SURFACE_SUNKEN), "color: " + c(FAINT_TEXT)});

    // Buttons.
    // No outline: the base style's focus frame is a square drawn inside the
    // rounded shape, and it stays there after a button's menu gives focus
    // back; focus shows as the border (below).
    s += rule(QStringLiteral("QPushButton, QToolButton"),
              {"border-radius: 8px", "padding: 8px 13px", "border: 1px solid transparent",
               "background: transparent", "outline: none"});
    s += rule(QStringLiteral("QPushButton:hover, QToolButton:hover"),
              {"background: " + c(BUTTON_HOVER)});
    s += rule(QStringLiteral("QPushButton:pressed, QToolButton:pressed"),
              {"background: " + c(BUTTON_PRESSED)});
    // The sign of focus is a 2 px border; a look's padding gives back the
    // extra pixel, so nothing moves when focus comes. Each look with a
    // border or padding of its own has its focus rule after it.
    s += rule(QStringLiteral("QPushButton:focus, QToolButton:focus"),
              {"border: 2px solid " + c(FOCUS), "padding: 7px 12px"});
    const auto variant = [](const char* name, const char* state = "") {
        return QStringLiteral("QPushButton[variant=\"%1\"]%2").arg(c(name), c(state));
    };
    s += rule(variant("primary"), {"background: " + c(PRIMARY), "color: " + c(ON_PRIMARY),
                                   "border: 1px solid " + c(PRIMARY), "font-weight: 600"});
    s += rule(variant("primary", ":hover"), {"background: " + c(PRIMARY_HOVER)});
    s += rule(variant("primary", ":pressed"), {"background: " + c(PRIMARY_PRESSED)});
    s += rule(variant("secondary"), {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER),
                                     "color: " + c(TEXT), "font-weight: 600"});
    s += rule(variant("secondary", ":hover"),
              {"border-color: " + c(BORDER_HOVER), "background: " + c(SURFACE_HOVER)});
    s += rule(variant("dangerOutline"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(DANGER_LIGHT),
               "color: " + c(DANGER_TEXT), "font-weight: 600"});
    s += rule(variant("dangerOutline", ":hover"), {"background: " + c(DANGER_TINT)});
    s += rule(variant("danger"),
              {"background: " + c(DANGER_TEXT), "border: 1px solid " + c(DANGER_TEXT),
               "color: " + c(ON_PRIMARY), "font-weight: 600"});
    s += rule(variant("text"), {"color: " + c(PRIMARY), "font-weight: 600", "padding: 5px 7px"});
    s += rule(variant("chip"), {"background: " + c(SURFACE_HOVER), "border: 1px solid " + c(BORDER),
                                "border-radius: 16px", "padding: 6px 11px", "color: " + c(TEXT)});
    s += rule(variant("chip", ":hover"),
              {"background: " + c(PRIMARY_TINT), "border-color: " + c(PRIMARY_LIGHT)});
    struct FocusLook {
        const char* variant;
        const char* ring;
        const char* padding;
    };
    const FocusLook focus_looks[] = {
        {"primary", FOCUS_ON_FILL, "7px 12px"},
        {"danger", FOCUS_ON_FILL, "7px 12px"},
        {"secondary", FOCUS, "7px 12px"},
        {"dangerOutline", FOCUS_ON_FILL, "7px 12px"},
        {"text", FOCUS, "4px 6px"},
        {"chip", FOCUS, "5px 10px"},
    };
    for (const FocusLook& f : focus_looks) {
        s += rule(variant(f.variant, ":focus"),
                  {"border: 2px solid " + c(f.ring), "padding: " + c(f.padding)});
    }

    // Icon buttons.
    s += rule(QStringLiteral("QToolButton[iconButton=\"true\"]"),
              {"min-width: 36px", "max-width: 36px", "min-height: 36px", "max-height: 36px",
               "padding: 0", "border-radius: 8px", "font-family: " + icon_font_family_css(),
               "font-size: 16px"});
    s += rule(QStringLiteral("QToolButton[iconButton=\"true\"][danger=\"true\"]"),
              {"color: " + c(DANGER)});
    s += rule(QStringLiteral("QToolButton[iconButton=\"true\"]:focus"),
              {"border: 2px solid " + c(FOCUS), "padding: 0"});

    // Badges.
    for (const BadgeLook& b : badge_looks()) {
        s += rule(
            QStringLiteral("QLabel[badge=\"%1\"]").arg(c(b.name)),
            {"background: " + c(b.background), "color: " + c(b.ink),
             QStringLiteral("padding: %1px %2px").arg(b.padding.height()).arg(b.padding.width()),
             "border-radius: 9px", "font-size: 11px", "font-weight: 700"});
    }

    // Tags.
    struct Paint {
        const char* name;
        const char* background;
        const char* colour;
    };
    const Paint tags[] = {
        {"VIP", AMBER_SOFT, AMBER_INK},     {"Technical", BLUE_SOFT, BLUE_INK},
        {"Finance", GREEN_SOFT, GREEN_INK}, {"Refund", PINK_SOFT, PINK_INK},
        {"New", VIOLET_SOFT, VIOLET_INK},   {"default", SURFACE_SUNKEN, GREY_INK},
    };
    for (const Paint& t : tags) {
        s += rule(QStringLiteral("QLabel[tag=\"%1\"]").arg(c(t.name)),
                  {"background: " + c(t.background), "color: " + c(t.colour), "border-radius: 11px",
                   "padding: 3px 9px"});
    }

    // Scrolling.
    s += rule(QStringLiteral("QScrollArea"), {"border: none", "background: transparent"});
    s += rule(QStringLiteral("QScrollArea > QWidget > QWidget"), {"background: transparent"});
    s += rule(QStringLiteral("QScrollBar:vertical"),
              {"background: transparent", "width: 11px", "margin: 2px"});
    s += rule(QStringLiteral("QScrollBar::handle:vertical"),
              {"background: " + c(TRACK), "min-height: 30px", "border-radius: 4px"});
    s += rule(QStringLiteral("QScrollBar::handle:vertical:hover"), {"background: " + c(FAINT)});
    s += rule(QStringLiteral("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"),
              {"height: 0"});
    s += rule(QStringLiteral("QScrollBar:horizontal"),
              {"background: transparent", "height: 11px", "margin: 2px"});
    s += rule(QStringLiteral("QScrollBar::handle:horizontal"),
              {"background: " + c(TRACK), "min-width: 30px", "border-radius: 4px"});
    s += rule(QStringLiteral("QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal"),
              {"width: 0"});

    // Menus, lists, tables and the rest. A menu longer than the screen
    // scrolls rather than open more columns.
    s += rule(QStringLiteral("QMenu"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 8px",
               "padding: 6px", "menu-scrollable: 1"});
    s += rule(QStringLiteral("QMenu::item"), {"padding: 8px 28px 8px 12px", "border-radius: 6px"});
    s += rule(QStringLiteral("QMenu::item:selected"),
              {"background: " + c(PRIMARY_TINT), "color: " + c(PRIMARY)});
    s += rule(QStringLiteral("QComboBox::drop-down"), {"border: 0", "width: 26px"});
    s += rule(QStringLiteral("QComboBox QAbstractItemView"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER),
               "selection-background-color: " + c(PRIMARY_TINT), "selection-color: " + c(TEXT),
               "outline: 0"});
    s += rule(QStringLiteral("QCheckBox::indicator"), {"width: 18px", "height: 18px"});
    s += rule(QStringLiteral("QProgressBar"), {"background: " + c(DANGER_TRACK), "border: 0",
                                               "border-radius: 4px", "max-height: 8px"});
    s += rule(QStringLiteral("QProgressBar::chunk"),
              {"background: " + c(DANGER), "border-radius: 4px"});
    s += rule(QStringLiteral("QTableWidget"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 10px",
               "gridline-color: " + c(BORDER), "selection-background-color: " + c(PRIMARY_TINT),
               "selection-color: " + c(TEXT)});
    s += rule(QStringLiteral("QHeaderView::section"),
              {"background: " + c(SURFACE_HOVER), "color: " + c(MUTED), "border: 0",
               "border-bottom: 1px solid " + c(BORDER), "padding: 10px 12px", "font-weight: 600"});
    return s;
}

} // namespace

const QList<BadgeLook>& badge_looks() {
    static const QList<BadgeLook> looks = {
        {"red", DANGER_TEXT, ON_PRIMARY, {6, 1}}, {"blue", INFO, ON_PRIMARY, {6, 1}},
        {"gray", GREY_SOFT, GREY_INK, {6, 1}},    {"green", GREEN_SOFT, GREEN_INK, {7, 2}},
        {"amber", AMBER_SOFT, AMBER_INK, {7, 2}}, {"softBlue", PRIMARY_SOFT, PRIMARY, {7, 2}},
    };
    return looks;
}

const BadgeLook& badge_look(const char* name) {
    for (const BadgeLook& look : badge_looks()) {
        if (qstrcmp(look.name, name) == 0) {
            return look;
        }
    }
    return badge_looks().first();
}

const QString APP_QSS = base_rules() + part_rules();
