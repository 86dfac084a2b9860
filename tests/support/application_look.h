#pragma once

// The look that start-up gives the application, for tests that render
// windows: right to left, Fusion, Qt's Persian texts, the application and
// icon fonts, the style sheet.

#include <QString>

class QApplication;

// Returns the applied font family.
QString apply_application_look(QApplication& app);
