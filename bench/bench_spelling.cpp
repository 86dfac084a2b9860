// Typing in the composer with spelling on: the real ComposerTextEdit with
// the shared checker (the distribution's Persian and English dictionaries),
// shown offscreen with the application's look, holding a 2000-character
// draft of mixed Persian and English in one paragraph (the worst case: each
// key stroke checks the whole paragraph again). Each figure is one key
// stroke delivered plus the event-loop turns that lay out and repaint:
//   1. typing new Persian and English words in the middle of the draft
//      (every stroke makes a word the checker has not seen yet);
//   2. the same with the composer's checker taken away, for comparison;
// then the check of the whole draft alone: the first, with nothing cached
// (opening a conversation whose draft is that long), and again, cached.
// Usage: bench_spelling [strokes]

#include "app/pages/chat/composer_text_edit.h"
#include "app/spelling/shared_spell_checker.h"
#include "app/spelling/spell_checker.h"
#include "app/widgets/common/spelling_highlighter.h"
#include "bench_application.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int DRAFT_CHARACTERS = 2000;

const QStringList DRAFT_WORDS = {"سلام،",
                                 "مشتری",
                                 "گرامی",
                                 "سفارش",
                                 "شما",
                                 "با",
                                 "کد",
                                 "88421",
                                 "ثبت",
                                 "شد",
                                 "و",
                                 "می‌خواهم",
                                 "اطلاع",
                                 "بدهم",
                                 "که",
                                 "بازپرداخت",
                                 "کتاب‌ها",
                                 "انجام",
                                 "می‌شود.",
                                 "Your",
                                 "refund",
                                 "for",
                                 "order",
                                 "is",
                                 "approved",
                                 "and",
                                 "the",
                                 "courier",
                                 "will",
                                 "call",
                                 "you",
                                 "tomorrow.",
                                 "لطفاً",
                                 "پیگیری",
                                 "کنید",
                                 "سفارسش",
                                 "aproved",
                                 "https://shop.example/track",
                                 "/refund",
                                 "@sara",
                                 "😀",
                                 "ممنون",
                                 "thanks!"};

// New words typed into the draft, a stroke at a time.
const QStringList TYPED = {"پرداخت",   "delivery", "ارسال",   "address",  "هزینه",
                           "tracking", "تحویل",    "package", "پشتیبانی", "customer"};

QString draft() {
    QString text;
    for (int i = 0; text.size() < DRAFT_CHARACTERS; ++i) {
        text += DRAFT_WORDS[i % DRAFT_WORDS.size()] + QLatin1Char(' ');
    }
    text.truncate(DRAFT_CHARACTERS);
    return text;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double percentile(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * share))];
}

// What is typed: three words of TYPED a letter at a time, each followed by
// a space, then as many backspaces, so the draft stays about its size.
QStringList key_strokes(int count) {
    QStringList out;
    for (int word = 0; out.size() < count;) {
        qsizetype typed = 0;
        for (int i = 0; i < 3; ++i, ++word) {
            const QString& w = TYPED[word % TYPED.size()];
            for (const QChar c : w) {
                out << QString(c);
            }
            out << QStringLiteral(" ");
            typed += w.size() + 1;
        }
        for (qsizetype i = 0; i < typed; ++i) {
            out << QString();
        }
    }
    out.resize(count);
    return out;
}

// The time of each stroke typed into the middle of `edit`'s draft.
std::vector<double> type_into(QTextEdit& edit, int strokes) {
    edit.setPlainText(draft());
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(DRAFT_CHARACTERS / 2);
    edit.setTextCursor(cursor);
    settle();
    std::vector<double> ms;
    const QStringList plan = key_strokes(strokes);
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (plan[i].isEmpty()) {
            QTest::keyClick(&edit, Qt::Key_Backspace);
        } else {
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, plan[i], Qt::NoModifier);
        }
        settle();
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (i >= 20) { // the first strokes fill font and layout caches
            ms.push_back(elapsed);
        }
    }
    return ms;
}

void print(const char* what, const std::vector<double>& ms, double target) {
    std::fprintf(stderr, "%-44s median %6.3f ms  p90 %6.3f ms  max %6.3f ms", what,
                 percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 1.0));
    if (target > 0) {
        std::fprintf(stderr, "  (target <= %g ms)", target);
    }
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    QApplication& app = bench.app();
    const int strokes = argc > 1 ? std::max(100, atoi(argv[1])) : 600;

    SpellChecker* shared = nullptr;
    with_shared_spell_checker(&app, [&](SpellChecker& checker) { shared = &checker; });
    while (shared == nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!shared->has_dictionary(WordScript::Persian) ||
        !shared->has_dictionary(WordScript::Latin)) {
        std::fprintf(stderr, "the Persian and English dictionaries are needed (myspell-fa, "
                             "hunspell-en-us)\n");
        return 1;
    }

    std::fprintf(stderr, "draft of %d characters in one paragraph, %d key strokes\n",
                 DRAFT_CHARACTERS, strokes);
    {
        ComposerTextEdit composer;
        composer.resize(700, ComposerTextEdit::MAX_HEIGHT);
        composer.show();
        settle();
        print("key stroke, composer with spelling", type_into(composer, strokes), 2.0);
    }
    {
        ComposerTextEdit composer;
        composer.resize(700, ComposerTextEdit::MAX_HEIGHT);
        composer.document()->findChild<SpellingHighlighter*>()->set_checker(nullptr);
        composer.show();
        settle();
        print("key stroke, composer without spelling", type_into(composer, strokes), 0);
    }
    {
        QTextEdit field;
        field.setPlainText(draft());
        std::vector<double> ms;
        for (int run = 0; run < 10; ++run) {
            SpellChecker cold; // nothing cached
            SpellingHighlighter highlighter(field.document());
            const auto start = std::chrono::steady_clock::now();
            highlighter.set_checker(&cold);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        print("first check of the whole draft, cold cache", ms, 0);
        ms.clear();
        SpellingHighlighter highlighter(field.document());
        for (int run = 0; run < 50; ++run) {
            const auto start = std::chrono::steady_clock::now();
            highlighter.set_checker(shared);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        print("check of the whole draft, warm cache", ms, 0);
    }
    return 0;
}
