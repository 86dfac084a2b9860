#pragma once

// The client's named colours. Painted widgets use them directly; the
// application style sheet is built from them. No other file spells a colour.

// Brand and text.
inline constexpr char PRIMARY[] = "#0B5EF7";
inline constexpr char PRIMARY_HOVER[] = "#0756E7";
inline constexpr char PRIMARY_PRESSED[] = "#064BCB";
inline constexpr char PRIMARY_DISABLED[] = "#9BBCFB";
inline constexpr char PRIMARY_DARK[] = "#1744C7";
inline constexpr char PRIMARY_SOFT[] = "#EAF1FF";  // selected entries, soft-blue badges
inline constexpr char PRIMARY_TINT[] = "#EEF4FF";  // menu and list selection, chip hover
inline constexpr char PRIMARY_LIGHT[] = "#BFD1FF"; // chip hover border, waveform bars
inline constexpr char PRIMARY_MID[] = "#8FB0FF";
inline constexpr char ON_PRIMARY[] = "#FFFFFF";      // text and marks on coloured fills
inline constexpr char ON_PRIMARY_SOFT[] = "#E4EDFF"; // secondary text on PRIMARY, 4.5:1
// Lines and fills over PRIMARY, as #AARRGGBB.
inline constexpr char ON_PRIMARY_LINE[] = "#47FFFFFF";
inline constexpr char ON_PRIMARY_FILL[] = "#24FFFFFF";
inline constexpr char TEXT[] = "#0F172A";
// Darkened (same hue) to 4.5:1 on PILL and SURFACE_SUNKEN.
inline constexpr char MUTED[] = "#606F85";
inline constexpr char FAINT[] = "#94A3B8"; // marks: no priority, offline dots
// FAINT darkened (same hue) to 4.5:1 on SURFACE_SUNKEN: disabled entries, offline.
inline constexpr char FAINT_TEXT[] = "#5E718D";
inline constexpr char TOOLTIP[] = "#111827";

// The sign of keyboard focus, 2 px wide: 5.3:1 on SURFACE, 4.7:1 on
// PRIMARY_SOFT; on a PRIMARY or DANGER_TEXT fill a dark ring instead
// (3.8:1, 4.0:1), which also stands out 3.4:1 from PRIMARY_HOVER.
inline constexpr char FOCUS[] = "#0B5EF7";
inline constexpr char FOCUS_ON_FILL[] = "#020617";

// Surfaces and lines.
inline constexpr char BACKGROUND[] = "#F6F8FC";
inline constexpr char SURFACE[] = "#FFFFFF";
inline constexpr char SURFACE_SOFT[] = "#FAFBFE";
inline constexpr char SURFACE_HOVER[] = "#F8FAFC";
inline constexpr char SURFACE_SUNKEN[] = "#F1F5F9"; // disabled inputs, grey chips
inline constexpr char ROW_HOVER[] = "#FBFDFF";
inline constexpr char ROW_HOVER_BORDER[] = "#C9D8F4";
inline constexpr char BUTTON_HOVER[] = "#EFF4FF";
inline constexpr char BUTTON_PRESSED[] = "#E3ECFF";
inline constexpr char BORDER[] = "#E5EAF2";
inline constexpr char BORDER_HOVER[] = "#C7D2E3";
inline constexpr char TRACK[] = "#CBD5E1"; // scroll bar handle, switch off
inline constexpr char CHART_TRACK[] = "#E5E7EB";
inline constexpr char PILL[] = "#EEF2F6"; // date and system pills
inline constexpr char PLACEHOLDER_BORDER[] = "#D6E1F5";

// States.
inline constexpr char SUCCESS[] = "#16A34A";
inline constexpr char WARNING[] = "#F59E0B";
// WARNING darkened (same hue) for text: 4.5:1 on NOTE_BACKGROUND.
inline constexpr char WARNING_TEXT[] = "#9F6607";
inline constexpr char DANGER[] = "#EF4444";
inline constexpr char INFO[] = "#2563EB";
inline constexpr char DANGER_DARK[] = "#DC2626";
// DANGER and SUCCESS darkened (same hue) for text on light grounds, 4.5:1
// on their pills; DANGER_TEXT is also the ground of white text.
inline constexpr char DANGER_TEXT[] = "#DB1313";
inline constexpr char SUCCESS_TEXT[] = "#12833C";
inline constexpr char DANGER_SOFT[] = "#FFF5F5"; // error banners and cards
inline constexpr char DANGER_SOFT_BORDER[] = "#FECACA";
inline constexpr char DANGER_TINT[] = "#FEF2F2";
inline constexpr char DANGER_LIGHT[] = "#FCA5A5";
inline constexpr char DANGER_TRACK[] = "#FEE2E2";
inline constexpr char DANGER_PILL[] = "#FFF1F2";
inline constexpr char SUCCESS_PILL[] = "#ECFDF3";
// Grounds of white text, darkened (same hue) to 4.5:1.
inline constexpr char CONNECTED[] = "#318556";
inline constexpr char DISCONNECTED[] = "#E8003B";

// Internal notes.
inline constexpr char NOTE_BACKGROUND[] = "#FFF8E7";
inline constexpr char NOTE_BORDER[] = "#F7C65A";
inline constexpr char NOTE_SURFACE[] = "#FFFDF7";
inline constexpr char NOTE_GLYPH[] = "#D97706";

// Search matches in the timeline, the current one stronger.
inline constexpr char SEARCH_MATCH[] = "#FDE68A";
inline constexpr char SEARCH_CURRENT[] = "#FB923C";

// Soft grounds and their inks: badges, tags, avatars, channels.
inline constexpr char GREEN_SOFT[] = "#DCFCE7";
inline constexpr char GREEN_INK[] = "#15803D";
inline constexpr char AMBER_SOFT[] = "#FEF3C7";
inline constexpr char AMBER_INK[] = "#B45309";
inline constexpr char BLUE_SOFT[] = "#DBEAFE";
inline constexpr char BLUE_INK[] = "#1D4ED8";
inline constexpr char PINK_SOFT[] = "#FCE7F3";
inline constexpr char PINK_INK[] = "#BE185D";
inline constexpr char VIOLET_SOFT[] = "#EDE9FE";
inline constexpr char VIOLET_INK[] = "#6D28D9";
inline constexpr char INDIGO_SOFT[] = "#E0E7FF";
inline constexpr char INDIGO_INK[] = "#3730A3";
inline constexpr char GREY_SOFT[] = "#E2E8F0";
inline constexpr char GREY_INK[] = "#475569";
inline constexpr char WHATSAPP_SOFT[] = "#E8F8EE";
inline constexpr char TELEGRAM_SOFT[] = "#E6F4FB";
inline constexpr char TELEGRAM_INK[] = "#0775A9";
inline constexpr char EMAIL_SOFT[] = "#EEF2FF";
inline constexpr char EMAIL_INK[] = "#4338CA";
