/*
 * Fetches avatar pictures by address and shares them through one process-wide state. A request is
 * answered from the cache or joins the waiting entry for its address, and whoever creates that
 * entry starts the download. When the reply finishes, a decoded picture is cached, the entry is
 * removed, waiting widgets are served and picture_ready tells painted lists to look in the cache.
 */
#include "app/widgets/common/avatar_loader.h"

#include "app/widgets/common/avatar.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <deque>

namespace {

// insertion_order holds each cached address once, so it must change together with cache. The
// QPointers turn null by themselves when the application object deletes its children.
struct LoaderState {
    QHash<QString, QPixmap> cache;
    std::deque<QString> insertion_order;
    // One entry per download on its way; painted lists wait without a widget.
    QHash<QString, QList<QPointer<Avatar>>> waiting;
    QPointer<QNetworkAccessManager> manager;
    QPointer<AvatarPictures> pictures;
};

LoaderState& state() {
    static LoaderState s;
    return s;
}

// An address without a scheme, such as a bare site path, is refused, so callers must pass absolute
// ones.
bool fetchable(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // A data address is a picture only when it says so; text/html and the
    // like are not even decoded.
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
           (scheme == QStringLiteral("data") &&
            url.path().trimmed().startsWith(QStringLiteral("image/"), Qt::CaseInsensitive));
}

void store(const QString& address, const QPixmap& picture) {
    LoaderState& s = state();
    // Replacing a picture keeps the address's place in the queue, so no address is queued twice.
    if (s.cache.contains(address)) {
        s.cache.insert(address, picture);
        return;
    }
    // With 256 pictures held, the oldest is dropped to leave 255, and the insert below brings the
    // count back to 256.
    while (s.cache.size() >= AVATAR_CACHE_LIMIT && !s.insertion_order.empty()) {
        s.cache.remove(s.insertion_order.front());
        s.insertion_order.pop_front();
    }
    s.cache.insert(address, picture);
    s.insertion_order.push_back(address);
}

void finish(const QString& address, QNetworkReply* reply) {
    QPixmap picture;
    if (reply->error() == QNetworkReply::NoError) {
        picture.loadFromData(reply->readAll());
    }
    if (!picture.isNull()) {
        store(address, picture);
    }
    // The entry is taken out before pictures are handed on, and after a failure too; if it stayed,
    // later requests would join a download that has already ended.
    const QList<QPointer<Avatar>> waiting = state().waiting.take(address);
    if (!picture.isNull()) {
        for (const QPointer<Avatar>& avatar : waiting) {
            // While the download ran, the widget may have been destroyed or given another address.
            if (avatar && avatar->image_url() == address) {
                avatar->set_picture(picture);
            }
        }
        if (AvatarPictures* pictures = state().pictures) {
            Q_EMIT pictures->picture_ready(address);
        }
    }
    // The reply is still emitting finished() here, so its deletion waits for the event loop.
    reply->deleteLater();
}

// Starts the download for an address whose waiting entry was just made.
void download(const QString& address) {
    LoaderState& s = state();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !fetchable(address)) {
        s.waiting.remove(address);
        return;
    }
    if (!s.manager) {
        s.manager = new QNetworkAccessManager(app);
    }
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("User-Agent", AVATAR_USER_AGENT);
    QNetworkReply* reply = s.manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, s.manager,
                     [address, reply] { finish(address, reply); });
}

} // namespace

void request_avatar_picture(const QString& address, Avatar* avatar) {
    LoaderState& s = state();
    const auto hit = s.cache.constFind(address);
    if (hit != s.cache.cend() && !hit->isNull()) {
        avatar->set_picture(*hit);
        return;
    }
    // Must be read before the next line, whose operator[] creates the entry.
    const bool running = s.waiting.contains(address);
    s.waiting[address].append(QPointer<Avatar>(avatar));
    if (!running) {
        download(address);
    }
}

QPixmap cached_avatar_picture(const QString& address) {
    return state().cache.value(address);
}

void fetch_avatar_picture(const QString& address) {
    LoaderState& s = state();
    if (address.isEmpty() || s.cache.contains(address) || s.waiting.contains(address)) {
        return;
    }
    // The empty list marks the download as running, so an Avatar asking meanwhile joins it instead
    // of starting a second one.
    s.waiting.insert(address, {});
    download(address);
}

// Creates the notifier on first call; returns null while there is no application object to own it.
AvatarPictures* avatar_pictures() {
    LoaderState& s = state();
    if (!s.pictures && QCoreApplication::instance() != nullptr) {
        s.pictures = new AvatarPictures(QCoreApplication::instance());
    }
    return s.pictures;
}

int avatar_cache_size() {
    return int(state().cache.size());
}

bool avatar_cache_contains(const QString& address) {
    return state().cache.contains(address);
}

QNetworkAccessManager* avatar_network_manager() {
    return state().manager;
}
