#pragma once

#include <QString>
#include <QToolButton>

// A square button showing one icon glyph; size, font and colours come from
// the application style sheet.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& icon_key, const QString& tooltip, bool danger = false,
               QWidget* parent = nullptr);
};
