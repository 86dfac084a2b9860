/*
 * Loads pictures from the web, data addresses and local files, and keeps them as pixmaps in a
 * cache bounded by bytes. A request that the cache or a running load cannot serve gets a Pending
 * entry; web and data addresses go through `waiting`, start() and finished(), local files straight
 * to `to_decode`. decode_next() decodes one at a time, and decoded() fills the cache and emits the
 * pictures. Addresses in either queue must have their entry in `pending`, since both queues are
 * read with at().
 */
#include "app/widgets/common/picture_loader.h"

#include "app/background_task.h"
#include "app/widgets/common/picture_decoder.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <deque>
#include <map>
#include <optional>

namespace {

// The same address at two sizes makes two cache entries.
struct Key {
    QString address;
    QSize size;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.address, key.size.width(), key.size.height());
}

bool http_scheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int default_port(const QString& scheme) {
    return scheme == QLatin1String("https") ? 443 : 80;
}

// What the network manager keeps its connections by.
QString host_of(const QUrl& url) {
    // The default port is written out, so an address that names it and one that does not share one
    // count.
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') +
           QString::number(url.port(default_port(url.scheme())));
}

// Downloaded bodies wait for the one decoding in memory; no download starts
// while this many wait.
constexpr size_t MAX_WAITING_TO_DECODE = 4;
constexpr qint64 READ_AHEAD_BYTES = 256 * 1024;

// A local picture's bytes; nothing when it is larger than a download may be.
QByteArray read_bounded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // One byte more than allowed tells a file that is too large from one exactly at the limit.
    QByteArray bytes = file.read(PICTURE_MAX_BODY_BYTES + 1);
    return bytes.size() > PICTURE_MAX_BODY_BYTES ? QByteArray() : bytes;
}

} // namespace

// One address on its way, from the first request until no size is left to decode. While it waits
// `reply` is null, while it downloads `reply` is set, and `decoding` is true from the moment it
// joins `to_decode`. A request for the same address joins this entry and starts no second
// download.
struct PictureLoader::Pending {
    AppConfig config;
    QNetworkRequest request;
    QUrl current; // where the download is now, after the redirects so far
    int redirects = 0;
    QString host; // empty for data addresses, which take no connection
    QList<QSize> sizes;
    // Kept apart because decoded() matches images to `sizes` by index, so that list must not
    // change once decoding is due.
    QList<QSize> asked_while_decoding;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    std::optional<PictureLoader::Failure> failure; // why the loader stopped the download
    QString file;                                  // a local file, read where it is decoded
    bool decoding = false;
};

struct PictureLoader::State {
    QCache<Key, QPixmap> cache{PICTURE_CACHE_BYTES};
    // A std::map, so references to one entry stay valid while others come and go.
    std::map<QString, Pending> pending;
    std::deque<QString> waiting; // for a free connection to their host
    QHash<QString, int> running; // downloads per host
    std::deque<QString> to_decode;
    bool decoding = false;
    QNetworkAccessManager* network = nullptr;
};

// Null while there is no application object. The application owns the loader, and the QPointer
// notices when it goes.
PictureLoader* PictureLoader::instance() {
    static QPointer<PictureLoader> loader;
    if (!loader && QCoreApplication::instance() != nullptr) {
        loader = new PictureLoader(QCoreApplication::instance());
    }
    return loader;
}

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent)
    , state_(std::make_unique<State>()) {}

PictureLoader::~PictureLoader() {
    // The manager aborts what is still running when it goes; nobody hears of it.
    for (auto& [address, pending] : state_->pending) {
        if (pending.reply) {
            pending.reply->disconnect(this);
        }
    }
    // Deleted here, while state_ still exists, and not later with the other child objects.
    delete state_->network;
}

