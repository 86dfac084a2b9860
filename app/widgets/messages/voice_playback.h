#pragma once

// The timeline's one voice player: one message plays at a time, with Qt
// Multimedia. A server's recording is downloaded first, as bounded as a
// picture (the picture loader's address rules and request, at most
// VOICE_MAX_BODY_BYTES, no redirect), into a temporary file readable by the
// operator alone; only the last one is kept. The operator's own recording
// plays from its file; demo mode downloads nothing. What cannot be played
// here is reported, so the view can hand it to the desktop.

#include "app/config.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

inline constexpr qint64 VOICE_MAX_BODY_BYTES = 16 * 1024 * 1024;

class VoicePlayback : public QObject {
    Q_OBJECT
public:
    explicit VoicePlayback(const AppConfig& config = CONFIG, QObject* parent = nullptr);
    ~VoicePlayback() override;

    // Plays the message at `address` (from `local_file` when set), or pauses
    // it while it plays; another message stops the one before.
    void toggle(const QString& address, const QString& local_file = QString());
    // Moves the message to `fraction` of its length; one that was not
    // playing starts there.
    void seek(const QString& address, const QString& local_file, qreal fraction);
    void stop();

    // The message playing, paused or on its way; empty when none.
    const QString& address() const { return address_; }
    // Playing, or asked to and still loading.
    bool playing() const { return wanted_; }
    // How much of it has played, 0 to 1.
    qreal played() const;

Q_SIGNALS:
    // The message, its state or its progress changed.
    void changed();
    // The message could not be fetched or played.
    void failed(const QString& address);

private:
    void start(const QString& address, const QString& local_file);
    void download(const QString& address);
    void downloaded(QNetworkReply* reply);
    void play_file(const QString& path);
    void fail();
    void fail_later();
    void ensure_player();

    const AppConfig& config_;
    QString address_;
    bool wanted_ = false;
    qreal start_at_ = 0; // applied once the length is known
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool too_large_ = false;
    std::unique_ptr<QTemporaryFile> clip_;
    QString clip_address_;
};
