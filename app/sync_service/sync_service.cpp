#include "app/sync_service/sync_service.h"

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/readers/json_values.h"
#include "app/sync_service/sync_reply.h"
#include "app/sync_service/sync_request.h"
#include "app/utils/diag.h"
#include "app/utils/url_origin.h"

#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString SIGN_IN_AGAIN = QStringLiteral("برای ادامه دوباره وارد شوید.");

// The short server wait makes the first answer after a reconnect arrive soon, so the connection is
// confirmed without a full long poll.
constexpr int RECONNECT_WAIT_SECONDS = 1;
constexpr int RECONNECT_DELAY_MS = 100;
// A reply with nothing new that took less than this is followed by the pause below. Otherwise a
// server that does not hold its polls would be asked in a tight loop.
constexpr qint64 FAST_REPLY_MS = 750;
constexpr int FAST_REPLY_PAUSE_MS = 1000;

// Unknown is not counted as offline, because the requests themselves then show whether the server
// can be reached.
bool offline(QNetworkInformation::Reachability r) {
    return r == QNetworkInformation::Reachability::Disconnected ||
           r == QNetworkInformation::Reachability::Local ||
           r == QNetworkInformation::Reachability::Site;
}

// A missing flag means the bootstrap never finished. Some settings backends return a stored bool
// as text, hence the second path.
bool ready_flag_set(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return false;
    }
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    return truthy_setting(value.toString());
}

// A message's id; `message_id` stands in when `id` is falsy.
qint64 message_id_of(const QJsonObject& message) {
    const QJsonValue id = message.value(QStringLiteral("id"));
    return safe_int(truthy(id) ? id : message.value(QStringLiteral("message_id")));
}

QString reachability_name(QNetworkInformation::Reachability r) {
    const char* key =
        QMetaEnum::fromType<QNetworkInformation::Reachability>().valueToKey(static_cast<int>(r));
    return key ? QString::fromLatin1(key) : QString::number(static_cast<int>(r));
}

} // namespace

// The server wait is held between 1 and DEFAULT_WAIT_SECONDS, so 0 becomes 1. The network manager
// and both timers are children of the service and go with it.
SyncService::SyncService(MobileApiClient& api, int wait_seconds,
                         std::vector<double> backoff_seconds, const AppConfig& config,
                         QObject* parent)
    : QObject(parent)
    , api_(api)
    , config_(config)
    , wait_seconds_(std::clamp(wait_seconds, 1, DEFAULT_WAIT_SECONDS))
    , backoff_seconds_(std::move(backoff_seconds))
    , network_(new QNetworkAccessManager(this))
    , retry_timer_(new QTimer(this))
    , reconnect_timer_(new QTimer(this))
    , settings_(std::make_unique<QSettings>()) {
    // The list must not stay empty: handle_failure takes size() - 1 as the last index, which would
    // wrap round to a huge number.
    if (backoff_seconds_.empty()) {
        backoff_seconds_.assign(DEFAULT_BACKOFF_SECONDS.begin(), DEFAULT_BACKOFF_SECONDS.end());
    }

    // Without a backend the loop still runs; it only lacks the early hints and relies on its retry
    // timer.
    if (QNetworkInformation::loadDefaultBackend()) {
        network_information_ = QNetworkInformation::instance();
    }
    if (network_information_) {
        connect(network_information_, &QNetworkInformation::reachabilityChanged, this,
                &SyncService::network_reachability_changed);
    } else {
        const QStringList backends = QNetworkInformation::availableBackends();
        diag(QStringLiteral("SyncService"), "Network monitor unavailable:",
             backends.isEmpty() ? QStringLiteral("no network information backend is installed")
                                : QStringLiteral("no backend could be loaded (tried: %1)")
                                      .arg(backends.join(QStringLiteral(", "))));
    }

    retry_timer_->setObjectName(QStringLiteral("retry_timer"));
    retry_timer_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early, which would break the
    // once-a-second ceiling on a server that answers at once.
    retry_timer_->setTimerType(Qt::PreciseTimer);
    connect(retry_timer_, &QTimer::timeout, this, &SyncService::begin_request);
    reconnect_timer_->setObjectName(QStringLiteral("reconnect_probe_timer"));
    reconnect_timer_->setSingleShot(true);
    connect(reconnect_timer_, &QTimer::timeout, this, &SyncService::reconnect_attempt);
}