bool PictureLoader::fetchable(const QUrl& url, const AppConfig& config) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data")) {
        // A data address is a picture only when it says so; text/html and
        // the like are not even decoded.
        return url.path().trimmed().startsWith(QStringLiteral("image/"), Qt::CaseInsensitive);
    }
    if (!http_scheme(scheme) || url.host().isEmpty()) {
        return false;
    }
    // An address without a port gets its scheme's default, so https with 443 written out is
    // treated as https with none.
    const int port = url.port(default_port(scheme));
    if (port == default_port(scheme)) {
        return true;
    }
    // Another port only on the site itself (a development server).
    const QUrl site(config.site_base_url);
    return site.host() == url.host() && site.port(default_port(site.scheme())) == port;
}

// A null pixmap means not cached; a hit also marks the entry as recently used.
QPixmap PictureLoader::cached(const QString& address, QSize size) {
    const QPixmap* picture = state_->cache.object(Key{address, size});
    return picture != nullptr ? *picture : QPixmap();
}

// True means there is nothing to start. No signal follows when the picture is already cached, so
// callers need cached() for that case.
bool PictureLoader::cached_or_joined(const QString& address, QSize size) {
    if (state_->cache.contains(Key{address, size})) {
        return true;
    }
    const auto on_its_way = state_->pending.find(address);
    if (on_its_way == state_->pending.end()) {
        return false;
    }
    Pending& p = on_its_way->second;
    QList<QSize>& sizes = p.decoding ? p.asked_while_decoding : p.sizes;
    // A size already in the running batch comes with it, so it is not asked for again.
    if (!p.sizes.contains(size) && !sizes.contains(size)) {
        sizes.append(size);
    }
    return true;
}

void PictureLoader::fetch(const QString& address, QSize size, const AppConfig& config) {
    if (address.isEmpty() || cached_or_joined(address, size)) {
        return;
    }
    const QUrl url(address);
    if (!fetchable(url, config)) {
        // Reported through the event loop, so the caller does not hear of it before fetch() has
        // returned.
        fail_later(address, Failure::Refused);
        return;
    }
    const QNetworkRequest request = bounded_request(url, config);
    Pending& p = state_->pending[address];
    p.config = config;
    p.request = request;
    p.current = request.url();
    p.host = http_scheme(url.scheme().toLower()) ? host_of(p.current) : QString();
    p.sizes = {size};
    state_->waiting.push_back(address);
    start_waiting();
}

