/*
 * Sorts a message's attachment into a kind given as a lower-case word. An explicit attachment_kind
 * wins, whatever its value; without one, the extension of attachment_name decides, or that of
 * attachment when the name is empty.
 */
#include "app/widgets/messages/attachment_kind.h"

#include "app/readers/json_values.h"

#include <QSet>

namespace {

// Cutting at the last slash first keeps a dot in a folder name from counting: "a.b/readme" has no
// extension, and "x/y.tar.gz" gives ".gz".
QString extension_of(const QString& name) {
    const QString last = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot);
}

} // namespace

QString attachment_kind(const QJsonObject& message) {
    const QString explicit_kind = text_or(message.value(QLatin1String("attachment_kind")));
    if (!explicit_kind.isEmpty()) {
        return explicit_kind.toLower();
    }
    QString name = text_or(message.value(QLatin1String("attachment_name")));
    if (name.isEmpty()) {
        name = text_or(message.value(QLatin1String("attachment")));
    }
    return attachment_kind_of_name(name);
}

QString attachment_kind_of_name(const QString& name) {
    static const QSet<QString> images{".bmp", ".gif", ".jpg", ".jpeg", ".png", ".webp"};
    static const QSet<QString> audio{".aac", ".m4a", ".mp3", ".ogg", ".opus", ".wav"};
    static const QSet<QString> video{".avi", ".mov", ".mp4", ".webm"};
    // The sets hold lower case, so "Photo.JPG" must be lowered to match; an empty extension
    // matches nothing and ends as "file".
    const QString extension = extension_of(name.toLower());
    if (images.contains(extension)) {
        return QStringLiteral("image");
    }
    if (extension == QLatin1String(".pdf")) {
        return QStringLiteral("pdf");
    }
    if (audio.contains(extension)) {
        return QStringLiteral("audio");
    }
    if (video.contains(extension)) {
        return QStringLiteral("video");
    }
    return QStringLiteral("file");
}
