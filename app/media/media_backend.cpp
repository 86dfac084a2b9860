/*
 * Sets the variable only where it is absent; off Linux the call does nothing.
 */
#include "app/media/media_backend.h"

#include <QByteArray>
#include <QtGlobal>

void prefer_media_backend() {
#if defined(Q_OS_LINUX)
    if (qgetenv("QT_MEDIA_BACKEND").isNull()) {
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
#endif
}
