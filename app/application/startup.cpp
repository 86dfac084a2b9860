/*
 * Takes the process from launch to the running event loop. run_application first has
 * prepare_process fill the environment and install the configuration, because Qt reads several of
 * those variables while QApplication is built. It then sets direction, translations, fonts and
 * stylesheet; the family that the font loading returns is the one written into the stylesheet. The
 * single-instance guard comes before the controller, so a second start ends without a controller
 * of its own. The exit status is 2 for a configuration error, 1 when the guard fails, 0 when
 * another instance runs, and otherwise the event loop's.
 */
#include "app/application/startup.h"

#include "app/application/application_controller.h"
#include "app/config.h"
#include "app/diagnostics/probe.h"
#include "app/media/media_backend.h"
#include "app/media/voice_converter.h"
#include "app/platform/dotenv.h"
#include "app/platform/native.h"
#include "app/platform/single_instance.h"
#include "app/state/private_settings.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/placeholder_ink.h"
#include "app/styles/theme.h"
#include "app/utils/diag.h"
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/keyboard_focus.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMenu>
#include <QPointer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Returns the name it sets, so the stylesheet and the application font name the same family.
QString apply_fallback_font(QApplication& app) {
    app.setFont(QFont(QString::fromLatin1(FALLBACK_FONT_FAMILY), APPLICATION_FONT_POINT_SIZE));
    return QString::fromLatin1(FALLBACK_FONT_FAMILY);
}

// Adds the other weights to a family that is already registered. A missing or unreadable file
// costs a printed line and the loop goes on. A file that registers under another family name is
// reported too, since asking for `family` in that weight would not find it.
void load_font_weights(const QDir& folder, const QString& family) {
    for (const char* name : APPLICATION_FONT_WEIGHT_FILES) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(path)) {
            print_line(QStringLiteral("Font weight file was not found: ") + path);
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        if (id == -1) {
            print_line(QStringLiteral("Qt could not load the font: ") + path);
        } else if (!QFontDatabase::applicationFontFamilies(id).contains(family)) {
            print_line(QStringLiteral("The font is not of the family ") + family +
                       QStringLiteral(": ") + path);
        }
    }
}

// Qt gives a menu its parent's direction, so the standard menu of an edit
// that reads left to right (an e-mail address, a Latin text) would too:
// every menu takes the application's, unless one was chosen for it.
class MenuDirection : public QObject {
public:
    using QObject::QObject;

protected:
    // Polish reaches a widget before it is first shown, early enough to turn the menu. Setting the
    // direction also sets WA_SetLayoutDirection, so a later polish leaves the menu alone.
    // Returning false lets the event travel on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu != nullptr && !menu->testAttribute(Qt::WA_SetLayoutDirection)) {
                menu->setLayoutDirection(QGuiApplication::layoutDirection());
            }
        }
        return false;
    }
};

constexpr char TLS_SWITCH[] = "KESTROVA_DISABLE_TLS_VERIFY";

// Said once at start, with the file when a .env set it: a file some folders
// up may turn the checks off without the operator knowing.
void warn_when_certificates_are_unchecked(const std::optional<QString>& dotenv) {
    QString origin = QString::fromLatin1(TLS_SWITCH);
    if (dotenv) {
        origin += QStringLiteral(" from ") + *dotenv;
    }
    diag(QStringLiteral("Config"), QStringLiteral("TLS certificate verification is off (") +
                                       origin +
                                       QStringLiteral("): server certificates are not checked."));
}

} // namespace

void prefer_desktop_file_dialogs() {
#ifdef Q_OS_LINUX
    // A value that the user has set wins; an empty one counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) {
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
    }
#endif
}

void prepare_process() {
    native::set_app_user_model_id("Varzano");
    // Asked before load_dotenv, so that a switch already in the environment is not blamed on the
    // file.
    const bool switch_was_set = environment_value(TLS_SWITCH).has_value();
    const std::optional<QString> dotenv = load_dotenv();
    if (qgetenv("QT_ENABLE_HIGHDPI_SCALING").isNull()) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    }
    prefer_media_backend();
    prefer_desktop_file_dialogs();
    // Needs the .env values loaded above, and must come before CONFIG is read below and by the
    // controller.
    install_config(AppConfig::from_environment());
    if (!CONFIG.verify_tls) {
        warn_when_certificates_are_unchecked(switch_was_set ? std::nullopt : dotenv);
    }
}

