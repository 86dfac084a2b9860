#include "app/application/startup.h"
#include "app/styles/theme.h"
#include "support/stdout_capture.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void font_outcomes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("committed font") << "real"
                                        << "Application font loaded: " << false;
        QTest::newRow("missing file") << "missing"
                                      << "Font file was not found: " << true;
        QTest::newRow("not a font") << "garbage"
                                    << "Qt could not load the font: " << true;
    }
    void font_outcomes() {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(bool, fallback);
        QTemporaryDir dir;
        QString path = application_font_path();
        if (kind == "missing") {
            path = dir.filePath("absent.ttf");
        } else if (kind == "garbage") {
            path = dir.filePath("garbage.ttf");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not a font file");
        }
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        StdoutCapture out;
        const QString family = load_application_font_from(*app, path);
        const QString printed = out.text();
        QVERIFY2(printed.startsWith(line), qPrintable(printed));
        if (fallback) {
            QCOMPARE(family, QString("Tahoma"));
            QVERIFY(printed.contains(path));
        } else {
            QCOMPARE(family, QString("Vazirmatn"));
            QCOMPARE(printed.trimmed(), QString("Application font loaded: Vazirmatn"));
        }
        QCOMPARE(QApplication::font().family(), family);
        QCOMPARE(QApplication::font().pointSize(), 10);
    }

    void stylesheet_names_the_loaded_family_everywhere() {
        const QString sheet = application_stylesheet("Tahoma");
        QVERIFY(!sheet.contains(QString::fromLatin1(FONT_TOKEN)));
        QVERIFY(sheet.contains("Tahoma"));
        QCOMPARE(APP_QSS.count(QString::fromLatin1(FONT_TOKEN)),
                 sheet.count("Tahoma") - QString(APP_QSS).count("Tahoma"));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
