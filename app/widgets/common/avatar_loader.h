#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class Avatar;
class QNetworkAccessManager;

// One loader for every avatar of the application, used on the GUI thread:
// one network manager (a child of the application object), at most
// AVATAR_CACHE_LIMIT decoded pictures evicted oldest-inserted first, and one
// download per address however many avatars wait for it. Failed downloads
// cache nothing. Only http, https and data addresses are fetched.
inline constexpr int AVATAR_CACHE_LIMIT = 256;
inline constexpr char AVATAR_USER_AGENT[] = "Kestrova-Windows/1.0";

// Gives the avatar the cached picture at once, or queues it for the download.
void request_avatar_picture(const QString& address, Avatar* avatar);

// For painted lists, which have no Avatar widget to hand a picture to: the
// cached picture (null when there is none, and nothing is downloaded) ...
QPixmap cached_avatar_picture(const QString& address);
// ... a download when the picture is neither cached nor on its way ...
void fetch_avatar_picture(const QString& address);

// ... and word when one has arrived.
class AvatarPictures : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // A picture for `address` is in the cache now.
    void picture_ready(const QString& address);
};
// The loader's notifier; lives as long as the application object.
AvatarPictures* avatar_pictures();

int avatar_cache_size();
bool avatar_cache_contains(const QString& address);
// Null until the first download.
QNetworkAccessManager* avatar_network_manager();