SyncService::~SyncService() {
    // Abort without letting the reply reach a half-destroyed service.
    running_ = false;
    ++generation_;
    if (QNetworkReply* reply = reply_.data()) {
        reply_.clear();
        // abort() emits its signals before it returns, so the connections have to go first. The
        // reply is then deleted along with the network manager that owns it.
        reply->disconnect(this);
        reply->abort();
    }
}

void SyncService::start(const QString& scope_key, std::optional<qint64> last_message_id) {
    if (running_) {
        return;
    }
    if (!api_.usable_token()) {
        Q_EMIT auth_failed(SIGN_IN_AGAIN);
        return;
    }
    running_ = true;
    ++generation_;
    backoff_index_ = 0;
    connected_.reset();
    retry_timer_->stop();

    const QString scope = scope_key.trimmed();
    if (scope.isEmpty()) {
        cursor_key_.clear();
        ready_key_.clear();
    } else {
        cursor_key_ = QStringLiteral("sync/cursor/") + scope;
        ready_key_ = QStringLiteral("sync/ready/") + scope;
    }

    largest_bootstrap_batch_ = 0;
    if (last_message_id) {
        cursor_ = std::max<qint64>(0, *last_message_id);
        bootstrapping_ = false;
    } else if (!scope.isEmpty()) {
        cursor_ = safe_int(QJsonValue::fromVariant(settings_->value(cursor_key_)));
        bootstrapping_ = !ready_flag_set(settings_->value(ready_key_));
    } else {
        cursor_ = 0;
        bootstrapping_ = false;
    }

    if (network_information_ && offline(network_information_->reachability())) {
        set_connected(false);
    }
    reconnecting_ = false;
    QTimer::singleShot(0, this, &SyncService::begin_request);
}

void SyncService::stop() {
    running_ = false;
    ++generation_;
    retry_timer_->stop();
    // The abort reports back synchronously, with a generation that is no
    // longer current, so nothing is emitted for it.
    QPointer<QNetworkReply> reply = reply_;
    reply_.clear();
    if (reply) {
        // reply_finished still runs for this reply and deletes it, although it goes no further.
        reply->abort();
    }
}

void SyncService::begin_request() {
    if (!running_) {
        return;
    }
    if (reply_) {
        reconnect_pending_ = false;
        return;
    }
    const auto token = api_.usable_token();
    if (!token) {
        running_ = false;
        Q_EMIT auth_failed(SIGN_IN_AGAIN);
        return;
    }

    int wait = wait_seconds_;
    if (bootstrapping_) {
        wait = BOOTSTRAP_WAIT_SECONDS;
    } else if (reconnecting_) {
        wait = RECONNECT_WAIT_SECONDS;
        reconnect_pending_ = false;
    }

    const quint64 generation = generation_;
    QNetworkReply* reply =
        network_->get(build_sync_request(api_.base_url(), *token, cursor_, wait));
    reply_ = reply;
    cut_short_.clear();
    reconnect_timer_->stop();
    request_started_.start();
    ++request_count_;

    if (!config_.verify_tls) {
        connect(reply, &QNetworkReply::sslErrors, reply,
                [reply](const QList<QSslError>&) { reply->ignoreSslErrors(); });
    }
    connect(reply, &QNetworkReply::redirected, this, [this, reply, generation](const QUrl& target) {
        redirect_requested(reply, generation, target);
    });
    // The length a reply announces is checked before its body, and what has
    // arrived at every read, so an oversized one is never held whole.
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply, generation] { check_reply_size(reply, generation); });
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, generation] { check_reply_size(reply, generation); });
    connect(reply, &QNetworkReply::errorOccurred, this,
            [this, reply, generation](QNetworkReply::NetworkError) {
                reply_error_detected(reply, generation);
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, generation] { reply_finished(reply, generation); });
}

