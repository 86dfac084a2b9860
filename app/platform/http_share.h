#pragma once

// What HTTP sessions may share safely across threads: resolved names and TLS
// sessions, so a new connection from any session resumes a TLS session that
// another one made instead of a full handshake. Connections are not shared
// here: libcurl does not support one connection cache used by concurrent
// threads; HttpSessionPool shares warm connections instead. Every session
// made with a share holds it, so it outlives them all.

#include <array>
#include <mutex>

class HttpShare {
public:
    HttpShare();
    ~HttpShare();

    HttpShare(const HttpShare&) = delete;
    HttpShare& operator=(const HttpShare&) = delete;

    // The CURLSH, or null when it could not be made (sessions then keep
    // their own caches).
    void* handle() const { return share_; }

    // One lock for each kind of data curl asks to lock.
    using Locks = std::array<std::mutex, 16>;

private:
    void* share_ = nullptr;
    Locks locks_;
};
