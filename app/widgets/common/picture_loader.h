#pragma once

#include "app/config.h"

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class QNetworkReply;
class QNetworkRequest;
class QUrl;
struct DecodedPicture;

// Pictures named by server addresses, for every view of the application, on
// the GUI thread: an address and the size it is shown at (device pixels) give
// an image that just covers that size.
//
// Addresses are fetched over http or https on the scheme's own port (or the
// site's own address), or read from data: picture addresses; anything else is
// refused without a request. A download is bounded: its body, the time since
// its last byte (the configuration's request time-out), at most
// PICTURE_MAX_REDIRECTS redirects, each to http or https but never from
// https to http, and at most PICTURE_DOWNLOADS_PER_HOST at once per host, so
// that none waits inside the network manager while its time-out runs. It
// carries no cookie and no credentials (a user name in the address is
// dropped). Pictures are decoded off the GUI
// thread, one at a time, by decode_picture. Decoded pictures are kept by
// address and size up to PICTURE_CACHE_BYTES, the least recently used going
// first. There is one download per address however many views wait for it;
// failures cache nothing.
inline constexpr qint64 PICTURE_MAX_BODY_BYTES = 5 * 1024 * 1024;
// The timeline's pictures share it with the avatars: a long conversation
// read through stays within its memory budget.
inline constexpr int PICTURE_CACHE_BYTES = 16 * 1024 * 1024;
inline constexpr int PICTURE_MAX_REDIRECTS = 3;
// Qt's own number of connections per host.
inline constexpr int PICTURE_DOWNLOADS_PER_HOST = 6;
inline constexpr char PICTURE_USER_AGENT[] = "Kestrova-Windows/1.0";

class PictureLoader : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        Refused,
        Network,
        TimedOut,
        TooLarge,
        Redirect,
        TooManyPixels,
        NotAPicture
    };
    Q_ENUM(Failure)

    // The application's loader, a child of the application object; null
    // without one.
    static PictureLoader* instance();
    ~PictureLoader() override;

    // The cached picture of `address` for `size`, or null; asks nothing.
    QPixmap cached(const QString& address, QSize size);
    // Downloads and decodes the picture unless it is cached or on its way;
    // picture_ready or picture_failed follows.
    void fetch(const QString& address, QSize size, const AppConfig& config);
    // The same for a file the client wrote or attached itself, read on the
    // decoding thread within the same body limit; its address is the
    // file's address.
    void fetch_file(const QString& path, QSize size);
    static QString file_address(const QString& path);

    // A request for `url` as every bounded download of the client makes it:
    // no cookies, no credentials, no redirect followed by the manager, the
    // configuration's time-out since the last byte.
    static QNetworkRequest bounded_request(const QUrl& url, const AppConfig& config);

    // Whether `url` may be fetched at all: the scheme and port rules above.
    static bool fetchable(const QUrl& url, const AppConfig& config);

    qint64 cache_bytes() const;
    int cache_count() const;
    // Addresses on their way: waiting, downloading or decoding.
    int pending_count() const;

Q_SIGNALS:
    // Also for a picture too large for the cache, which is then not kept.
    void picture_ready(const QString& address, QSize size, const QPixmap& picture);
    void picture_failed(const QString& address, PictureLoader::Failure failure);

private:
    explicit PictureLoader(QObject* parent);

    struct Pending;
    struct State;
    std::unique_ptr<State> state_;

    // Cached, or on its way and now also for `size`.
    bool cached_or_joined(const QString& address, QSize size);
    void start_waiting();
    void start(const QString& address);
    // The download of `address` while `reply` is its reply, else null.
    Pending* downloading(const QString& address, const QNetworkReply* reply);
    void received(const QString& address, QNetworkReply* reply);
    void finished(const QString& address, QNetworkReply* reply);
    // Points the download at a redirect's target when it may go there.
    bool follow(Pending& pending, const QUrl& location);
    void decode_next();
    void decoded(const QString& address, DecodedPicture& picture);
    void fail_later(const QString& address, Failure failure);
};
