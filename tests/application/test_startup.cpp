/*
 * Tests the steps of starting the application: loading its font, installing Qt's translations,
 * choosing the platform theme for file dialogs and reading the configuration. Most of what these
 * steps change belongs to the whole process: the application's font and style sheet, environment
 * variables, the current folder and CONFIG. The tests therefore put style sheets, variables,
 * folder and configuration back, while the font and translations they set remain for the tests
 * after them. Where a step reports on standard output, a StdoutCapture is set up before the call
 * and the printed text is compared.
 */
#include "app/application/startup.h"
#include "app/config.h"
#include "app/styles/theme.h"
#include "support/screenshots.h"
#include "support/stdout_capture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the kind of font file, how the printed line must begin, and whether the
    // fallback family is expected.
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
        // The "real" row uses this path as it is; the other two replace it with one in the
        // temporary folder.
        QString path = application_font_path();
        if (kind == "missing") {
            // Nothing is created at this path, so the loader meets a file that does not exist.
            path = dir.filePath("absent.ttf");
        } else if (kind == "garbage") {
            path = dir.filePath("garbage.ttf");
            // Closed at the end of this block, which writes the text to disk before the loader
            // opens the path.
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
            // The message has to name the file that failed, not just the kind of failure.
            QVERIFY(printed.contains(path));
        } else {
            QCOMPARE(family, QString("Vazirmatn"));
            // The whole output is compared, so a line about a missing weight would fail here too:
            // the committed font must have its weight files beside it.
            QCOMPARE(printed.trimmed(), QString("Application font loaded: Vazirmatn"));
        }
        // family() gives the name that was asked for, not the face that was found, so the fallback
        // rows pass on a machine without Tahoma.
        QCOMPARE(QApplication::font().family(), family);
        QCOMPARE(QApplication::font().pointSize(), 10);
    }

    // A folder with the regular file alone still gives the family; each
    // missing weight is named once.
    void missing_weights_are_reported() {
        // The font database keeps the file it was given: the folder lives as
        // long as the test.
        QTemporaryDir& dir = kept_folder_;
        const QString regular = dir.filePath("Vazirmatn-Regular.ttf");
        QVERIFY(QFile::copy(application_font_path(), regular));
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        StdoutCapture out;
        QCOMPARE(load_application_font_from(*app, regular), QString("Vazirmatn"));
        const QString printed = out.text();
        // The full path is part of the text counted, so the loader must look for the weights in
        // the folder of the regular file it was given.
        for (const char* name : APPLICATION_FONT_WEIGHT_FILES) {
            QCOMPARE(printed.count("Font weight file was not found: " + dir.filePath(name)), 1);
        }
        // The loaded line comes last, after those for the missing weights, and still names the
        // family.
        QVERIFY(printed.trimmed().endsWith("Application font loaded: Vazirmatn"));
    }

    // Every weight the style sheet names is drawn from a face of its own.
    void style_sheet_weights_differ() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        const QString family = load_application_font(*app);
        app->setStyleSheet(application_stylesheet(family));
        // The style name each weight must resolve to. 650 has a face of its own between SemiBold
        // and Bold, so it may not fall back to either.
        const QList<QPair<int, QString>> weights{{400, "Regular"},  {500, "Medium"},
                                                 {600, "SemiBold"}, {650, "SemiBold 650"},
                                                 {700, "Bold"},     {800, "ExtraBold"}};
        QWidget sheet;
        sheet.setObjectName("pageRoot");
        auto* column = new QVBoxLayout(&sheet);
        QList<QLabel*> labels;
        for (const auto& [weight, style] : weights) {
            auto* label =
                new QLabel(QString::number(weight) + "  ورزانو — پیام‌ها Sign in");
            // Sets size and weight only; the family has to come from the application.
            label->setStyleSheet(QString("font-size: 30px; font-weight: %1;").arg(weight));
            column->addWidget(label);
            labels << label;
        }
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QList<QImage> drawn;
        for (int i = 0; i < labels.size(); ++i) {
            // QFontInfo describes the face actually matched, where QFont would only repeat the
            // request. A weight without its own face shows up here under another style name.
            const QFontInfo info(labels[i]->font());
            QCOMPARE(info.family(), family);
            QCOMPARE(info.styleName(), weights[i].second);
            // The digits differ; compare the words only.
            drawn << labels[i]->grab().toImage().copy(
                QRect(90, 0, labels[i]->width() - 90, labels[i]->height()));
        }
        // Compares each pair once: six weights make 15 comparisons. This catches faces that have
        // different names but draw the same.
        for (int i = 0; i < drawn.size(); ++i) {
            for (int j = i + 1; j < drawn.size(); ++j) {
                QVERIFY2(drawn[i] != drawn[j], qPrintable(QString("%1 and %2 look the same")
                                                              .arg(weights[i].first)
                                                              .arg(weights[j].first)));
            }
        }
        // Saved while the application's sheet is still set, so the picture shows what was
        // compared.
        QVERIFY(!save_screenshot(sheet, "font_weights").isEmpty());
        app->setStyleSheet(QString());
    }

    // Without the catalogue Qt speaks English and nothing is printed; with it
    // the standard buttons read Persian; the application reads right to left
    // either way.
    void qt_translations() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // Makes a new box for each call, because the button's text is translated when the button
        // is made.
        const auto ok_text = [] {
            QMessageBox box;
            return box.addButton(QMessageBox::Ok)->text();
        };
        // Taken before a translation is installed, as the reference for both comparisons below; no
        // English wording is written into the test.
        const QString english = ok_text();
        QTemporaryDir empty;
        {
            StdoutCapture out;
            // A folder without the catalogue gives false and no output, and the button's text
            // stays as it was.
            QVERIFY(!install_qt_translations(*app, {empty.path()}));
            QCOMPARE(out.text(), QString());
        }
        QCOMPARE(ok_text(), english);

        // The build lays the catalogue beside the client, where a Windows install finds it.
        const QString shipped = qt_translation_folders().first();
        QVERIFY(QFileInfo::exists(shipped + "/" + QT_TRANSLATION_NAME + ".qm"));
        // The empty folder comes first on purpose: the search has to go on past a folder that
        // lacks the catalogue.
        QVERIFY(install_qt_translations(*app, {empty.path(), shipped}));
        const QString persian = ok_text();
        QVERIFY2(persian != english, qPrintable(persian));
        // Judged by the text's own letters, not by the layout: Persian script reads right to left,
        // a Latin "OK" does not.
        QVERIFY(persian.isRightToLeft());
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QMessageBox box;
        box.ensurePolished();
        QVERIFY(box.isRightToLeft());
    }

    // A .env two folders up, or the environment, that turns verification
    // off is said at start in one line; with verification on nothing is.
    // The desktop's file dialogs through its portal, unless the theme was chosen.
    void desktop_file_dialogs_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("chosen");