QNetworkRequest PictureLoader::bounded_request(const QUrl& url, const AppConfig& config) {
    // A name or password written in the address is not sent.
    QNetworkRequest request(url.adjusted(QUrl::RemoveUserInfo));
    request.setRawHeader("User-Agent", PICTURE_USER_AGENT);
    // Each redirect is checked, and asked for, by the caller: see follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Seconds to milliseconds. The time-out cancels the reply, which finished() tells from the
    // loader's own stops by the missing `failure`.
    request.setTransferTimeout(config.request_timeout_seconds * 1000);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

// The form under which a local file is cached and named in signals.
QString PictureLoader::file_address(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void PictureLoader::fetch_file(const QString& path, QSize size) {
    const QString address = file_address(path);
    if (path.isEmpty() || cached_or_joined(address, size)) {
        return;
    }
    Pending& p = state_->pending[address];
    p.file = path;
    p.sizes = {size};
    // There is nothing to download, so later sizes must go to the second list from the start.
    p.decoding = true;
    state_->to_decode.push_back(address);
    decode_next();
}

void PictureLoader::fail_later(const QString& address, Failure failure) {
    QMetaObject::invokeMethod(
        this, [this, address, failure] { Q_EMIT picture_failed(address, failure); },
        Qt::QueuedConnection);
}

// Looks through the whole queue, so addresses of a busy host are passed over without holding up
// others. Waiting bodies count against the decode limit, which is why this runs again after a
// download and after a decoding.
void PictureLoader::start_waiting() {
    State& s = *state_;
    for (auto it = s.waiting.begin();
         it != s.waiting.end() && s.to_decode.size() < MAX_WAITING_TO_DECODE;) {
        const QString& host = s.pending.at(*it).host;
        if (host.isEmpty() || s.running.value(host) < PICTURE_DOWNLOADS_PER_HOST) {
            // Copied before erase(), which ends the life of the queue's own string.
            const QString address = *it;
            it = s.waiting.erase(it);
            start(address);
        } else {
            ++it;
        }
    }
}

void PictureLoader::start(const QString& address) {
    State& s = *state_;
    if (s.network == nullptr) {
        s.network = new QNetworkAccessManager(this);
    }
    Pending& p = s.pending.at(address);
    if (!p.host.isEmpty()) {
        // finished() gives this place back, also when the download is only redirected.
        ++s.running[p.host];
    }
    QNetworkReply* reply = s.network->get(p.request);
    p.reply = reply;
    // The manager's thread reads no further ahead than this.
    reply->setReadBufferSize(READ_AHEAD_BYTES);
    if (!p.config.verify_tls) {
        connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    }
    // Each stop below is the handler's last step: aborting finishes the reply at once.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, address, reply] {
        Pending* pending = downloading(address, reply);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit stops the download early; without one, received()
        // counts the bytes.
        if (pending != nullptr && length.isValid() &&
            length.toLongLong() > PICTURE_MAX_BODY_BYTES) {
            // Set before abort(), because finished() runs inside that call, reads the reason and
            // erases the entry.
            pending->failure = Failure::TooLarge;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this,
            [this, address, reply] { received(address, reply); });
    connect(reply, &QNetworkReply::finished, this,
            [this, address, reply] { finished(address, reply); });
}

// Null when the entry is gone or has moved on to another reply, as after a redirect, so a late
// signal of an old reply changes nothing.
PictureLoader::Pending* PictureLoader::downloading(const QString& address,
                                                   const QNetworkReply* reply) {
    const auto it = state_->pending.find(address);
    return it != state_->pending.end() && it->second.reply == reply ? &it->second : nullptr;
}

void PictureLoader::received(const QString& address, QNetworkReply* reply) {
    Pending* found = downloading(address, reply);
    if (found == nullptr) {
        return;
    }
    Pending& p = *found;
    p.body += reply->readAll();
    // Also catches a body that is longer than its header said.
    if (p.body.size() > PICTURE_MAX_BODY_BYTES) {
        p.failure = Failure::TooLarge;
        p.body.clear();
        reply->abort();
    }
}

void PictureLoader::finished(const QString& address, QNetworkReply* reply) {
    // Not deleted at once, since this runs inside the reply's own signal.
    reply->deleteLater();
    Pending* found = downloading(address, reply);
    if (found == nullptr) {
        return;
    }
    State& s = *state_;
    Pending& p = *found;
    p.reply = nullptr;
    // Must come before follow(), which may change p.host to another host.
    if (!p.host.isEmpty() && --s.running[p.host] == 0) {
        s.running.remove(p.host);
    }
    // A copy, since the entry is erased before the signal is sent.
    std::optional<Failure> failure = p.failure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Data addresses have no status and read as 0. A 3xx answer without a usable target fails as
    // Redirect.
    if (!failure && status >= 300 && status < 400) {
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (follow(p, location)) {
            // To the front, so a load already begun goes before new ones; it still needs a free
            // place at its new host.
            s.waiting.push_front(address);
            start_waiting();
            return;
        }
        failure = Failure::Redirect;
    }
    if (!failure) {
        switch (reply->error()) {
        case QNetworkReply::NoError:
            p.body += reply->readAll();
            if (p.body.size() > PICTURE_MAX_BODY_BYTES) {
                failure = Failure::TooLarge;
            }
            break;
        // The loader aborts only with a reason of its own: this is the time-out.
        case QNetworkReply::OperationCanceledError:
            failure = Failure::TimedOut;
            break;
        // HTTP errors such as 404 come here too.
        default:
            failure = Failure::Network;
            break;
        }
    }
    if (failure) {
        // Erased first, so a slot that asks for the address again starts a fresh load.
        s.pending.erase(address);
        Q_EMIT picture_failed(address, *failure);
    } else {
        p.decoding = true;
        s.to_decode.push_back(address);
        decode_next();
    }
    start_waiting();
}

// Moves `p` on to the redirect's target, or returns false and leaves it unchanged. The target must
// pass the same check as a first address, carry no user info and not lead from https down to http.
bool PictureLoader::follow(Pending& p, const QUrl& location) {
    if (location.isEmpty() || p.redirects >= PICTURE_MAX_REDIRECTS) {
        return false;
    }
    // A relative target is resolved against the last address reached, not the first.
    const QUrl to = p.current.resolved(location);
    const QString scheme = to.scheme().toLower();
    if (!http_scheme(scheme) || !to.userInfo().isEmpty() || !fetchable(to, p.config) ||
        (p.current.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))) {
        return false;
    }
    ++p.redirects;
    p.current = to;
    // Only the address changes; the header, time-out and cookie settings of bounded_request()
    // stay.
    p.request.setUrl(to);
    p.host = host_of(to);
    p.body.clear();
    return true;
}

// One decoding at a time: in a format that cannot scale while it decodes, a
// picture near the pixel limit takes tens of megabytes until it is scaled.
void PictureLoader::decode_next() {
    State& s = *state_;
    if (s.decoding || s.to_decode.empty()) {
        return;
    }
    const QString address = s.to_decode.front();
    s.to_decode.pop_front();
    const Pending& p = s.pending.at(address);
    s.decoding = true;
    // The work gets copies of the entry's fields, which share their data in Qt, so it does not
    // touch state_. A local file is read there as well.
    run_in_thread(
        this,
        [body = p.body, file = p.file, sizes = p.sizes] {
            return decode_picture(file.isEmpty() ? body : read_bounded(file), sizes);
        },
        [this, address](DecodedPicture& picture) { decoded(address, picture); },
        [this, address](std::exception_ptr) {
            // Its initial outcome is NotAPicture, so an exception is reported as that failure.
            DecodedPicture none;
            decoded(address, none);
        },
        [this] {
            state_->decoding = false;
            decode_next();
            // The queue for decoding is now shorter, so downloads held back by it may start.
            start_waiting();
        });
}

void PictureLoader::decoded(const QString& address, DecodedPicture& picture) {
    State& s = *state_;
    const auto it = s.pending.find(address);
    if (it == s.pending.end()) {
        return;
    }
    Pending& p = it->second;
    if (picture.outcome != DecodedPicture::Outcome::Decoded) {
        s.pending.erase(it);
        Q_EMIT picture_failed(address, picture.outcome == DecodedPicture::Outcome::TooManyPixels
                                           ? Failure::TooManyPixels
                                           : Failure::NotAPicture);
        return;
    }
    // Signals wait until the bookkeeping is done, because a slot may call fetch() and change
    // `pending`. Holding the pixmaps here also keeps them when a later insert pushes an earlier
    // one out of the cache.
    QList<std::pair<QSize, QPixmap>> ready;
    for (qsizetype i = 0; i < p.sizes.size(); ++i) {
        QPixmap pixmap = QPixmap::fromImage(std::move(picture.images[i]));
        // Bytes in memory: 512x256 at a depth of 32 costs 524288.
        const qint64 cost = qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
        // QCache deletes an object that costs more than the whole cache, so such a picture is only
        // emitted.
        if (cost <= s.cache.maxCost()) {
            s.cache.insert(Key{address, p.sizes[i]}, new QPixmap(pixmap), cost);
        }
        ready.append({p.sizes[i], pixmap});
    }
    if (p.asked_while_decoding.isEmpty()) {
        s.pending.erase(it);
    } else {
        // The entry keeps its body and goes round again for the sizes that came in meanwhile; the
        // last callback in decode_next() picks it up.
        p.sizes = std::exchange(p.asked_while_decoding, {});
        s.to_decode.push_back(address);
    }
    for (const auto& [size, pixmap] : ready) {
        Q_EMIT picture_ready(address, size, pixmap);
    }
}

// Costs are given in bytes, so their total is the memory held by cached pixels.
qint64 PictureLoader::cache_bytes() const {
    return state_->cache.totalCost();
}

int PictureLoader::cache_count() const {
    return int(state_->cache.count());
}

// Counts addresses, not sizes, whether waiting, downloading or decoding.
int PictureLoader::pending_count() const {
    return int(state_->pending.size());
}
