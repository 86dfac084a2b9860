#pragma once

// Offscreen renders of windows and pages, kept under build/screenshots so
// anyone can look at them after a test run.

#include <QString>

class QWidget;

// build/screenshots/<name>.png at the top of the source tree (the folder is made).
QString screenshot_path(const QString& name);

// Renders the widget as it is laid out now and saves it; returns the path,
// or an empty text when the image could not be written.
QString save_screenshot(QWidget& widget, const QString& name);
