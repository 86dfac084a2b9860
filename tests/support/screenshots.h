#pragma once

// Offscreen renders of windows and pages, kept under build/screenshots so
// anyone can look at them after a test run.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

class QWidget;

// build/screenshots/<name>.png at the top of the source tree (the folder is made).
QString screenshot_path(const QString& name);

// Renders the widget as it is laid out now and saves it; returns the path,
// or an empty text when the image could not be written.
QString save_screenshot(QWidget& widget, const QString& name);

// True once no avatar picture is on its way, so that a render shows every
// picture the rows asked for (for QTRY_VERIFY before a screenshot).
bool pictures_arrived();

// Makes `root` stand for the main window's page area (object name appRoot,
// the page filling it), as pages are shown and rendered in tests.
void hold_page(QWidget& root, QWidget* page, QSize size = QSize(1320, 1000));

// A PNG of a visitor's portrait in `colour` (a head over shoulders), for
// rows and avatars that show pictures.
QByteArray portrait_png(QColor colour);