#ifdef Q_OS_LINUX
        QTest::newRow("unset") << QByteArray() << QByteArray("xdgdesktopportal");
#else
        QTest::newRow("unset") << QByteArray() << QByteArray();
#endif
        QTest::newRow("chosen already") << QByteArray("gtk3") << QByteArray("gtk3");
    }
    void desktop_file_dialogs() {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, chosen);
        const QByteArray was = qgetenv("QT_QPA_PLATFORMTHEME");
        // For the "unset" row this puts in an empty value, so on Linux an empty variable has to
        // count as no choice made.
        qputenv("QT_QPA_PLATFORMTHEME", given);
        prefer_desktop_file_dialogs();
        const QByteArray now = qgetenv("QT_QPA_PLATFORMTHEME");
        // A null value means the variable did not exist, so it is removed again; one that existed
        // but was empty is put back as empty. This comes before the comparison, which leaves the
        // function when it fails.
        if (was.isNull()) {
            qunsetenv("QT_QPA_PLATFORMTHEME");
        } else {
            qputenv("QT_QPA_PLATFORMTHEME", was);
        }
        QCOMPARE(now, chosen);
    }

    // from_file is true only where the .env is what turns verification off. In the third row the
    // file says 0 and the environment "yes": the environment wins, and the message may not name
    // the file.
    void unchecked_certificates_are_announced_data() {
        QTest::addColumn<QString>("dotenv");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("from_file");
        QTest::newRow("a .env two folders up") << "KESTROVA_DISABLE_TLS_VERIFY=true\n"
                                               << QString() << true;
        QTest::newRow("the environment") << QString() << "1" << false;
        QTest::newRow("the environment over a .env that leaves it on")
            << "KESTROVA_DISABLE_TLS_VERIFY=0\n"
            << "yes" << false;
        QTest::newRow("verification on") << "KESTROVA_DISABLE_TLS_VERIFY=0\n" << QString() << false;
    }
    void unchecked_certificates_are_announced() {
        QFETCH(QString, dotenv);
        QFETCH(QString, environment);
        QFETCH(bool, from_file);
        QTemporaryDir top;
        // The process starts in a/b while the .env lies in the top folder, so it is found only by
        // looking upwards through the parents.
        QVERIFY(QDir(top.path()).mkpath("a/b"));
        const QString env_file = top.filePath(".env");
        if (!dotenv.isEmpty()) {
            QFile file(env_file);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(dotenv.toUtf8());
        }
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(top.filePath("a/b")));
        // Removed outright, so a value from the shell that runs the tests cannot override the
        // row's .env.
        if (environment.isEmpty()) {
            qunsetenv("KESTROVA_DISABLE_TLS_VERIFY");
        } else {
            qputenv("KESTROVA_DISABLE_TLS_VERIFY", environment.toUtf8());
        }
        QString printed;
        bool verified = true;
        {
            StdoutCapture out;
            prepare_process();
            printed = out.text();
            // Read before the configuration is reset below; prepare_process() is what fills
            // CONFIG.
            verified = CONFIG.verify_tls;
        }
        // Everything is undone before the first comparison, since a failing one returns at once.
        // The current folder must also be left before the temporary folder is deleted, as Windows
        // does not remove a folder in use.
        qunsetenv("KESTROVA_DISABLE_TLS_VERIFY");
        install_config(AppConfig());
        QDir::setCurrent(was);

        // Each non-empty environment value in the rows turns verification off, so this is true for
        // the first three rows and false for "verification on".
        const bool off = !environment.isEmpty() || from_file;
        QCOMPARE(verified, !off);
        if (!off) {
            QCOMPARE(printed, QString());
            return;
        }
        QString expected = "[Config] TLS certificate verification is off "
                           "(KESTROVA_DISABLE_TLS_VERIFY";
        if (from_file) {
            // The canonical path has symbolic links resolved, as in a temporary folder reached
            // through one. It needs the file to exist, which holds while `top` lives.
            expected += " from " + QFileInfo(env_file).canonicalFilePath();
        }
        expected += "): server certificates are not checked.\n";
        QCOMPARE(printed, expected);
    }

    // The sheet is built for the family that was loaded: every kind of text
    // widget draws in it, none in the toolkit's default.
    void every_text_widget_draws_in_the_loaded_family() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        const QString family = load_application_font(*app);
        app->setStyleSheet(application_stylesheet(family));
        QWidget page;
        page.setObjectName("pageRoot");
        auto* column = new QVBoxLayout(&page);
        const QList<QWidget*> widgets{new QLabel("پیام‌ها"),
                                      new QPushButton("ورود"),
                                      new QLineEdit("ali@example.com"),
                                      new QTextEdit("متن"),
                                      new QToolButton,
                                      new QMenu};
        for (QWidget* widget : widgets) {
            // A menu is a window of its own and does not go into the layout. It still becomes a
            // child of the page, which deletes it; Qt::Popup is passed because setParent() would
            // otherwise clear the flags that make it a window.
            if (!qobject_cast<QMenu*>(widget)) {
                column->addWidget(widget);
            } else {
                widget->setParent(&page, Qt::Popup);
            }
        }
        page.show();
        for (QWidget* widget : widgets) {
            // Applies the style sheet's font even to a widget that has not been shown, as with the
            // menu, which page.show() leaves hidden.
            widget->ensurePolished();
            QCOMPARE(QFontInfo(widget->font()).family(), family);
        }
        app->setStyleSheet(QString());
    }

private:
    // A member, so it lasts until the test object is destroyed and not just until the test that
    // fills it returns.
    QTemporaryDir kept_folder_;
};

// Creates the QApplication that the tests fetch through QCoreApplication::instance().
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