QString application_font_path() {
    return QDir(project_root()).filePath(QStringLiteral("fonts/Vazirmatn-Regular.ttf"));
}

QString load_application_font(QApplication& app) {
    return load_application_font_from(app, application_font_path());
}

// Returns the family now in use: the first one the file registers, or the fallback's name after
// any of the three failures.
QString load_application_font_from(QApplication& app, const QString& path) {
    if (!QFileInfo::exists(path)) {
        print_line(QStringLiteral("Font file was not found: ") + path);
        return apply_fallback_font(app);
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id == -1) {
        print_line(QStringLiteral("Qt could not load the font: ") + path);
        return apply_fallback_font(app);
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        print_line(QStringLiteral("The font was loaded, but Qt returned no font family."));
        return apply_fallback_font(app);
    }
    const QString family = families.first();
    // The weight files are looked for in the folder of the regular one.
    load_font_weights(QFileInfo(path).dir(), family);
    app.setFont(QFont(family, APPLICATION_FONT_POINT_SIZE));
    print_line(QStringLiteral("Application font loaded: ") + family);
    return family;
}

// The order is the preference: install_qt_translations stops at the first folder whose file loads.
QStringList qt_translation_folders() {
    return {QDir(project_root()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

void apply_application_direction(QApplication& app) {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // A repeated call adds no second filter. The filter dies with its parent application, which
    // empties the pointer, so a later QApplication gets a new one.
    static QPointer<MenuDirection> installed;
    if (!installed) {
        installed = new MenuDirection(&app);
        app.installEventFilter(installed);
    }
}

bool install_qt_translations(QApplication& app, const QStringList& folders) {
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>(&app);
        if (translator->load(QString::fromLatin1(QT_TRANSLATION_NAME), folder)) {
            // The application, as its parent, owns the translator from here; one that failed to
            // load is deleted before the next folder is tried.
            return QCoreApplication::installTranslator(translator.release());
        }
    }
    return false;
}

QString application_stylesheet(const QString& family) {
    QString sheet = APP_QSS;
    sheet.replace(QString::fromLatin1(FONT_TOKEN), family);
    return sheet;
}

int run_application(int argc, char** argv,
                    const std::function<void(QApplication&)>& on_application_ready) {
    try {
        prepare_process();
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "Configuration error: %s\n", e.what());
        return 2;
    }

    // Has to be set before QApplication exists. PassThrough keeps a fractional scale as it is: 1.5
    // stays 1.5 and is not rounded to 2.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varzano"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varzano"));
    QApplication::setOrganizationName(QStringLiteral("Varzano"));
    QApplication::setApplicationVersion(QString::fromLatin1(APP_VERSION));
    keep_settings_private();
    QApplication::setStyle(QStringLiteral("Fusion"));
    install_accessible_controls();
    if (on_application_ready) {
        on_application_ready(app);
    }

    apply_application_direction(app);
    install_return_presses_buttons(app);
    install_qt_translations(app);
    const QString family = load_application_font(app);
    load_icon_fonts();
    app.setStyleSheet(application_stylesheet(family));
    install_placeholder_ink(app);

    const QString icon = asset_path(QStringLiteral("kestrova.ico"));
    if (QFileInfo::exists(icon)) {
        QApplication::setWindowIcon(QIcon(icon));
    }

    // Declared after `app` and before the controller, so on return the controller is destroyed
    // first, then the guard, then the application.
    std::unique_ptr<SingleInstanceGuard> guard;
    try {
        guard = std::make_unique<SingleInstanceGuard>(SINGLE_INSTANCE_MUTEX_NAME);
    } catch (const SingleInstanceError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (guard->already_running()) {
        activate_existing_varzano_window();
        guard->close();
        return 0;
    }
    // Connected before the controller exists, so the guard is released
    // before the controller's own shutdown runs.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, guard.get(),
                     &SingleInstanceGuard::close);

    report_ffmpeg();
    start_probe(app);
    ApplicationController controller(app);
    // Shows the splash window; its queued work runs once exec starts the loop.
    controller.start();
    return app.exec();
}
