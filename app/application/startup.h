#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;

inline constexpr char FALLBACK_FONT_FAMILY[] = "Tahoma";
inline constexpr int APPLICATION_FONT_POINT_SIZE = 10;

// Steps before any Qt object exists: taskbar identity on Windows, .env, the
// high-DPI default, the desktop's file dialogs, then the configuration; a
// warning line when TLS certificates will not be verified. Throws ConfigError.
void prepare_process();

// On Linux the desktop portal's theme, whose file dialogs are the desktop's
// own, unless QT_QPA_PLATFORMTHEME names a theme already; Qt falls back to
// the usual theme when the portal's is not installed. Windows' file dialogs
// are the system's without it. Before the application exists.
void prefer_desktop_file_dialogs();

// The other weights of the application font that the style sheet asks for
// (500 to 800; 650 is a cut of its own), beside the regular file.
inline constexpr const char* APPLICATION_FONT_WEIGHT_FILES[] = {
    "Vazirmatn-Medium.ttf", "Vazirmatn-SemiBold.ttf", "Vazirmatn-SemiBold650.ttf",
    "Vazirmatn-Bold.ttf", "Vazirmatn-ExtraBold.ttf"};

// Loads fonts/Vazirmatn-Regular.ttf as the application font, or falls back to
// Tahoma; prints what happened and returns the family that was applied. Once
// the regular file is in, the weight files in its folder join its family; a
// missing one only prints a line (Qt then draws that weight from another).
QString load_application_font(QApplication& app);
QString load_application_font_from(QApplication& app, const QString& path);
QString application_font_path();

// Qt's own Persian texts: standard buttons, the edits' context menus, file
// dialogs, message boxes.
inline constexpr char QT_TRANSLATION_NAME[] = "qtbase_fa";

// translations/ beside the client (how it ships on Windows), then Qt's own folder.
QStringList qt_translation_folders();

// The application reads right to left: every window, menu and message box
// takes that direction (a menu also under an edit that reads left to right),
// and layouts written in logical terms (leading = the right edge) are
// mirrored by Qt. Set on its own, not left to the Persian catalogue, so a
// missing catalogue changes only Qt's texts. Once is enough; again is harmless.
void apply_application_direction(QApplication& app);

// Installs the first QT_TRANSLATION_NAME found in `folders`; quiet, and
// false, when none has it.
bool install_qt_translations(QApplication& app,
                             const QStringList& folders = qt_translation_folders());

// APP_QSS with the font token replaced by `family`.
QString application_stylesheet(const QString& family);

// The whole program: prepare_process, then the application, the single
// instance guard, the controller and the event loop. Returns the exit code.
// `on_application_ready`, when given, runs once the application object exists
// (benchmarks hook in there).
int run_application(int argc, char** argv,
                    const std::function<void(QApplication&)>& on_application_ready = {});
