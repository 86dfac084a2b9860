/*
 * Checks how the process settings come together from built-in defaults, environment variables and
 * a .env file found from the working directory upwards. Some tests run the whole start-up
 * preparation and read the global CONFIG, others parse the environment directly into a separate
 * AppConfig. Both the environment and CONFIG belong to the process, so init() and cleanup() reset
 * them around each test. A test that uses a new variable has to add it to the list those two
 * clear.
 */
#include "app/application/startup.h"
#include "app/config.h"
#include "app/platform/dotenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds each variable the tests set, directly or through a .env file. One left out would carry its
// value into the next test.
const char* const VARIABLES[] = {"KESTROVA_API_BASE_URL",
                                 "KESTROVA_SITE_BASE_URL",
                                 "KESTROVA_HTTP_TIMEOUT",
                                 "KESTROVA_DEMO_MODE",
                                 "KESTROVA_DISABLE_TLS_VERIFY",
                                 "QT_ENABLE_HIGHDPI_SCALING",
                                 "VARZANO_DOTENV_A",
                                 "VARZANO_DOTENV_B",
                                 "VARZANO_DOTENV_C",
                                 "VARZANO_DOTENV_D",
                                 "VARZANO_DOTENV_E",
                                 "VARZANO_DOTENV_BAD"};

// The variables are removed, not emptied, because an empty value still counts: an empty timeout is
// refused and an empty address replaces the default.
void clear_environment() {
    for (const char* name : VARIABLES) {
        qunsetenv(name);
    }
}

void write_file(const QString& path, const QByteArray& text) {
    // The file is closed when f goes out of scope, so the text is on disk before the caller goes
    // on to read it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Runs the start-up preparation from `dir` as the working directory.
void prepare_in(const QString& dir) {
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir);
    prepare_process();
    // Leaves the temporary folder again. Windows does not delete a folder that is the current
    // directory, and later tests expect the old one.
    QDir::setCurrent(old);
}

} // namespace

class ConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clearing beforehand as well shields the first test from values inherited from the shell.
    void init() { clear_environment(); }
    void cleanup() {
        clear_environment();
        // Clearing the variables does not undo what an earlier prepare_process() put into CONFIG,
        // so the defaults are installed again.
        install_config(AppConfig());
    }

    void defaults_without_environment_or_dotenv() {
        QTemporaryDir empty;
        prepare_in(empty.path());
        QCOMPARE(CONFIG.demo_mode, false);
        QCOMPARE(CONFIG.verify_tls, true);
        QCOMPARE(CONFIG.request_timeout_seconds, 25);
        // 5 * 1024 * 1024 bytes, or 5 MiB.
        QCOMPARE(CONFIG.max_upload_bytes, qint64(5242880));
        QCOMPARE(CONFIG.max_message_chars, 2000);
        QCOMPARE(CONFIG.credential_service, QString("Varzano.Windows"));
        QCOMPARE(CONFIG.credential_username, QString("mobile-api-token"));
        QVERIFY(CONFIG.site_base_url.endsWith('/'));
        QVERIFY(CONFIG.api_base_url.endsWith("api/mobile.php"));
        // The preparation sets this variable itself when nobody has; the next test shows that a
        // value already given stays.
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("1"));
    }

    void high_dpi_setting_already_given_is_kept() {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QTemporaryDir empty;
        prepare_in(empty.path());
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
    }

    void truthy_rule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        // Blanks around the word and its case are ignored, but the word itself must match: "y",
        // "2" and "enabled" are all false, so this is neither a prefix nor a number test.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("Yes with blanks") << "  Yes " << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("on") << "on" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("y") << "y" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("enabled") << "enabled" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("off") << "off" << false;
    }
    void truthy_rule() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(truthy_setting(value), expected);
        qputenv("KESTROVA_DEMO_MODE", value.toUtf8());
        qputenv("KESTROVA_DISABLE_TLS_VERIFY", value.toUtf8());
        const AppConfig c = AppConfig::from_environment();
        QCOMPARE(c.demo_mode, expected);
        // The TLS variable is a "disable" switch, so its meaning is turned round: "on" gives
        // verify_tls false, while an unrecognised word such as "enabled" leaves verification on.
        QCOMPARE(c.verify_tls, !expected);
        QVERIFY(!truthy_setting(std::nullopt));
    }

    void addresses_are_taken_as_they_stand() {
        // Addresses are neither trimmed nor checked, unlike the timeout, and a variable set to
        // nothing still replaces the default.
        qputenv("KESTROVA_API_BASE_URL", " not a url ");
        qputenv("KESTROVA_SITE_BASE_URL", "");
        const AppConfig c = AppConfig::from_environment();
        QCOMPARE(c.api_base_url, QString(" not a url "));
        QCOMPARE(c.site_base_url, QString(""));
    }

    void timeout_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seconds"); // -1: refused
        QTest::newRow("plain") << "40" << 40;
        QTest::newRow("blanks") << " 7 " << 7;
        // A fraction is refused as a whole, neither rounded nor cut to 25.
        QTest::newRow("fraction") << "25.5" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "ten" << -1;
    }
    void timeout() {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        qputenv("KESTROVA_HTTP_TIMEOUT", value.toUtf8());
        // Unusable text must raise an error; quietly falling back to the default of 25 would fail
        // here.
        if (seconds < 0) {
            QVERIFY_THROWS_EXCEPTION(ConfigError, AppConfig::from_environment());
        } else {
            QCOMPARE(AppConfig::from_environment().request_timeout_seconds, seconds);
        }
    }

    void dotenv_fills_without_overriding() {
        QTemporaryDir dir;
        // Each line tries one rule. An unquoted value ends before " #", while double quotes keep
        // the # as text and single quotes keep $quoted as it stands. Malformed lines are skipped
        // without ending the parse, since the entries for D and E come after them.
        write_file(dir.filePath(".env"), "# comment\n"
                                         "KESTROVA_DEMO_MODE=1\n"
                                         "export VARZANO_DOTENV_A=plain # trailing comment\n"
                                         "VARZANO_DOTENV_B=\"two words # kept\"\n"
                                         "VARZANO_DOTENV_C='single $quoted'\n"
                                         "this line is malformed\n"
                                         "=no name\n"
                                         "VARZANO_DOTENV_BAD=\"unterminated\n"
                                         "VARZANO_DOTENV_D=\n"
                                         "VARZANO_DOTENV_E=سلام\n");
        qputenv("KESTROVA_DEMO_MODE", "0");
        QDir sub(dir.path());
        QVERIFY(sub.mkpath("a/b"));
        prepare_in(dir.filePath("a/b"));   // the nearest parent's .env is found
        QCOMPARE(CONFIG.demo_mode, false); // the real environment wins
        QCOMPARE(qgetenv("VARZANO_DOTENV_A"), QByteArray("plain"));
        QCOMPARE(qgetenv("VARZANO_DOTENV_B"), QByteArray("two words # kept"));
        QCOMPARE(qgetenv("VARZANO_DOTENV_C"), QByteArray("single $quoted"));
        // "NAME=" sets the variable to an empty value, whereas the unterminated line further down
        // must not set its variable at all.
        QVERIFY(qEnvironmentVariableIsSet("VARZANO_DOTENV_D"));
        QVERIFY(qEnvironmentVariableIsEmpty("VARZANO_DOTENV_D"));
        QCOMPARE(qEnvironmentVariable("VARZANO_DOTENV_E"), QString("سلام"));
        QVERIFY(!qEnvironmentVariableIsSet("VARZANO_DOTENV_BAD"));
    }

    void dotenv_values_count_like_the_environment() {
        QTemporaryDir dir;
        write_file(dir.filePath(".env"), "KESTROVA_DEMO_MODE=yes\nKESTROVA_HTTP_TIMEOUT=9\n");
        // Nothing is set in the real environment here, so the file decides: "yes" goes through the
        // same word rule and 9 replaces the default of 25.
        prepare_in(dir.path());
        QCOMPARE(CONFIG.demo_mode, true);
        QCOMPARE(CONFIG.request_timeout_seconds, 9);
    }

    void missing_dotenv_is_no_error() {
        QTemporaryDir dir;
        // The search climbs to parent folders, and one above the temporary folder may hold a .env
        // of its own. A result is therefore accepted as long as it lies outside this folder.
        QVERIFY(!find_dotenv(dir.path()) || !find_dotenv(dir.path())->startsWith(dir.path()));
        QCOMPARE(load_dotenv_file(dir.filePath("absent.env")), 0);
    }

    void asset_path_is_under_the_root() {
        QCOMPARE(asset_path("kestrova.ico"), QDir(project_root()).filePath("assets/kestrova.ico"));
        // A wrong root would still satisfy the line above, because both sides are built from it;
        // the fonts folder shows that it is the real one.
        QVERIFY(QDir(project_root()).exists("fonts"));
    }
};

// No widgets are involved, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(ConfigTest)
#include "test_config.moc"
