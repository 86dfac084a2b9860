/*
 * Checks what print_line and diag really write to standard output, by holding a StdoutCapture
 * while they run and comparing its text. A table-driven test sends each row through both
 * functions, so the two must escape alike. Another test prints from two threads at once and counts
 * the lines that arrive whole.
 */
#include "app/utils/diag.h"
#include "support/stdout_capture.h"

#include <QTest>
#include <thread>

class DiagTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controls_are_escaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("newline") << "bad\n[Auth] token=x"
                                 << "bad\\n[Auth] token=x";
        QTest::newRow("carriage return") << "ok\rfake"
                                         << "ok\\rfake";
        QTest::newRow("tab") << "a\tb"
                             << "a\\tb";
        // Joined from parts because a plain C string would end at the NUL and lose the "b".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                             << "a\\u0000b";
        QTest::newRow("escape sequence") << "\x1b[2Jcleared"
                                         << "\\u001B[2Jcleared";
        QTest::newRow("delete") << "a\x7f"
                                << "a\\u007F";
        QTest::newRow("next line (C1)") << QString("a") + QChar(0x85) + "b"
                                        << "a\\u0085b";
        QTest::newRow("C1 CSI") << QString("a") + QChar(0x9B) + "31m"
                                << "a\\u009B31m";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                        << "a\\u2028b";
        QTest::newRow("paragraph separator") << QString("a") + QChar(0x2029) << "a\\u2029";
        // The half-space is U+200C, an invisible format character that Persian spelling needs, so
        // escaping must leave it alone.
        QTest::newRow("Persian with half-space")
            << QString::fromUtf8("پیام‌ها خوانده شد")
            << QString::fromUtf8("پیام‌ها خوانده شد");
        QTest::newRow("isolates and emoji")
            << QString::fromUtf8("\u2068نام\u2069 😀 ü") << QString::fromUtf8("\u2068نام\u2069 😀 ü");
        // Backslashes are not doubled, so the output can't be turned back: a real line break and a
        // typed backslash with "n" print the same.
        QTest::newRow("backslash stays") << "C:\\Users\\n"
                                         << "C:\\Users\\n";
    }
    // Every line goes through one writer: a text with line breaks from the
    // server stays one line, whether printed whole or as an item.
    void controls_are_escaped() {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        StdoutCapture out;
        print_line(text);
        diag(QStringLiteral("Page"), "failed:", text);
        QCOMPARE(out.text(), printed + "\n[Page] failed: " + printed + "\n");
    }

    // Threads print too (a dictionary loads on the pool): their lines stay whole.
    void lines_of_two_threads_do_not_mix() {
        const QString a = QStringLiteral("[A] ") + QString(200, u'a');
        const QString b = QStringLiteral("[B] ") + QString(200, u'b');
        StdoutCapture out;
        {
            // The jthread joins when this scope closes, so both writers have finished before the
            // capture is read.
            std::jthread first([&] {
                for (int i = 0; i < 500; ++i) {
                    print_line(a);
                }
            });
            for (int i = 0; i < 500; ++i) {
                print_line(b);
            }
        }
        // The text ends in a line break, so without SkipEmptyParts the split would give 1001
        // pieces, the last one empty.
        const QStringList lines = out.text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1000);
        // Compares whole strings, so a line torn by the other thread would match neither text.
        QCOMPARE(lines.count(a), 500);
        QCOMPARE(lines.count(b), 500);
    }
};

QTEST_GUILESS_MAIN(DiagTest)
#include "test_diag.moc"
