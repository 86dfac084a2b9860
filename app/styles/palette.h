#pragma once

// The client's named colours. Painted widgets use them directly; the
// application style sheet is built from them.
inline constexpr char PRIMARY[] = "#0B5EF7";
inline constexpr char PRIMARY_DARK[] = "#1744C7";
inline constexpr char TEXT[] = "#0F172A";
inline constexpr char MUTED[] = "#64748B";
inline constexpr char BACKGROUND[] = "#F6F8FC";
inline constexpr char SURFACE[] = "#FFFFFF";
inline constexpr char BORDER[] = "#E5EAF2";
inline constexpr char SUCCESS[] = "#16A34A";
inline constexpr char WARNING[] = "#F59E0B";
inline constexpr char DANGER[] = "#EF4444";
inline constexpr char INFO[] = "#2563EB";
