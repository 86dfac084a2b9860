#include "app/utils/text_direction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

class TextDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contains_rtl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("latin") << QStringLiteral("Hello, world 123") << false;
        QTest::newRow("persian word") << QStringLiteral("سلام") << true;
        QTest::newRow("one persian word in latin") << QStringLiteral("Order سفارش shipped") << true;
        QTest::newRow("persian digits only") << QStringLiteral("Ticket ۱۲۳") << true;
        QTest::newRow("hebrew") << QStringLiteral("שלום") << true;
        QTest::newRow("presentation form A") << QStringLiteral("x\uFB1D") << true;
        QTest::newRow("below presentation form A") << QStringLiteral("x\uFB1C") << false;
        QTest::newRow("byte order mark only") << QStringLiteral("abc\uFEFF") << true;
        QTest::newRow("zero-width non-joiner only") << QStringLiteral("a\u200Cb") << false;
        QTest::newRow("after arabic extended") << QStringLiteral("\u0900") << false;
        QTest::newRow("before hebrew") << QStringLiteral("\u058F") << false;
    }
    void contains_rtl() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QCOMPARE(::contains_rtl(text), rtl);
    }

    void label_follows_its_text() {
        QLabel label;
        apply_text_direction(&label, QStringLiteral("سلام دنیا"));
        QCOMPARE(label.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(label.alignment(), Qt::AlignRight | Qt::AlignVCenter);
        apply_text_direction(&label, QStringLiteral("Hello"));
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        apply_text_direction(&label, QString());
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
    }

    void line_edit_gets_no_vertical_flag() {
        QLineEdit edit;
        apply_text_direction(&edit, QStringLiteral("متن"));
        QCOMPARE(edit.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(edit.alignment(), Qt::Alignment(Qt::AlignRight));
        apply_text_direction(&edit, QStringLiteral("text"));
        QCOMPARE(edit.alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    void editors_set_their_document_option() {
        QTextEdit rich;
        QPlainTextEdit plain;
        for (QWidget* w : {static_cast<QWidget*>(&rich), static_cast<QWidget*>(&plain)}) {
            apply_text_direction(w, QStringLiteral("پیام"));
        }
        for (QTextDocument* doc : {rich.document(), plain.document()}) {
            QCOMPARE(doc->defaultTextOption().textDirection(), Qt::RightToLeft);
            QCOMPARE(doc->defaultTextOption().alignment(), Qt::Alignment(Qt::AlignRight));
        }
        QCOMPARE(plain.layoutDirection(), Qt::RightToLeft);
        apply_text_direction(&plain, QStringLiteral("message"));
        QCOMPARE(plain.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
        QCOMPARE(plain.document()->defaultTextOption().alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    void other_widgets_change_only_direction() {
        QPushButton button(QStringLiteral("x"));
        const auto before = button.sizePolicy();
        apply_text_direction(&button, QStringLiteral("دکمه"));
        QCOMPARE(button.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(button.sizePolicy(), before);
        apply_text_direction(nullptr, QStringLiteral("x")); // no crash
    }
};

QTEST_MAIN(TextDirectionTest)
#include "test_text_direction.moc"
