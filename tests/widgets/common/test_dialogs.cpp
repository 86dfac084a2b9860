/*
 * Drives the message box and the file chooser that are opened over a parent window and checks what
 * they show and answer. Every test builds its own window, opens the dialog on it, and reaches the
 * dialog through its object name or the pointer the call returned. Buttons and slots then stand in
 * for the user. Showing, answering and removal are awaited with the QTRY macros, which keep the
 * event loop running, so the steps after an opening call depend on that call returning at once.
 */
#include "app/widgets/common/dialogs.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class DialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Server text in a box stays text: markup is shown, not applied.
    void message_box_shows_plain_text_right_to_left() {
        QWidget window;
        window.resize(600, 400);
        window.show();
        // The text holds both tags and an entity: the tags must come through letter for letter,
        // while &amp; must arrive as a single &.
        show_message_box(&window, QMessageBox::Warning, QStringLiteral("ورزانو"),
                         QStringLiteral("<b>boom</b> &amp; <a href='x'>link</a>"));
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("messageBox"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("ورزانو"));
        QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        QLabel* text = nullptr;
        // A QMessageBox can hold other labels, such as the one for its icon, so the text label is
        // picked by a word that survives whatever is done to the markup.
        for (QLabel* l : box->findChildren<QLabel*>()) {
            if (l->text().contains(QStringLiteral("boom"))) {
                text = l;
            }
        }
        QVERIFY(text);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), shown(QStringLiteral("<b>boom</b> & <a href='x'>link</a>")));
        // The window stays usable while the box is up: no nested loop holds us.
        box->button(QMessageBox::Ok)->click();
        // findChild also sees hidden children, so a null here means the box has left the window
        // and was not merely hidden.
        QTRY_VERIFY(!window.findChild<QMessageBox*>(QStringLiteral("messageBox")));
    }

    // Each text sits at the side its script starts from; a name's override
    // cannot turn what follows it around.
    void message_box_text_takes_its_direction_data() {
        // "text" goes in, "content" is what must be left of it, and "rtl" is the side it must sit
        // at.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("persian") << "ارتباط با سرور برقرار نشد."
                                 << "ارتباط با سرور برقرار نشد." << true;
        QTest::newRow("english") << "Invalid messages response."
                                 << "Invalid messages response." << false;
        // U+202E is gone from the expected content, and the row stays right to left because the
        // sentence is Persian.
        QTest::newRow("override in a name") << "فایل invoice\u202Etxt.exe رد شد"
                                            << "فایل invoicetxt.exe رد شد" << true;
    }
    void message_box_text_takes_its_direction() {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QFETCH(bool, rtl);
        QWidget window;
        window.resize(600, 400);
        window.show();
        QMessageBox* box =
            show_message_box(&window, QMessageBox::Warning, QStringLiteral("ورزانو"), text);
        QTRY_VERIFY(box->isVisible());
        // This object name is the one Qt itself gives the text label inside QMessageBox, not one
        // set by the kit.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->text(), shown(content));
        QCOMPARE(label->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The mask leaves out the vertical bits. AlignAbsolute has to be there because Qt
        // otherwise swaps left and right in a right-to-left widget.
        QCOMPARE(label->alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignAbsolute),
                 (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        if (rtl) {
            save_screenshot(*box, QStringLiteral("kit/message_box"));
        }
        box->close();
    }

    // A failure that repeats while its box is open raises that box rather
    // than stacking another; a different text, or the same one after the
    // box was closed, gets a box of its own.
    void a_repeated_box_is_shown_once() {
        QWidget window;
        window.resize(600, 400);
        window.show();
        const QString title = QStringLiteral("ورزانو");
        const QString failed = QStringLiteral("ارتباط با سرور برقرار نشد.");
        QMessageBox* first = show_message_box(&window, QMessageBox::Warning, title, failed);
        QTRY_VERIFY(first->isVisible());
        // The same pointer must come back, not just a box that looks alike.
        QCOMPARE(show_message_box(&window, QMessageBox::Warning, title, failed), first);
        QMessageBox* other = show_message_box(&window, QMessageBox::Warning, title,
                                              QStringLiteral("Invalid messages response."));
        QVERIFY(other != first);
        // Three calls so far, two of them with the same text, make two boxes.
        QCOMPARE(window.findChildren<QMessageBox*>(QStringLiteral("messageBox")).size(), 2);
        first->button(QMessageBox::Ok)->click();
        other->button(QMessageBox::Ok)->click();
        // Both boxes must be gone before the text is shown again, or the count of 1 below would
        // include an old one. The pointers first and other must not be used after this.
        QTRY_VERIFY(!window.findChild<QMessageBox*>(QStringLiteral("messageBox")));
        QMessageBox* again = show_message_box(&window, QMessageBox::Warning, title, failed);
        QTRY_VERIFY(again->isVisible());
        QCOMPARE(window.findChildren<QMessageBox*>(QStringLiteral("messageBox")).size(), 1);
        again->close();
    }

    void file_chooser_answers_with_the_chosen_path_or_nothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(path);
        // The chooser is in ExistingFile mode, so the path must name a real file before it can be
        // accepted.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();

        QWidget window;
        window.show();
        QStringList chosen;
        // Both choosers append to the same list through this reference, so chosen must outlive
        // them, and an unwanted second answer would show up as an extra entry.
        auto on_chosen = [&](const QString& p) { chosen << p; };

        choose_file_to_open(&window, QStringLiteral("انتخاب فایل"), QStringLiteral("All files (*)"),
                            on_chosen);
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("fileChooser"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("انتخاب فایل"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_COMPARE(chosen, QStringList{path});
        // The first chooser must be gone before the second opens, or the lookup by name below
        // could find the old one.
        QTRY_VERIFY(!window.findChild<QFileDialog*>(QStringLiteral("fileChooser")));

        choose_file_to_open(&window, QStringLiteral("انتخاب فایل"), QString(), on_chosen);
        dialog = window.findChild<QFileDialog*>(QStringLiteral("fileChooser"));
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!window.findChild<QFileDialog*>(QStringLiteral("fileChooser")));
        // Still one entry: rejecting calls nothing back. Even an empty path would have made the
        // list longer.
        QCOMPARE(chosen, QStringList{path});
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
