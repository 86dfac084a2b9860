// The kit's labels measure their text themselves; whatever they are set up
// with, their size hints must be the ones a QLabel set up the same way has.

#include "app/application/startup.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/plain_text_label.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <functional>

using Setup = std::function<void(QLabel&)>;
// Lets a Setup travel through QVariant, which the test's data columns and QFETCH use. The macro
// must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Setup)

namespace {

// Builds a set-up to be run later on any label. The text and value are copied into it, but the
// property name is kept as a bare pointer, so pass a string literal or something else that
// outlives the test rows.
Setup plain(const QString& text, const char* property = nullptr, const QString& value = {}) {
    return [=](QLabel& label) {
        label.setTextFormat(Qt::PlainText);
        label.setText(text);
        if (property != nullptr) {
            label.setProperty(property, value);
        }
        apply_text_direction(&label, text);
    };
}

// Joins two set-ups into one that runs them in order, so the second can override what the first
// did. Both are copied in.
Setup then(const Setup& first, const Setup& second) {
    return [=](QLabel& label) {
        first(label);
        second(label);
    };
}

// Qt does not match style sheet rules again when a dynamic property changes. Taking the style off
// and putting it back makes a new role take effect.
void repolish(QLabel& label) {
    label.style()->unpolish(&label);
    label.style()->polish(&label);
}

} // namespace

class PlainTextLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qApp->setStyleSheet(application_stylesheet(load_application_font(*qApp)));
    }

    // Each row has two set-ups. "before" is applied to a fresh pair of labels, which are measured,
    // and "after" is then applied to the same pair, which is measured again. A size kept from the
    // first round would show up as a difference in the second.
    void same_hints_as_qlabel_data() {
        QTest::addColumn<Setup>("before");
        QTest::addColumn<Setup>("after");
        // For rows about the first measure alone: the hints are compared twice with no change in
        // between.
        const Setup nothing = [](QLabel&) {};
        const auto row = [](const char* name, const Setup& before, const Setup& after) {
            QTest::newRow(name) << before << after;
        };
        const QString persian =
            QStringLiteral("سلام، سفارشم کی می‌رسد؟ Order #12");

        row("latin caption", plain("09:41", "role", "caption"), nothing);
        row("persian and latin, muted", plain(persian, "role", "muted"), nothing);
        row("no role", plain(QStringLiteral("Sara Karimi")), nothing);
        row("two lines", plain(QStringLiteral("first line\nسطر دوم"), "role", "body"), nothing);
        // Padding gives the badge a frame width, and with it QLabel's implicit indent.
        row("red badge, centred",
            then(plain(QStringLiteral("3"), "badge", "red"),
                 [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }),
            nothing);
        row("persian amber badge", plain(QStringLiteral("ویژه"), "badge", "amber"), nothing);
        row("local style sheet",
            then(plain(QStringLiteral("WEB")),
                 [](QLabel& l) {
                     l.setStyleSheet(
                         QStringLiteral("background: #EAF1FF; color: #0B5EF7; border-radius: 8px; "
                                        "font-weight: 700; font-size: 10px; padding: 4px 5px;"));
                 }),
            nothing);
        row("margin, indent, minimum width",
            then(plain(QStringLiteral("Sara"), "role", "cardTitle"),
                 [](QLabel& l) {
                     l.setMargin(3);
                     l.setIndent(7);
                     l.setMinimumWidth(140);
                 }),
            nothing);
        row("frame without indent",
            then(plain(persian),
                 [](QLabel& l) {
                     // No indent is set, so the frame's width makes QLabel add one of its own.
                     // With the text at the bottom right, it adds to both width and height.
                     l.setFrameShape(QFrame::Box);
                     l.setAlignment(Qt::AlignBottom | Qt::AlignRight);
                 }),
            nothing);

        // Changes after the first measure must be seen.
        row("new text, same alignment", plain(QStringLiteral("short"), "role", "muted"),
            [](QLabel& l) { l.setText(QStringLiteral("a much longer text")); });
        // plain() without a property leaves the role at "muted", so just the text and its
        // direction change.
        row("new text, other direction", plain(QStringLiteral("short"), "role", "muted"),
            plain(persian + persian));
        row("role changed and repolished", plain(QStringLiteral("Sara Karimi"), "role", "muted"),
            [](QLabel& l) {
                // Setting the property is not enough to change the font, hence the repolish after
                // it.
                l.setProperty("role", QStringLiteral("kpiValue"));
                repolish(l);
            });
        // The four sides differ: 5 + 9 adds 14 to the width and 1 + 2 adds 3 to the height, so
        // swapping the axes would be noticed.
        row("contents margins", plain(persian, "role", "caption"),
            [](QLabel& l) { l.setContentsMargins(5, 1, 9, 2); });
        row("alignment and minimum size", plain(QStringLiteral("Sara"), "role", "caption"),
            [](QLabel& l) {
                l.setAlignment(Qt::AlignTop | Qt::AlignLeft);
                l.setIndent(4);
                l.setMinimumSize(30, 40);
            });
        row("own font", plain(QStringLiteral("Sara"), "role", "caption"), [](QLabel& l) {
            QFont font = l.font();
            font.setPixelSize(31);
            l.setFont(font);
        });

        // Set-ups this label leaves to QLabel.
        row("word wrap", plain(persian + QStringLiteral(" ") + persian + persian),
            [](QLabel& l) { l.setWordWrap(true); });
        // First measured with its tags as plain letters, then as rich text, where the tags take no
        // room.
        row("rich text", plain(QStringLiteral("<b>bold</b> and more")),
            [](QLabel& l) { l.setTextFormat(Qt::RichText); });
        row("selectable", plain(persian),
            [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); });
        row("cleared", plain(persian), [](QLabel& l) { l.clear(); });
        // The picture replaces the text, so the hints must now follow its 23 by 17 pixels.
        row("picture", plain(persian), [](QLabel& l) {
            QPixmap picture(23, 17);
            picture.fill(Qt::red);
            l.setPixmap(picture);
        });
        // With a buddy set, QLabel reads & as a shortcut mark and no longer as a letter to
        // measure. The parent serves as buddy since both labels have it.
        row("buddy", plain(QStringLiteral("&Name wide text")),
            [](QLabel& l) { l.setBuddy(l.parentWidget()); });
    }
    void same_hints_as_qlabel() {
        QFETCH(Setup, before);
        QFETCH(Setup, after);
        // Both labels share this parent, so they inherit the same font and style. It is declared
        // first and so destroyed last, after the labels have left it.
        QWidget parent;
        PlainTextLabel measured(&parent);
        QLabel reference(&parent);
        // The cast gives both entries of the list the same pointer type.
        for (QLabel* label : {static_cast<QLabel*>(&measured), &reference}) {
            before(*label);
        }
        // This round is more than a check: it makes the label measure itself before the change.
        // Without it, the rows that alter a label could not reveal a stale size.
        QCOMPARE(measured.sizeHint(), reference.sizeHint());
        QCOMPARE(measured.minimumSizeHint(), reference.minimumSizeHint());
        for (QLabel* label : {static_cast<QLabel*>(&measured), &reference}) {
            after(*label);
        }
        // The minimum is asked for first this time, the other way round from above, so a change
        // must be noticed whichever hint is read first.
        QCOMPARE(measured.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(measured.sizeHint(), reference.sizeHint());
        // With word wrap the height depends on the width given, so it is compared at one fixed
        // width, 120, as well.
        if (measured.wordWrap()) {
            QCOMPARE(measured.heightForWidth(120), reference.heightForWidth(120));
        }
    }
};

QTEST_MAIN(PlainTextLabelTest)
#include "test_plain_text_label.moc"
