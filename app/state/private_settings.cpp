/*
 * Resolves the default QSettings store to its file path for the platform layer.
 */
#include "app/state/private_settings.h"

#include "app/platform/native.h"

#include <QSettings>

bool keep_settings_private() {
    return native::keep_file_private(QSettings().fileName().toStdString());
}
