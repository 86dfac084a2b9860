#pragma once

#include <QString>

class QApplication;

inline constexpr char FALLBACK_FONT_FAMILY[] = "Tahoma";
inline constexpr int APPLICATION_FONT_POINT_SIZE = 10;

// Steps before any Qt object exists: taskbar identity on Windows, .env, the
// high-DPI default, then the configuration. Throws ConfigError.
void prepare_process();

// Loads fonts/Vazirmatn-Regular.ttf as the application font, or falls back to
// Tahoma; prints what happened and returns the family that was applied.
QString load_application_font(QApplication& app);

// APP_QSS with the font token replaced by `family`.
QString application_stylesheet(const QString& family);

// The whole program: prepare_process, then the application, the single
// instance guard, the controller and the event loop. Returns the exit code.
int run_application(int argc, char** argv);
