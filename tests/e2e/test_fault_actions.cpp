// The conversation's own actions under faults: closing it and attaching a
// file against a failing server (the page's box with the failure, the
// conversation as it was, the typed reply kept; a 401 ends the session),
// and a voice message on a machine without FFmpeg (no box, no upload, the
// recording kept, the page usable).

#include "fault_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {
const Account ACCOUNT{QStringLiteral("faults.actions@varzano.test"),
                      QStringLiteral("actions-Secret-7")};
const QString REQUEST_FAILED = QStringLiteral("[Chat] request failed: ApiError ");
const QString DRAFT = QStringLiteral("Typed before the actions failed");

// In main-window coordinates at the start size: the header's more and close
// buttons and the composer's attach and microphone buttons.
constexpr QPoint MORE_BUTTON{53, 43};
constexpr QPoint CLOSE_BUTTON{113, 43};
constexpr QPoint ATTACH_BUTTON{62, 936};
constexpr QPoint MICROPHONE{1250, 936};

// The more menu's last entry shows or hides the assistant panel.
bool toggle_assistant(const Varzano& app, const Window& main) {
    const qsizetype before = app.windows().size();
    return focus(main) && click(main, MORE_BUTTON) &&
           wait_until([&] { return app.windows().size() > before; }, 10000) &&
           press_keys({QStringLiteral("Up"), QStringLiteral("Return")}) &&
           wait_until([&] { return app.windows().size() == before; }, 5000);
}

bool has_box(const Varzano& app) {
    return !warning_boxes(app).isEmpty();
}

// The header's close (or reopen) button as drawn, with the pointer away
// from it (hovered, it looks otherwise).
QImage close_button(const Window& main) {
    run_tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                         main.id, QStringLiteral("700"), QStringLiteral("500")});
    const QImage image = grab(main);
    return image.isNull() ? image : image.copy(QRect(CLOSE_BUTTON - QPoint(40, 15), QSize(80, 30)));
}

QString shot_name(const QString& cell) {
    QString name = QStringLiteral("fault_") + cell.toLower();
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}
} // namespace

class FaultActionsTest : public QObject {
    Q_OBJECT

    MockService server_;
    QString token_;

    // Signed in on `env`, the first conversation open (reopened on the
    // server first, so its close button reads close) and the draft typed.
    qint64 open_with_draft(Varzano& app, std::optional<Window>& main,
                           const QProcessEnvironment& env) {
        token_ = own_token(server_, ACCOUNT);
        if (token_.isEmpty() || plant_session(server_, ACCOUNT).isEmpty() || !app.start(env)) {
            return 0;
        }
        main = app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 30000);
        const qint64 id = main ? first_conversation(app) : 0;
        if (id <= 0) {
            return 0;
        }
        server_.call(QStringLiteral("reopen"), token_,
                     {{QStringLiteral("conversation_id"), QString::number(id)}});
        if (!open_first_row(app, server_, *main, DRAFT)) {
            return 0;
        }
        return id;
    }

    // The draft goes out as typed.
    void send_draft(const Window& main, qint64 conversation) {
        const qsizetype mark = server_.output().size();
        QVERIFY(send_composer(main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000));
        QCOMPARE(last_body(server_, token_, conversation), DRAFT);
    }