// Shows the lost connection as soon as Qt reports it. The retry is left to reply_finished, so one
// failure does not advance the back-off twice.
void SyncService::reply_error_detected(QNetworkReply* reply, quint64 generation) {
    if (generation == generation_ && running_ && reply == reply_) {
        set_connected(false);
    }
}

void SyncService::redirect_requested(QNetworkReply* reply, quint64 generation, const QUrl& target) {
    if (generation != generation_ || reply != reply_) {
        return;
    }
    // Followed on the origin of the configured address only, where the
    // token was going anyway; anything else, https to http included, is
    // never asked for.
    if (same_origin(target, reply->request().url())) {
        Q_EMIT reply->redirectAllowed();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    cut_short(reply, QStringLiteral("refused redirect: %1 %2")
                         .arg(QString::number(status), printable_address(target)));
}

void SyncService::check_reply_size(QNetworkReply* reply, quint64 generation) {
    if (generation != generation_ || reply != reply_) {
        return;
    }
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (std::max(announced, reply->bytesAvailable()) > MAX_REPLY_BYTES) {
        cut_short(reply, QStringLiteral("reply larger than %1 bytes").arg(MAX_REPLY_BYTES));
    }
}

void SyncService::cut_short(QNetworkReply* reply, const QString& why) {
    cut_short_ = why;
    reply->abort();
}

void SyncService::reply_finished(QNetworkReply* reply, quint64 generation) {
    reply->deleteLater();
    if (reply == reply_) {
        reply_.clear();
    }
    if (generation != generation_ || !running_) {
        return;
    }
    if (!cut_short_.isEmpty()) {
        handle_failure(ApiError(std::exchange(cut_short_, QString())));
        return;
    }

    const QVariant status_attr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status =
        status_attr.isValid() ? std::optional<int>(status_attr.toInt()) : std::nullopt;
    const QNetworkReply::NetworkError error = reply->error();
    // stop() makes its abort stale above, so a cancel that gets here is the
    // transfer time-out. The aborted reply is closed: there is nothing to read.
    const bool timed_out =
        error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    const bool network_error = error != QNetworkReply::NoError;
    const QString error_text = timed_out       ? QStringLiteral("timed out")
                               : network_error ? reply->errorString()
                                               : QString();
    const QByteArray body = !timed_out && reply->isOpen() ? reply->readAll() : QByteArray();
    const SyncOutcome outcome = classify_sync_reply(status, network_error, error_text, body);
    if (outcome.failure) {
        handle_failure(*outcome.failure);
    } else {
        handle_success(outcome.payload);
    }
}

void SyncService::handle_success(const QJsonObject& payload) {
    QJsonArray messages;
    // A missing or non-array `messages` counts as empty, and entries that are not objects are
    // dropped.
    const QJsonValue items = payload.value(QStringLiteral("messages"));
    if (items.isArray()) {
        for (const QJsonValue& item : items.toArray()) {
            if (item.isObject()) {
                messages.append(item);
            }
        }
    }

    const qint64 previous = cursor_;
    qint64 message_cursor = 0;
    for (const QJsonValue& item : messages) {
        message_cursor = std::max(message_cursor, message_id_of(item.toObject()));
    }
    // The largest of the three wins. From 40, with a reported last id of 42 and a message with id
    // 45, the cursor becomes 45; a lower number from the server cannot pull it back.
    const qint64 next = std::max(
        {previous, safe_int(payload.value(QStringLiteral("last_message_id"))), message_cursor});
    const bool advanced = next > previous;

    // A bootstrap batch that does not move the cursor would repeat forever;
    // it is a failure, and its back-off must grow rather than restart.
    if (bootstrapping_ && !messages.isEmpty() && !advanced) {
        handle_failure(ApiError(QStringLiteral(
            "نشانگر sync در همگام‌سازی اولیه جلو نرفت.")));
        return;
    }

    set_connected(true);
    reconnecting_ = false;
    reconnect_pending_ = false;
    backoff_index_ = 0;

    cursor_ = next;
    // An unchanged cursor is not written, so idle polls cause no disk work.
    if (advanced) {
        store_cursor(false);
    }
    // Counted from the moment the GET was sent, so the time the server held the poll is included.
    const qint64 elapsed = request_started_.elapsed();

    if (bootstrapping_) {
        // While visitors keep writing no batch is ever empty: a batch far
        // short of the backlog's full pages shows the backlog is behind us.
        largest_bootstrap_batch_ = std::max(largest_bootstrap_batch_, messages.size());
        // If the largest batch was 100 and that counts as full, a batch of 49 ends the bootstrap
        // (98 is below 100), while one of 50 does not. The first condition keeps small batches
        // from being judged this way.
        const bool drained = largest_bootstrap_batch_ >= BOOTSTRAP_FULL_BATCH &&
                             messages.size() * 2 < largest_bootstrap_batch_;
        if (!messages.isEmpty() && !drained) {
            schedule_next(BOOTSTRAP_BATCH_DELAY_MS);
            Q_EMIT diagnostic(
                QStringLiteral("silent bootstrap advanced to cursor=%1").arg(cursor_));
            return;
        }
        bootstrapping_ = false;
        // The ready flag is written even if this last batch did not move the cursor; without it
        // the next start would bootstrap again.
        if (!ready_key_.isEmpty()) {
            store_cursor(true);
        }
        Q_EMIT diagnostic(QStringLiteral("silent bootstrap completed at cursor=%1").arg(cursor_));
        const quint64 generation = generation_;
        Q_EMIT bootstrap_completed(cursor_);
        // A handler may have stopped or restarted the loop.
        if (generation == generation_ && running_) {
            schedule_next(elapsed < FAST_REPLY_MS ? FAST_REPLY_PAUSE_MS : 0);
        }
        return;
    }

    QJsonArray fresh;
    for (const QJsonValue& item : messages) {
        const qint64 id = message_id_of(item.toObject());
        // Ids up to the previous cursor were handled before and are dropped: from 40, a message
        // with id 40 goes and 41 stays. A message without a usable id reads as 0 and is passed on,
        // since it cannot be compared.
        if (id == 0 || id > previous) {
            fresh.append(item);
        }
    }
    // Schedule first: a slot connected to the signal may stop the loop, and
    // stop() must then find the timer to cancel.
    schedule_next(fresh.isEmpty() && elapsed < FAST_REPLY_MS ? FAST_REPLY_PAUSE_MS : 0);
    if (!fresh.isEmpty()) {
        Q_EMIT messages_received(fresh);
    }
}

// Each failure marks the service disconnected. Authentication errors and an unsupported action end
// the loop until start() is called again; anything else is retried after a growing delay.
void SyncService::handle_failure(const ApiError& failure) {
    reconnect_timer_->stop();
    set_connected(false);
    reconnecting_ = false;
    reconnect_pending_ = false;

    if (failure.is_auth_error()) {
        // Cleared before the signal, so a slot may call start() straight away.
        running_ = false;
        Q_EMIT auth_failed(failure.message());
        return;
    }
    if (failure.status() == 404 || failure.code() == QStringLiteral("unknown_action")) {
        running_ = false;
        Q_EMIT unsupported(failure.message());
        return;
    }

    // With delays of 1, 2 and 5 seconds, failures in a row wait 1, 2, 5, 5 and so on. The index
    // stops at the last entry, and a successful reply sets it back to 0.
    const size_t last = backoff_seconds_.size() - 1;
    const double delay = backoff_seconds_[std::min(backoff_index_, last)];
    backoff_index_ = std::min(backoff_index_ + 1, last);
    // 0.5 seconds becomes 500 ms. Zero or negative delays become 1 ms, and very long ones stop at
    // the largest int, because converting a larger double to int is undefined.
    const double ms = std::floor(delay * 1000.0);
    const int delay_ms =
        ms >= 2147483647.0 ? 2147483647 : std::max(1, static_cast<int>(std::max(ms, 0.0)));
    // Armed before the signal, so a slot that calls stop() finds a timer to cancel.
    retry_timer_->start(delay_ms);
    Q_EMIT diagnostic(QStringLiteral("sync failed; retrying in %1s: %2")
                          .arg(QString::number(delay, 'g', 6), failure.message()));
}

// Starting a timer that is already running restarts it, so at most one next request is waiting.
void SyncService::schedule_next(int delay_ms) {
    retry_timer_->start(delay_ms);
}

// Emits only on a change. An empty connected_ equals neither value, so the first report after
// start() gets through.
void SyncService::set_connected(bool connected) {
    if (connected_ == connected) {
        return;
    }
    connected_ = connected;
    Q_EMIT connected_changed(connected);
}

void SyncService::network_reachability_changed(QNetworkInformation::Reachability reachability) {
    if (!running_) {
        return;
    }
    Q_EMIT diagnostic(QStringLiteral("Windows network reachability changed: ") +
                      reachability_name(reachability));
    if (offline(reachability)) {
        set_connected(false);
        return;
    }
    if (reachability != QNetworkInformation::Reachability::Online) {
        return;
    }
    // An open request will settle the state by itself, and a probe already on its way needs no
    // second one. This also absorbs several Online reports in a row.
    if (reply_ || reconnect_pending_) {
        return;
    }
    reconnect_pending_ = true;
    reconnecting_ = true;
    // The probe takes the place of the remaining back-off wait.
    retry_timer_->stop();
    reconnect_timer_->start(RECONNECT_DELAY_MS);
}

void SyncService::reconnect_attempt() {
    // Another request may have gone out since the timer was set; dropping the pending flag lets a
    // later Online report schedule a new probe.
    if (!running_ || reply_) {
        reconnect_pending_ = false;
        return;
    }
    reconnecting_ = true;
    begin_request();
}

// Keeps only the newest value while a write is running. If the cursor goes to 41, 42 and 43
// meanwhile, a single further write saves 43.
void SyncService::store_cursor(bool ready) {
    if (cursor_key_.isEmpty()) {
        return;
    }
    // A ready flag still waiting to be written stays part of the next write.
    const bool keeps_ready = pending_store_ && !pending_store_->ready_key.isEmpty() &&
                             pending_store_->cursor_key == cursor_key_;
    pending_store_ =
        StoredCursor{cursor_key_, cursor_, ready || keeps_ready ? ready_key_ : QString()};
    if (!store_running_) {
        start_store();
    }
}

// Needs a pending value and no write in progress. The values are copied, so the worker never
// touches the service's own fields.
void SyncService::start_store() {
    const StoredCursor values = *pending_store_;
    pending_store_.reset();
    store_running_ = true;
    // A flush waits for the disk (a tenth of a second on a busy one), ten
    // times a second while visitors write: never on the GUI thread. Writes
    // go one after another, so the newest cursor is the one that stays.
    // A settings file that cannot be written keeps the cursor in this run
    // only; the next start walks forward again from the last saved one.
    // Said once, not at every message.
    run_in_thread(
        this,
        [values] {
            // The worker opens its own QSettings, because one instance must not be shared between
            // threads; settings_ stays with the service.
            QSettings settings;
            settings.setValue(values.cursor_key, values.cursor);
            if (!values.ready_key.isEmpty()) {
                settings.setValue(values.ready_key, true);
            }
            settings.sync();
            // An empty result means success; otherwise it names the file for the diagnostic.
            return settings.status() == QSettings::NoError ? QString() : settings.fileName();
        },
        [this](const QString& unwritable) {
            if (!unwritable.isEmpty() && !settings_failure_told_) {
                settings_failure_told_ = true;
                Q_EMIT diagnostic(QStringLiteral("sync cursor not saved: cannot write ") +
                                  unwritable);
            }
        },
        nullptr,
        [this] {
            // Clears the flag before looking for a cursor that arrived during the write. If the
            // flag stayed set, store_cursor would never start another write.
            store_running_ = false;
            if (pending_store_) {
                start_store();
            }
        });
}
