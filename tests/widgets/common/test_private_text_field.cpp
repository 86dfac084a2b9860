#include "app/widgets/common/private_text_field.h"
#include "support/accessibility_events.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTest>

namespace {

// Every text the accessibility layer is handed, as a screen reader's bridge
// would get it.
QStringList heard;

void capture(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted:
        heard << QStringLiteral("+") +
                     static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        heard << QStringLiteral("-") +
                     static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        heard << QStringLiteral("-") + update->textRemoved() + QStringLiteral("+") +
                     update->textInserted();
        break;
    }
    default:
        break;
    }
}

// The events Qt's line edit posts for a typed, a removed and a replaced text.
void post_edits(QLineEdit& edit) {
    QAccessibleTextInsertEvent typed(&edit, 0, QStringLiteral("dev"));
    QAccessible::updateAccessibility(&typed);
    QAccessibleTextRemoveEvent removed(&edit, 2, QStringLiteral("v"));
    QAccessible::updateAccessibility(&removed);
    QAccessibleTextUpdateEvent replaced(&edit, 0, QStringLiteral("de"), QStringLiteral("x"));
    QAccessible::updateAccessibility(&replaced);
}

} // namespace

class PrivateTextFieldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt hands out events only while a screen reader's bridge is on: the
    // desktop's, over the test run's accessibility bus.
    void initTestCase() {
        if (!accessibility_bridge_on()) {
            QSKIP("needs the X display and accessibility bus of scripts/test.sh");
        }
    }

    void init() {
        heard.clear();
        QAccessible::installUpdateHandler(capture);
    }
    void cleanup() { QAccessible::installUpdateHandler(nullptr); }

    void events_carry_the_mask_not_the_characters_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        const QString dot(
            QChar(QLineEdit().style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter)));
        QTest::newRow("password") << int(QLineEdit::Password)
                                  << QStringList{"+" + dot.repeated(3), "-" + dot,
                                                 "-" + dot.repeated(2) + "+" + dot};
        QTest::newRow("no echo") << int(QLineEdit::NoEcho) << QStringList{"+", "-", "-+"};
        // Shown on the operator's request: read as shown.
        QTest::newRow("revealed") << int(QLineEdit::Normal) << QStringList{"+dev", "-v", "-de+x"};
    }
    void events_carry_the_mask_not_the_characters() {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        QLineEdit edit;
        edit.setEchoMode(QLineEdit::EchoMode(mode));
        keep_text_private(&edit);
        post_edits(edit);
        QCOMPARE(heard, expected);
    }

    void typing_gives_no_characters_away() {
        QLineEdit edit;
        edit.setEchoMode(QLineEdit::Password);
        keep_text_private(&edit);
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("varzano-dev"));
        QCOMPARE(heard.size(), 11);
        for (const QString& text : std::as_const(heard)) {
            QVERIFY2(!text.contains(u'v') && !text.contains(u'a'), qPrintable(text));
        }
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(field->state().passwordEdit);
        QVERIFY(!field->text(QAccessible::Value).contains(u'v'));
        QAccessibleTextInterface* text = field->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, 11), QString());
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), QString());
    }

    void other_fields_and_handlers_are_left_alone() {
        QLineEdit plain;
        {
            QLineEdit secret;
            secret.setEchoMode(QLineEdit::Password);
            keep_text_private(&secret);
            QAccessibleTextInsertEvent typed(&plain, 0, QStringLiteral("hi"));
            QAccessible::updateAccessibility(&typed);
            QCOMPARE(heard, QStringList{"+hi"});
        }
        // With the last private field gone the handler before it is back.
        QVERIFY(QAccessible::installUpdateHandler(capture) == capture);
    }
};

int main(int argc, char** argv) {
    PrivateTextFieldTest test;
    return run_with_accessibility_bridge(test, argc, argv);
}
#include "test_private_text_field.moc"
