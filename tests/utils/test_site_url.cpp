/*
 * Checks how an optional link is made absolute: text starting with a scheme passes unchanged,
 * other text is resolved as a path against the base, and absent or empty text gives no URL. Each
 * table row is asserted twice, once with the base passed directly and once through an AppConfig
 * holding the same base, so both ways in must agree. The last slot leaves the configuration out
 * and expects the base from CONFIG.
 */
#include "app/utils/site_url.h"

#include <QTest>

using OptText = std::optional<QString>;
// Qt Test stores column values as meta-types, so addColumn and QFETCH need this declaration for
// the optional.
Q_DECLARE_METATYPE(OptText)

class SiteUrlTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolution_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<OptText>("value");
        QTest::addColumn<OptText>("expected");
        const QString base = QStringLiteral("https://site.example/app/");
        const auto t = [](const char* s) { return OptText(QString::fromUtf8(s)); };
        QTest::newRow("absent") << base << OptText() << OptText();
        QTest::newRow("empty") << base << t("") << OptText();
        QTest::newRow("https unchanged")
            << base << t("https://cdn.example/a.png") << t("https://cdn.example/a.png");
        QTest::newRow("http unchanged")
            << base << t("http://x.example/a b.png") << t("http://x.example/a b.png");
        QTest::newRow("data unchanged")
            << base << t("data:image/png;base64,AAAA") << t("data:image/png;base64,AAAA");
        QTest::newRow("other scheme unchanged") << base << t("ftp://x/y") << t("ftp://x/y");
        QTest::newRow("path") << base << t("uploads/a.png")
                              << t("https://site.example/app/uploads/a.png");
        QTest::newRow("leading slash same place")
            << base << t("/uploads/a.png") << t("https://site.example/app/uploads/a.png");
        // Standard URL resolution would read "//uploads" as a host name; here the slashes are
        // dropped and it stays a path.
        QTest::newRow("two slashes are a path")
            << base << t("//uploads/a.png") << t("https://site.example/app/uploads/a.png");
        QTest::newRow("query kept")
            << base << t("/img.php?id=4") << t("https://site.example/app/img.php?id=4");
        QTest::newRow("parent step") << base << t("../a.png") << t("https://site.example/a.png");
        // Without the final slash "app" is the last segment, and resolving a relative path
        // replaces it.
        QTest::newRow("base without final slash") << QStringLiteral("https://site.example/app")
                                                  << t("a.png") << t("https://site.example/a.png");
        // Once the slashes are gone the rest looks like a scheme, so the decision must rest on the
        // original text.
        QTest::newRow("slashes before a scheme keep it a path")
            << base << t("///javascript:alert(1)")
            << t("https://site.example/app/javascript:alert(1)");
        QTest::newRow("slash before data keeps it a path")
            << base << t("/data:text/html,<b>x</b>")
            << t("https://site.example/app/data:text/html,%3Cb%3Ex%3C/b%3E");
        QTest::newRow("colon in a later segment")
            << base << t("/files/a:b.png") << t("https://site.example/app/files/a:b.png");
        // A URL scheme has to begin with a letter.
        QTest::newRow("digit first is no scheme")
            << base << t("1x:y.png") << t("https://site.example/app/1x:y.png");
    }
    void resolution() {
        QFETCH(QString, base);
        QFETCH(OptText, value);
        QFETCH(OptText, expected);
        QCOMPARE(absolute_site_url_against(value, base), expected);
        AppConfig config;
        config.site_base_url = base;
        QCOMPARE(absolute_site_url(value, config), expected);
    }

    void default_configuration() {
        // The expected value is a plain concatenation, so it relies on site_base_url ending in a
        // slash.
        QCOMPARE(absolute_site_url(QStringLiteral("/a.png")),
                 OptText(CONFIG.site_base_url + QStringLiteral("a.png")));
    }
};

QTEST_APPLESS_MAIN(SiteUrlTest)
#include "test_site_url.moc"