private Q_SLOTS:
    // Each failing close: the box with the failure, the button still
    // reading close, the draft kept; after the fault the close goes through.
    void close_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main, fault_environment(server_));
        QVERIFY(conversation > 0);
        const QImage open_button = close_button(*main);
        const qsizetype first_close = server_.output().size();
        const QList<ReplyFault> faults = reply_faults(QStringLiteral("close"));
        for (const ReplyFault& fault : faults) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY(click(*main, CLOSE_BUTTON));
            QVERIFY2(
                printed_after(app, mark, REQUEST_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return has_box(app); }, 5000), qPrintable(fault.name));
            QVERIFY(!screenshot(shot_name(QStringLiteral("close ") + fault.name)).isEmpty());
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY(close_warning_boxes(app));
            // The button comes back enabled when the failed request has
            // finished, and is drawn again a moment later.
            QVERIFY2(wait_until([&] { return close_button(*main) == open_button; }, 5000),
                     qPrintable(fault.name));
        }
        // The stalled close the client gave up on is still answered, and
        // applied, by the server, and the page's polls then show it closed.
        // Once it has landed the conversation is opened again on the server
        // and the page follows by itself.
        QVERIFY(wait_until(
            [&] {
                return server_.output().mid(first_close).count("[mock] POST close ") >=
                       faults.size();
            },
            10000));
        server_.call(QStringLiteral("reopen"), token_,
                     {{QStringLiteral("conversation_id"), QString::number(conversation)}});
        QVERIFY2(wait_until([&] { return close_button(*main) == open_button; }, 10000),
                 "the page did not show the conversation open again");
        QVERIFY(settled(*main));
        const qsizetype mark = server_.output().size();
        QVERIFY(click(*main, CLOSE_BUTTON));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST close 200", 10000));
        QVERIFY2(wait_until([&] { return close_button(*main) != open_button; }, 5000),
                 app.report().constData());
        send_draft(*main, conversation);
        app.stop();
    }

    // A 401 from the close ends the session.
    void close_401_ends_the_session() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        std::optional<Window> main;
        QVERIFY(open_with_draft(app, main, fault_environment(server_)) > 0);
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("close"))).isEmpty());
        QVERIFY(click(*main, CLOSE_BUTTON));
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("close")));
        app.stop();
    }

    // Each failing upload: the box with the failure and the composer free
    // again; after the fault the same file goes up, and the draft is intact.
    void upload_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main, fault_environment(server_));
        QVERIFY(conversation > 0);
        QTemporaryDir files;
        const QString pdf = files.filePath(QStringLiteral("Statement_faults.pdf"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4\n% faults\n%%EOF\n");
        out.close();
        const auto attach = [&] {
            const qsizetype before = app.windows().size();
            return focus(*main) && click(*main, ATTACH_BUTTON) &&
                   wait_until([&] { return app.windows().size() > before; }, 10000) &&
                   type_text(pdf) && press_keys({QStringLiteral("Return")});
        };
        for (const ReplyFault& fault : reply_faults(QStringLiteral("upload"))) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(attach(), app.report().constData());
            QVERIFY2(
                printed_after(app, mark, REQUEST_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return has_box(app); }, 5000), qPrintable(fault.name));
            QVERIFY(!screenshot(shot_name(QStringLiteral("upload ") + fault.name)).isEmpty());
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY(close_warning_boxes(app));
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(attach());
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST upload 200", 10000));
        send_draft(*main, conversation);
        app.stop();
    }

    // Each failing summary shows in the assistant panel, in place of the
    // summary, and opens no box; shown again after the fault, the panel asks
    // again and gets it.
    void assistant_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main, fault_environment(server_));
        QVERIFY(conversation > 0);
        for (const ReplyFault& fault : reply_faults(QStringLiteral("ai_summarize"))) {
            const qsizetype mark = app.output().size();
            const qsizetype asked = server_.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(toggle_assistant(app, *main), app.report().constData());
            QVERIFY2(server_.wait_for_output_after(asked, "[mock] POST ai_summarize", 10000),
                     qPrintable(fault.name));
            // A success status without an object is the panel's "no valid
            // summary" text, not a failed request, so nothing is printed.
            const bool unreadable = fault.name == QLatin1String("invalid JSON") ||
                                    fault.name == QLatin1String("not an object");
            if (!unreadable) {
                QVERIFY2(printed_after(app, mark, REQUEST_FAILED + fault.message),
                         qPrintable(fault.name + QStringLiteral(": ") +
                                    QString::fromUtf8(app.report())));
            }
            QVERIFY(
                !screenshot(shot_name(QStringLiteral("assistant ") + fault.name), main).isEmpty());
            QVERIFY2(!has_box(app), qPrintable(fault.name));
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY(toggle_assistant(app, *main));
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(toggle_assistant(app, *main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST ai_summarize 200", 10000));
        QVERIFY(!has_box(app));
        send_draft(*main, conversation);
        app.stop();
    }

    // No FFmpeg beside the client nor on the PATH: a recording ends in the
    // diagnostic line only — no box, no upload — its file goes (it was never
    // in the home folder), and the page goes on (the draft is sent afterwards).
    void voice_without_ffmpeg() {
        QVERIFY(start_server(server_, ACCOUNT));
        QTemporaryDir empty;
        QProcessEnvironment env = fault_environment(server_);
        env.insert(QStringLiteral("PATH"), empty.path());
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main, env);
        QVERIFY(conversation > 0);
        qsizetype mark = app.output().size();
        QVERIFY(click(*main, MICROPHONE));
        if (!app.wait_for_output_after(mark, "[Audio] Recording started", 10000)) {
            QSKIP(qPrintable(QStringLiteral("no audio input in this session: ") +
                             QString::fromUtf8(app.output().mid(mark))));
        }
        mark = app.output().size();
        const qsizetype server_mark = server_.output().size();
        QVERIFY(click(*main, MICROPHONE));
        QVERIFY2(printed_after(app, mark,
                               QStringLiteral("[Audio] Conversion failed: FFmpeg not found: ")),
                 app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("fault_voice_without_ffmpeg"), main).isEmpty());
        QVERIFY(!has_box(app));
        QCOMPARE(requests_after(server_, server_mark, QStringLiteral("upload")), 0);
        // The recording that could not be converted is gone, and none was
        // ever in the home folder.
        QVERIFY(QDir::home().entryList({QStringLiteral("varzano_voice_*")}).isEmpty());
        const auto none_cached = [] {
            QDirIterator cached(
                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                {QStringLiteral("varzano_voice_*")}, QDir::Files, QDirIterator::Subdirectories);
            return !cached.hasNext();
        };
        QTRY_VERIFY(none_cached());
        send_draft(*main, conversation);
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultActionsTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_actions.moc"
