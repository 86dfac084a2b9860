/*
 * Runs the mock service as a child process, learns its addresses from its standard output and
 * stops it on destruction. A successful start has to come first: control takes host and port from
 * the API address that start stored.
 */
#include "support/dev_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QUrl>
#include <csignal>
#include <httplib.h>
#include <sys/prctl.h>

DevServer::~DevServer() {
    // Asks the server to end and kills it after 10 seconds, so destruction can block for up to 15
    // seconds.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool DevServer::start(const QStringList& extra_args) {
    const QString program = QDir(QStringLiteral(VARZANO_BINARY_DIR)).filePath("mock-service");
    // Keeps error messages out of the address lines; they are read separately for the failure
    // text.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // A test that dies must not leave the server running.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 stands for any free port, which is why the addresses must be read back.
    process_.start(program, QStringList{"--port", "0", "--quiet"} + extra_args);
    if (!process_.waitForStarted(10000)) {
        error_ = program + QStringLiteral(" did not start: ") + process_.errorString();
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Output can arrive in pieces, so a site line without its line end is not accepted yet.
    while (!out.contains("Site base: ") || !out.endsWith('\n')) {
        if (clock.elapsed() > 20000 || process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("no address lines from the development server: ") +
                     QString::fromUtf8(out + process_.readAllStandardError());
            return false;
        }
        process_.waitForReadyRead(200);
        out += process_.readAllStandardOutput();
    }
    for (const QByteArray& line : out.split('\n')) {
        // 10 and 11 are the lengths of the two prefixes, spaces included.
        if (line.startsWith("API base: ")) {
            api_url_ = QString::fromUtf8(line.mid(10)).trimmed();
        } else if (line.startsWith("Site base: ")) {
            site_url_ = QString::fromUtf8(line.mid(11)).trimmed();
        }
    }
    return !api_url_.isEmpty();
}

QJsonObject DevServer::control(const QJsonObject& body) const {
    const QUrl base(api_url_);
    httplib::Client client(base.host().toStdString(), base.port());
    client.set_read_timeout(10, 0);
    const auto reply =
        client.Post("/__control", QJsonDocument(body).toJson().toStdString(), "application/json");
    if (!reply || reply->status != 200) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
}
