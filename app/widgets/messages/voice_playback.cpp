/*
 * Turns a message address into sound through a single QMediaPlayer. toggle() and seek() hand a new
 * address to start(), which resets everything with stop() and then plays a given file, the kept
 * clip or a fresh download; downloaded() writes the received bytes to a temporary file and ends in
 * play_file(). address_ names the current message and wanted_ holds the wish to hear it, so both
 * already count while a download is running. Failures go through fail(), which resets that state
 * and then emits failed() with the address.
 */
#include "app/widgets/messages/voice_playback.h"

#include "app/utils/diag.h"
#include "app/widgets/common/picture_loader.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QUrl>

namespace {

const QString TAG = QStringLiteral("Audio");

bool http_address(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// Only a reference to the configuration is kept, so it must outlive this object.
VoicePlayback::VoicePlayback(const AppConfig& config, QObject* parent)
    : QObject(parent)
    , config_(config) {}

// abort() and stop() can emit signals at once, so both objects are disconnected first; otherwise
// their handlers would run in an object that is being destroyed.
VoicePlayback::~VoicePlayback() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
    if (player_ != nullptr) {
        player_->disconnect(this);
        player_->stop();
    }
}

// Position over duration, so 1500 ms of 6000 ms gives 0.25. An unknown length counts as 0, which
// also avoids dividing by zero.
qreal VoicePlayback::played() const {
    if (player_ == nullptr || address_.isEmpty() || player_->duration() <= 0) {
        return 0;
    }
    return std::clamp(qreal(player_->position()) / qreal(player_->duration()), 0.0, 1.0);
}

void VoicePlayback::toggle(const QString& address, const QString& local_file) {
    if (address != address_ || address_.isEmpty()) {
        start(address, local_file);
        return;
    }
    // With no source set yet the clip is still downloading: only the wish flips, and play_file()
    // reads it when the file arrives.
    wanted_ = !wanted_;
    if (player_ != nullptr && !player_->source().isEmpty()) {
        wanted_ ? player_->play() : player_->pause();
    }
    Q_EMIT changed();
}

void VoicePlayback::seek(const QString& address, const QString& local_file, qreal fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (address != address_ || address_.isEmpty()) {
        start(address, local_file);
        // Must follow start(), because the stop() inside it sets start_at_ back to 0.
        start_at_ = fraction;
        return;
    }
    if (player_ != nullptr && player_->duration() > 0) {
        player_->setPosition(qint64(fraction * qreal(player_->duration())));
    } else {
        // The length is unknown while loading, so the fraction waits for the durationChanged
        // handler.
        start_at_ = fraction;
    }
    // Seeking in a paused message also resumes it, since toggle() flips wanted_ back to true.
    if (!wanted_) {
        toggle(address, local_file);
    }
    Q_EMIT changed();
}

void VoicePlayback::stop() {
    if (reply_) {
        // abort() emits finished synchronously. Disconnecting first keeps downloaded() from
        // running for a cancelled message, which is why the reply is scheduled for deletion here
        // instead.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    if (player_ != nullptr) {
        player_->stop();
        // An empty source is what toggle() takes as "nothing loaded yet".
        player_->setSource(QUrl());
    }
    address_.clear();
    wanted_ = false;
    start_at_ = 0;
    Q_EMIT changed();
}

void VoicePlayback::start(const QString& address, const QString& local_file) {
    stop();
    if (address.isEmpty() && local_file.isEmpty()) {
        return;
    }
    // A recording without an address goes by its file URL, because an empty address_ means that no
    // message is current and fail() would report nothing.
    address_ = address.isEmpty() ? QUrl::fromLocalFile(local_file).toString() : address;
    wanted_ = true;
    if (!local_file.isEmpty()) {
        // A local file wins over the network; next comes the last download, if it was for this
        // same address.
        play_file(local_file);
    } else if (clip_ && clip_address_ == address) {
        play_file(clip_->fileName());
    } else {
        download(address);
    }
    Q_EMIT changed();
}

void VoicePlayback::download(const QString& address) {
    const QUrl url(address);
    // Demo mode has no site to fetch from.
    if (config_.demo_mode || !http_address(url) || !PictureLoader::fetchable(url, config_)) {
        diag(TAG, "Refused voice address");
        fail();
        return;
    }
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    body_.clear();
    too_large_ = false;
    QNetworkReply* reply = network_->get(PictureLoader::bounded_request(url, config_));
    reply_ = reply;
    if (!config_.verify_tls) {
        connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > VOICE_MAX_BODY_BYTES) {
            // Set before abort(), which runs downloaded() at once; that method needs the flag to
            // log the reason and give up.
            too_large_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        body_ += reply->readAll();
        // The announced length may be missing or wrong, so the bytes received are counted as well.
        if (body_.size() > VOICE_MAX_BODY_BYTES) {
            too_large_ = true;
            body_.clear();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { downloaded(reply); });
}

void VoicePlayback::downloaded(QNetworkReply* reply) {
    reply->deleteLater();
    // A reply that is no longer the current one must not touch body_ or the state of a newer
    // download.
    if (reply != reply_) {
        return;
    }
    // A missing status reads as 0, so it fails the test below just as a redirect such as 302 does.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    body_ += reply->readAll();
    if (too_large_ || reply->error() != QNetworkReply::NoError || status != 200 ||
        body_.size() > VOICE_MAX_BODY_BYTES) {
        diag(TAG, "Voice download failed:",
             too_large_ ? QStringLiteral("too large") : QString::number(status));
        body_.clear();
        fail();
        return;
    }
    // The suffix comes from the path alone, without the query: "/a/note.ogg" gives a temporary
    // name ending in ".ogg".
    const QString suffix = QFileInfo(QUrl(address_).path()).suffix();
    auto clip =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/voice-XXXXXX") +
                                         (suffix.isEmpty() ? QString() : u'.' + suffix));
    // QTemporaryFile opens it for the owner alone.
    if (!clip->open() || clip->write(body_) != body_.size() || !clip->flush()) {
        body_.clear();
        fail();
        return;
    }
    body_.clear();
    clip->close();
    // Replacing the old QTemporaryFile deletes its file from disk; stop() has already taken it out
    // of the player. The new file lives as long as clip_ holds it.
    clip_ = std::move(clip);
    clip_address_ = address_;
    play_file(clip_->fileName());
}

void VoicePlayback::ensure_player() {
    if (player_ != nullptr) {
        return;
    }
    // Made on the first play: a timeline nobody plays from costs nothing.
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::positionChanged, this, [this] { Q_EMIT changed(); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // A pending seek of 0.25 in a clip of 8000 ms goes to 2000 ms. It is then cleared, so that
        // a later duration change does not jump back.
        if (duration > 0 && start_at_ > 0) {
            player_->setPosition(qint64(start_at_ * qreal(duration)));
            start_at_ = 0;
        }
        Q_EMIT changed();
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    // The address and source stay set after the end, so the next toggle() plays
                    // the clip again from the start.
                    wanted_ = false;
                    player_->setPosition(0);
                    Q_EMIT changed();
                } else if (status == QMediaPlayer::InvalidMedia ||
                           (status == QMediaPlayer::LoadedMedia && !player_->hasAudio())) {
                    fail_later();
                }
            });
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString&) {
                if (error != QMediaPlayer::NoError) {
                    fail_later();
                }
            });
}

void VoicePlayback::play_file(const QString& path) {
    ensure_player();
    player_->setSource(QUrl::fromLocalFile(path));
    if (wanted_) {
        player_->play();
    }
}

// One bad clip can raise both an invalid status and an error. The address captured here lets only
// the first queued call act: by the second, address_ is empty or names another message.
void VoicePlayback::fail_later() {
    // Not inside the player's own signal: failing resets its source.
    QMetaObject::invokeMethod(
        this,
        [this, address = address_] {
            if (address == address_) {
                fail();
            }
        },
        Qt::QueuedConnection);
}

void VoicePlayback::fail() {
    // Copied because stop() clears address_. Listeners therefore get changed() with no current
    // message before failed() arrives.
    const QString address = address_;
    if (address.isEmpty()) {
        return;
    }
    stop();
    Q_EMIT failed(address);
}
