#pragma once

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

int avatar_cache_size();
bool avatar_cache_contains(const QString& address);
// Null until the first download.
QNetworkAccessManager* avatar_network_manager();
