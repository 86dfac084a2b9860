/*
 * Writes the style sheet text for single widgets and page parts, one function per area, joined by
 * part_rules. Each rule pairs a selector with its declarations, and a state's rule mostly lists
 * just what differs from its base rule. Where two matching selectors are equally specific the
 * later one wins, so the order of rules counts. Qt does not reevaluate property selectors by
 * itself when a property changes, so a widget that switches such a property at run time has to be
 * repolished.
 */
#include "app/styles/part_rules.h"

#include "app/styles/channel_colours.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/palette.h"
#include "app/styles/style_rules.h"
#include "app/styles/theme.h"

namespace {

using style_rules::c;
using style_rules::rule;

// Single quotes here, while the text font lists below put their families in double quotes; a style
// sheet accepts both.
QString icons() {
    return icon_font_family_css(u'\'');
}

// Letters from the application font, emoji from the colour emoji fonts.
QString text_and_emoji_fonts() {
    // Gives the token first, then "Noto Color Emoji" and "Segoe UI Emoji", each in double quotes.
    // A family is tried only for characters that the ones before it lack.
    QString families = QStringLiteral("\"") + c(FONT_TOKEN) + QStringLiteral("\"");
    for (const QString& family : emoji_font_families()) {
        families += QStringLiteral(", \"") + family + QLatin1Char('"');
    }
    return families;
}

// Letters from the application font, glyphs from the icon fonts.
QString text_and_glyph_fonts() {
    // Uses the shorter glyph list, without Segoe UI Symbol, because these widgets mix words and
    // glyphs in one text.
    return QStringLiteral("\"") + c(FONT_TOKEN) + QStringLiteral("\",") + glyph_font_family_css();
}

// Banners and pills.
QString chip_rules() {
    QString s;
    s += rule(QStringLiteral("QLabel[banner=\"error\"]"),
              {"background: " + c(DANGER_SOFT), "border: 1px solid " + c(DANGER_SOFT_BORDER),
               "border-radius: 8px", "padding: 9px", "color: " + c(DANGER_TEXT)});
    s += rule(QStringLiteral("QLabel[trend=\"up\"]"),
              {"color: " + c(SUCCESS_TEXT), "font-weight: 650", "background: " + c(SUCCESS_PILL),
               "border-radius: 10px", "padding: 3px 7px"});
    s += rule(QStringLiteral("QLabel[trend=\"down\"]"),
              {"color: " + c(DANGER_TEXT), "font-weight: 650", "background: " + c(DANGER_PILL),
               "border-radius: 10px", "padding: 3px 7px"});
    // A class name in a selector is matched through the meta-object, so ChannelBadge, like
    // NavButton, FieldFrame and LoadingBar below, must declare Q_OBJECT under exactly this name.
    s += rule(QStringLiteral("ChannelBadge"),
              {"border-radius: 10px", "font-weight: 700", "font-size: 11px", "padding: 4px 7px"});
    // The added property makes this more specific than the plain badge rule, so it replaces
    // radius, size and padding while the weight of 700 still applies. A bool property is compared
    // as text, hence "true".
    s += rule(QStringLiteral("ChannelBadge[compact=\"true\"]"),
              {"border-radius: 8px", "font-size: 10px", "padding: 4px 5px"});
    // One colour rule per key, with "other" among them. A badge whose channel property holds a key
    // outside this list gets no colours here, so an unknown channel has to be turned into "other"
    // by channel_colour_key first.
    for (const QString& key : channel_colour_keys()) {
        const ChannelColours colours = channel_colours(key);
        s += rule(QStringLiteral("ChannelBadge[channel=\"%1\"]").arg(key),
                  {"background: " + c(colours.background), "color: " + c(colours.ink)});
    }
    return s;
}

// Glyphs of the icon fonts in labels.
QString glyph_rules() {
    QString s;
    s += rule(QStringLiteral("QLabel[glyph=\"chevron\"]"),
              {"font-family: " + icons(), "font-size: 16px", "color: " + c(MUTED)});
    // Sets no colour, unlike the chevrons around it, so the row's chevron takes its colour from
    // whatever other rule or palette applies.
    s += rule(QStringLiteral("QLabel[glyph=\"rowChevron\"]"),
              {"font-family: " + icons(), "font-size: 15px"});
    s += rule(QStringLiteral("QLabel[glyph=\"menuChevron\"]"),
              {"font-family: " + icons(), "color: " + c(MUTED)});
    s += rule(QStringLiteral("QLabel[glyph=\"inbox\"]"),
              {"font-family: " + icons(), "font-size: 18px", "color: " + c(PRIMARY)});
    s += rule(QStringLiteral("QLabel[glyph=\"quiet\"]"),
              {"font-family: " + icons(), "font-size: 12px", "color: " + c(WARNING)});
    s += rule(QStringLiteral("QLabel[glyph=\"noteLock\"]"),
              {"font-family: " + icons(), "color: " + c(NOTE_GLYPH)});
    // For buttons and labels whose text holds both words and glyphs; the single-glyph labels above
    // use the icon families alone.
    s += rule(QStringLiteral("QPushButton[glyphs=\"true\"], QLabel[glyphs=\"true\"]"),
              {"font-family: " + text_and_glyph_fonts()});
    return s;
}

// Navigation sidebar.
QString navigation_rules() {
    QString s;
    s += rule(QStringLiteral("NavigationSidebar#whiteSurface"),
              {"border-left: 1px solid " + c(BORDER), "background: " + c(SURFACE)});
    s += rule(QStringLiteral("QLabel#sidebarTitle"), {"font-size: 16px", "font-weight: 700"});
    // The look property holds one value at a time, so hover and selected cannot both apply. Each
    // of them replaces the transparent ground and keeps the radius of 8px.
    s += rule(QStringLiteral("NavButton"), {"background: transparent", "border-radius: 8px"});
    s += rule(QStringLiteral("NavButton[look=\"hover\"]"), {"background: " + c(SURFACE_HOVER)});
    s += rule(QStringLiteral("NavButton[look=\"selected\"]"), {"background: " + c(PRIMARY_SOFT)});
    s += rule(QStringLiteral("QFrame#navIndicator"),
              {"background: " + c(PRIMARY), "border-radius: 1px"});
    s += rule(QStringLiteral("QLabel#navIcon"),
              {"font-family: " + icons(), "font-size: 18px", "color: " + c(MUTED)});
    s += rule(QStringLiteral("QLabel#navIcon[selected=\"true\"]"), {"color: " + c(PRIMARY)});
    s += rule(QStringLiteral("QLabel#navText[selected=\"true\"]"),
              {"color: " + c(PRIMARY), "font-weight: 600"});
    s += rule(QStringLiteral("QFrame#connectionStatusCard"),
              {"background: " + c(CONNECTED), "border: 0", "border-radius: 10px"});
    // Only the value "false" turns the card to the DISCONNECTED colour; without the property it
    // shows CONNECTED. Border and radius come from the rule above.
    s += rule(QStringLiteral("QFrame#connectionStatusCard[connected=\"false\"]"),
              {"background: " + c(DISCONNECTED)});
    s += rule(QStringLiteral("QLabel#connectionStatus"),
              {"color: " + c(ON_PRIMARY), "font-weight: 700", "background: transparent"});
    s += rule(QStringLiteral("LoadingBar"), {"background: " + c(PRIMARY), "border-radius: 1px"});
    return s;
}

// Splash and sign-in.
QString sign_in_rules() {
    QString s;
    s += rule(QStringLiteral("QProgressBar#checkProgress"),
              {"background: " + c(PRIMARY_SOFT), "border: 0", "border-radius: 2px"});
    s += rule(QStringLiteral("QProgressBar#checkProgress::chunk"),
              {"background: " + c(PRIMARY), "border-radius: 2px"});
    s +=
        rule(QStringLiteral("FieldFrame"),
             {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 8px"});
    // The focus ring of a sign-in field.
    s += rule(QStringLiteral("FieldFrame[focused=\"true\"]"), {"border: 2px solid " + c(FOCUS)});
    s += rule(QStringLiteral("QLabel[field=\"icon\"]"),
              {"border: 0", "background: transparent", "color: " + c(MUTED),
               "font-family: " + icons(), "font-size: 16px"});
    s += rule(QStringLiteral("QLineEdit[field=\"input\"]"),
              {"border: 0", "background: transparent", "padding: 0"});
    // The surrounding frame shows the focus ring, so the input repeats its bare border and padding
    // for the focused state, where a general focus rule could otherwise add a second ring.
    s += rule(QStringLiteral("QLineEdit[field=\"input\"]:focus"), {"border: 0", "padding: 0"});
    s += rule(QStringLiteral("QToolButton[field=\"eye\"]"),
              {"border: 0", "background: transparent", "padding: 6px", "font-family: " + icons(),
               "color: " + c(MUTED)});
    s += rule(QStringLiteral("QToolButton[field=\"eye\"]:hover"),
              {"background: " + c(SURFACE_SUNKEN), "border-radius: 6px"});
    // The ring takes its room from the padding: 2px of border and 4px of padding equal the 6px of
    // the unfocused button, so the glyph does not move.
    s += rule(QStringLiteral("QToolButton[field=\"eye\"]:focus"),
              {"border: 2px solid " + c(FOCUS), "border-radius: 6px", "padding: 4px"});
    s += rule(QStringLiteral("QLabel#connectionSecurity"), {"font-size: 12px", "font-weight: 600"});
    return s;
}

// Inbox tabs.
QString tab_rules() {
    QString s;
    // The transparent bottom border reserves the room of the selected tab's bar, so selecting a
    // tab recolours 3px that are already there and the label stays in place.
    s += rule(QStringLiteral("QPushButton[tab=\"true\"]"),
              {"background: transparent", "color: " + c(MUTED), "font-weight: 500", "border: none",
               "border-bottom: 3px solid transparent", "border-radius: 0",
               "padding: 10px 12px 9px 12px"});
    s += rule(QStringLiteral("QPushButton[tab=\"true\"]:hover"),
              {"background: " + c(SURFACE_HOVER), "color: " + c(TEXT)});
    s += rule(
        QStringLiteral("QPushButton[tab=\"true\"][selected=\"true\"]"),
        {"color: " + c(PRIMARY), "font-weight: 600", "border-bottom: 3px solid " + c(PRIMARY)});
    // More specific than both the hover rule and the selected rule, so a selected tab under the
    // pointer gets the hover ground and keeps its PRIMARY text whatever the order of those two.
    s += rule(QStringLiteral("QPushButton[tab=\"true\"][selected=\"true\"]:hover"),
              {"background: " + c(SURFACE_HOVER), "color: " + c(PRIMARY)});
    // Focused, a ring; under the selected tab the ring's bottom is its bar,
    // dark so that it changes too.
    s += rule(QStringLiteral("QPushButton[tab=\"true\"]:focus"),
              {"border: 2px solid " + c(FOCUS), "padding: 8px 10px 10px 10px"});
    // Keeps the 3px bar, so the bottom padding is 9 here rather than 10, again 12 in all. The
    // border shorthand has to come first, since it would reset a border-bottom set before it.
    s += rule(QStringLiteral("QPushButton[tab=\"true\"][selected=\"true\"]:focus"),
              {"border: 2px solid " + c(FOCUS), "border-bottom: 3px solid " + c(FOCUS_ON_FILL),
               "padding: 8px 10px 9px 10px"});
    return s;
}

// The open conversation: header, composer and menus.
QString conversation_rules() {
    QString s;
    s += rule(QStringLiteral("QFrame#conversationHeader"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER),
               "border-top: 3px solid " + c(PRIMARY), "border-radius: 10px"});
    s += rule(
        QStringLiteral("QFrame#messageComposer"),
        {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 11px"});
    // Writing an internal note changes only the ground and the border colour; the radius of 11px
    // stays from the rule above.
    s += rule(QStringLiteral("QFrame#messageComposer[note=\"true\"]"),
              {"background: " + c(NOTE_SURFACE), "border: 1px solid " + c(NOTE_BORDER)});
    // Emoji typed or picked show in colour, as the timeline draws them.
    s += rule(QStringLiteral("QTextEdit#messageInput, QTextEdit#messageInput:focus"),
              {"border: none", "background: transparent",
               QStringLiteral("padding: %1px").arg(COMPOSER_INPUT_PADDING),
               "font-family: " + text_and_emoji_fonts()});
    s += rule(QStringLiteral("QFrame#noteBar"),
              {"background: " + c(NOTE_BACKGROUND), "border: 1px solid " + c(NOTE_BORDER),
               "border-radius: 7px"});
    s += rule(QStringLiteral("QFrame#recordingBar"),
              {"background: " + c(DANGER_TINT), "border: 1px solid " + c(DANGER_LIGHT),
               "border-radius: 8px"});
    s += rule(QStringLiteral("QToolButton#sendButton"),
              {"background: " + c(PRIMARY), "color: " + c(ON_PRIMARY), "border: none",
               "border-radius: 12px", "font-family: " + icons(), "font-size: 17px", "padding: 0"});
    s += rule(QStringLiteral("QToolButton#sendButton:hover"), {"background: " + c(PRIMARY_HOVER)});
    // A button pressed with the mouse is hovered as well, and the two selectors are equally
    // specific, so this rule has to stay below the hover rule to show.
    s += rule(QStringLiteral("QToolButton#sendButton:pressed"),
              {"background: " + c(PRIMARY_PRESSED)});
    s += rule(QStringLiteral("QToolButton#sendButton:disabled"),
              {"background: " + c(PRIMARY_DISABLED)});
    // FOCUS has the same value as PRIMARY, the button's ground, so a ring in that colour would
    // vanish; the dark one stands out.
    s += rule(QStringLiteral("QToolButton#sendButton:focus"),
              {"border: 2px solid " + c(FOCUS_ON_FILL)});
    // Over the timeline while new messages wait below the view.
    s += rule(QStringLiteral("QPushButton#newMessagesButton"),
              {"background: " + c(PRIMARY), "color: " + c(ON_PRIMARY), "border: none",
               "border-radius: 15px", "padding: 6px 16px", "font-weight: 600"});
    s += rule(QStringLiteral("QPushButton#newMessagesButton:hover"),
              {"background: " + c(PRIMARY_HOVER)});
    // The 2px ring is taken out of the padding, 2 + 4 = 6 and 2 + 14 = 16, so the button keeps its
    // size when it gains focus.
    s += rule(QStringLiteral("QPushButton#newMessagesButton:focus"),
              {"border: 2px solid " + c(FOCUS_ON_FILL), "padding: 4px 14px"});
    // Lists that open over the composer, drawn like a menu.
    s += rule(QStringLiteral("QListView#cannedPopup, QListView#emojiPicker"),
              {"background: " + c(SURFACE), "border: 1px solid " + c(BORDER), "border-radius: 8px",
               "padding: 4px", "outline: 0"});
    s += rule(QStringLiteral("QListView#cannedPopup::item"),
              {"padding: 6px 10px", "border-radius: 6px"});
    // Hover tints a cell of the emoji grid but not an entry of the canned list, which marks only
    // its selection.
    s += rule(
        QStringLiteral("QListView#cannedPopup::item:selected, "
                       "QListView#emojiPicker::item:selected, QListView#emojiPicker::item:hover"),
        {"background: " + c(PRIMARY_TINT), "color: " + c(PRIMARY)});
    // The grid takes keys: its current cell carries the focus ring, in a
    // border every cell has, so that no cell's emoji has less room.
    s += rule(QStringLiteral("QListView#emojiPicker::item"),
              {"border-radius: 6px", "border: 2px solid transparent"});
    // Recolours the border alone; its 2px width comes from the item rule above.
    s += rule(QStringLiteral("QListView#emojiPicker::item:focus"), {"border-color: " + c(FOCUS)});
    // The application's text colour would hide which entries cannot be chosen.
    s += rule(QStringLiteral("QMenu[dimDisabled=\"true\"]::item:disabled"),
              {"color: " + c(FAINT_TEXT)});
    return s;
}

// Ticket, profile and contacts.
QString page_rules() {
    QString s;
    s += rule(QStringLiteral("QLabel#slaCountdown"),
              {"color: " + c(DANGER_TEXT), "font-weight: 650", "font-size: 17px"});
    // Covers the offline state only; online, the label's colour is left to other rules.
    s += rule(QStringLiteral("QLabel#onlineLabel[online=\"false\"]"), {"color: " + c(FAINT_TEXT)});
    s += rule(QStringLiteral("QFrame#historyItem"), {"background: " + c(SURFACE), "border: none"});
    // The line divides items, so it is drawn under those whose last property is "false"; being
    // more specific, it outranks the plain rule's border: none at the bottom edge.
    s += rule(QStringLiteral("QFrame#historyItem[last=\"false\"]"),
              {"border-bottom: 1px solid " + c(BORDER)});
    s += rule(QStringLiteral("QLabel#historyCompleted"),
              {"font-size: 18px", "color: " + c(SUCCESS_TEXT), "font-weight: 700"});
    // Drops the list's own ground and frame, so whatever lies behind it shows through.
    s += rule(QStringLiteral("QListView#contactList"), {"background: transparent", "border: none"});
    return s;
}

} // namespace

// Puts the text together anew on each call, so a caller that needs it often should keep the
// result.
QString part_rules() {
    return chip_rules() + glyph_rules() + navigation_rules() + sign_in_rules() + tab_rules() +
           conversation_rules() + page_rules();
}
