#pragma once

// Follows the server's stream of new messages with one long-poll `sync`
// request at a time, on the GUI thread's event loop. The cursor (highest
// message id seen) is kept per scope in the settings store so a restart
// resumes; the first run for a scope walks silently to the present.

#include "app/config.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ApiError;
class MobileApiClient;
class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class QTimer;
class QUrl;

class SyncService : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<double, 4> DEFAULT_BACKOFF_SECONDS{2.0, 5.0, 10.0, 30.0};
    static constexpr int BOOTSTRAP_WAIT_SECONDS = 1;
    static constexpr int BOOTSTRAP_BATCH_DELAY_MS = 250;
    // A bootstrap batch this large is taken for a page of the backlog.
    static constexpr int BOOTSTRAP_FULL_BATCH = 20;
    static constexpr int DEFAULT_WAIT_SECONDS = 25;
    // A batch of a hundred messages of 2000 characters stays under 3 MB even
    // with every character escaped; a reply past this is cut off as it
    // arrives and counts as a failure.
    static constexpr qint64 MAX_REPLY_BYTES = 8LL * 1024 * 1024;

    // `wait_seconds` is clamped to 1..25; an empty `backoff_seconds` gives the
    // default delays. `config` supplies TLS verification.
    explicit SyncService(MobileApiClient& api, int wait_seconds = DEFAULT_WAIT_SECONDS,
                         std::vector<double> backoff_seconds = {}, const AppConfig& config = CONFIG,
                         QObject* parent = nullptr);
    ~SyncService() override;

    // `scope_key` is "<workspace id>/<user id>"; an explicit cursor starts
    // there without the silent bootstrap.
    void start(const QString& scope_key = QString(),
               std::optional<qint64> last_message_id = std::nullopt);
    void stop();

    bool is_running() const { return running_; }
    qint64 last_message_id() const { return cursor_; }
    qint64 request_count() const { return request_count_; }
    bool is_bootstrapping() const { return bootstrapping_; }

public Q_SLOTS:
    void network_reachability_changed(QNetworkInformation::Reachability reachability);

Q_SIGNALS:
    void messages_received(const QJsonArray& messages);
    void connected_changed(bool connected);
    void auth_failed(const QString& message);
    void unsupported(const QString& message);
    void diagnostic(const QString& text);
    void bootstrap_completed(qint64 cursor);

private:
    void begin_request();
    void reconnect_attempt();
    void reply_error_detected(QNetworkReply* reply, quint64 generation);
    void redirect_requested(QNetworkReply* reply, quint64 generation, const QUrl& target);
    void check_reply_size(QNetworkReply* reply, quint64 generation);
    void cut_short(QNetworkReply* reply, const QString& why);
    void reply_finished(QNetworkReply* reply, quint64 generation);
    void handle_success(const QJsonObject& payload);
    void handle_failure(const ApiError& failure);
    void set_connected(bool connected);
    void schedule_next(int delay_ms);
    void store_cursor(bool ready);
    void start_store();

    MobileApiClient& api_;
    const AppConfig& config_;
    int wait_seconds_;
    std::vector<double> backoff_seconds_;

    bool reconnecting_ = false;
    bool reconnect_pending_ = false;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkInformation* network_information_ = nullptr;
    QTimer* retry_timer_ = nullptr;
    QTimer* reconnect_timer_ = nullptr;
    bool running_ = false;
    quint64 generation_ = 0;
    QPointer<QNetworkReply> reply_;
    QString cut_short_; // why the reply in flight was aborted, for its failure
    qint64 cursor_ = 0;
    size_t backoff_index_ = 0;
    std::optional<bool> connected_;
    QElapsedTimer request_started_;
    qint64 request_count_ = 0;
    std::unique_ptr<QSettings> settings_;
    bool settings_failure_told_ = false;
    QString cursor_key_;
    QString ready_key_;
    bool bootstrapping_ = false;
    qsizetype largest_bootstrap_batch_ = 0;
    // The cursor on its way to the settings store: one write at a time,
    // and the newest values wait for the running one.
    struct StoredCursor {
        QString cursor_key;
        qint64 cursor = 0;
        QString ready_key; // empty: the ready flag is not part of this write
    };
    std::optional<StoredCursor> pending_store_;
    bool store_running_ = false;
};
