/*
 * Sorts clipboard or drop data into local files, a picture or neither, and writes a picture to a
 * PNG that can be uploaded like a file. Files are tried first, then a picture that comes without
 * text; an empty result means the data is for the text field. At most one of the two members is
 * filled.
 */
#include "app/pages/chat/pasted_attachments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

// Blank plain text does not settle it: the HTML is looked at next, and counts only if words remain
// once its pictures are taken out. Markup holding a single image becomes one replacement
// character, then nothing, so the answer is false.
bool carries_text(const QMimeData& data) {
    if (data.hasText() && !data.text().trimmed().isEmpty()) {
        return true;
    }
    if (!data.hasHtml()) {
        return false;
    }
    QString text = QTextDocumentFragment::fromHtml(data.html()).toPlainText();
    text.remove(QChar::ObjectReplacementCharacter); // the pictures of the markup
    return !text.trimmed().isEmpty();
}

} // namespace

PastedAttachments pasted_attachments(const QMimeData& data) {
    PastedAttachments out;
    // A file manager's copy also offers the paths as text: files win, but
    // only when every address is a local file (a copied web link is text).
    if (data.hasUrls()) {
        QStringList files;
        for (const QUrl& url : data.urls()) {
            if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
                // All or nothing: two files and a folder give no files at all, and the data goes
                // on to the picture check.
                files.clear();
                break;
            }
            files << url.toLocalFile();
        }
        if (!files.isEmpty()) {
            out.files = files;
            return out;
        }
    }
    if (data.hasImage() && !carries_text(data)) {
        // A variant that does not convert gives a null image, which empty() counts as nothing.
        out.image = qvariant_cast<QImage>(data.imageData());
    }
    return out;
}

QString write_pasted_image(const QImage& image) {
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                      QStringLiteral("/temp"));
    // mkpath also succeeds when the folder is already there.
    if (image.isNull() || !folder.mkpath(QStringLiteral("."))) {
        return QString();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp is exact only to the second, so further pastes within it get "-1" to "-99"; after
    // 100 taken names the result is empty.
    for (int n = 0; n < 100; ++n) {
        const QString name = QStringLiteral("pasted-image-") + stamp +
                             (n == 0 ? QString() : QStringLiteral("-%1").arg(n)) +
                             QStringLiteral(".png");
        QFile file(folder.filePath(name));
        if (file.exists()) {
            continue;
        }
        // NewOnly refuses a file that appeared since the check above, and the permissions apply
        // from its creation.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return QString();
        }
        // Flushing brings out a write error, such as a full disk, before the path is handed on; a
        // partial file is removed.
        if (!image.save(&file, "PNG") || !file.flush()) {
            file.remove();
            return QString();
        }
        return file.fileName();
    }
    return QString();
}
