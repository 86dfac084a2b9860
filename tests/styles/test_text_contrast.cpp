// Text stands out from its ground at 4.5:1, large text (24 px, or 18.66 px
// bold) at 3:1: the pairs the style sheet and the painters use, and a few
// real widgets rendered and measured.

#include "app/pages/chat/message_composer.h"
#include "app/styles/channel_colours.h"
#include "app/styles/palette.h"
#include "app/styles/restyle.h"
#include "app/styles/theme.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/label.h"
#include "app/widgets/navigation/connection_status_card.h"
#include "support/contrast.h"
#include "support/page_look.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

namespace {

// The rule of 18.66 px is kept in whole numbers as three times the size against 56. 19 px at
// weight 700 gives 57 and counts as large, so 3:1 will do; 18 px at 700 gives 54 and needs 4.5:1.
// From 24 px on the weight no longer matters.
double needed(int pixels, int weight) {
    const bool large = pixels >= 24 || (pixels * 3 >= 56 && weight >= 700);
    return large ? 3.0 : 4.5;
}

// A widget in an opaque host, and the ground its text stands on.
struct Shown {
    QWidget* text = nullptr;
    const char* ground = SURFACE;
};

using Build = std::function<Shown(QVBoxLayout& column)>;

// Returns a recipe and not a widget, because the table below is filled before main() runs and a
// QWidget may only be made once the application exists. The two pointers are captured as they are,
// so they must outlive the table, as string literals and palette constants do.
Build role_label(const char* role, const char* ground = SURFACE) {
    return [role, ground](QVBoxLayout& column) {
        QLabel* l = label(QStringLiteral("متن نمونه برای سنجش"), QString::fromLatin1(role));
        column.addWidget(l);
        return Shown{l, ground};
    };
}

// One row per widget: the name of the test row and the recipe for it. A recipe puts its widget
// into the column it is given, which hands it to the host, and names the ground to measure
// against.
const std::pair<const char*, Build> WIDGETS[] = {
    {"danger label", role_label("danger")},
    {"success label", role_label("success")},
    {"muted label on the page", role_label("muted", BACKGROUND)},
    {"caption on the page", role_label("caption", BACKGROUND)},
    {"offline",
     [](QVBoxLayout& column) {
         QLabel* l = label(QStringLiteral("آفلاین"), QStringLiteral("muted"));
         l->setObjectName(QStringLiteral("onlineLabel"));
         restyle(l, "online", false);
         column.addWidget(l);
         return Shown{l, SURFACE};
     }},
    {"error banner",
     [](QVBoxLayout& column) {
         QLabel* l = label(QStringLiteral("اتصال برقرار نشد"), QStringLiteral("danger"));
         l->setProperty("banner", QStringLiteral("error"));
         column.addWidget(l);
         return Shown{l, DANGER_SOFT};
     }},
    {"note bar",
     [](QVBoxLayout& column) {
         auto* composer = new MessageComposer;
         // The composer goes in whole, but only the label found by name is measured, and against
         // the note's ground.
         composer->set_message_type(QStringLiteral("note"));
         column.addWidget(composer);
         return Shown{composer->findChild<QLabel*>("noteLabel"), NOTE_BACKGROUND};
     }},
    {"connected card",
     [](QVBoxLayout& column) {
         auto* card = new ConnectionStatusCard(true);
         column.addWidget(card);
         return Shown{card->findChild<QLabel*>("connectionStatus"), CONNECTED};
     }},
    {"lost connection card",
     [](QVBoxLayout& column) {
         auto* card = new ConnectionStatusCard(false);
         column.addWidget(card);
         return Shown{card->findChild<QLabel*>("connectionStatus"), DISCONNECTED};
     }},
    {"disabled field",
     [](QVBoxLayout& column) {
         auto* edit = new QLineEdit(QStringLiteral("nima@varzano.example"));
         edit->setEnabled(false);
         column.addWidget(edit);
         return Shown{edit, SURFACE_SUNKEN};
     }},
    {"composer hint",
     [](QVBoxLayout& column) {
         auto* composer = new MessageComposer;
         column.addWidget(composer);
         // The input is left empty, so the hint is the text that gets drawn.
         auto* edit = composer->findChild<QTextEdit*>("messageInput");
         // Without the caret, which is darker than any hint.
         edit->setFocusPolicy(Qt::NoFocus);
         return Shown{edit, SURFACE};
     }},
    {"field placeholder",
     [](QVBoxLayout& column) {
         auto* edit = new QLineEdit;
         edit->setPlaceholderText(QStringLiteral("جستجو در گفتگو"));
         // Without the caret, which is darker than any placeholder.
         edit->setFocusPolicy(Qt::NoFocus);
         column.addWidget(edit);
         return Shown{edit, SURFACE};
     }},
    {"field placeholder after a restyle",
     [](QVBoxLayout& column) {
         auto* edit = new QLineEdit;
         edit->setPlaceholderText(QStringLiteral("نام یا شماره"));
         edit->setFocusPolicy(Qt::NoFocus);
         column.addWidget(edit);
         // Polishes the field once before the property changes. Without this the restyle would be
         // the field's first styling, and the case would no longer cover a placeholder whose field
         // is styled twice.
         edit->ensurePolished();
         restyle(edit, "invalid", true);
         return Shown{edit, SURFACE};
     }},
    {"unread badge",
     [](QVBoxLayout& column) {
         auto* badge = new Badge(QStringLiteral("12"), QStringLiteral("red"));
         // Centred, the badge keeps its own size and is not stretched across the 420 px host.
         column.addWidget(badge, 0, Qt::AlignCenter);
         return Shown{badge, DANGER_TEXT};
     }},
};

} // namespace

class TextContrastTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, after QTEST_MAIN has made the application. The rendered widgets depend on this
    // look; the pairs only compare colour values.
    void initTestCase() { use_application_look(); }

    void pairs_data() {
        QTest::addColumn<QString>("ink");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("weight");
        const auto add = [](const QString& name, const char* ink, const char* ground, int pixels,
                            int weight) {
            // The tag is a temporary that lasts to the end of the statement, which is enough
            // because newRow() copies it.
            QTest::newRow(qPrintable(name))
                << QString::fromLatin1(ink) << QString::fromLatin1(ground) << pixels << weight;
        };
        // Size and weight only pick the limit. The largest text here is 18 px at 700, short of
        // large, so each of these pairs must reach 4.5:1.
        const struct {
            const char* name;
            const char* ink;
            const char* ground;
            int pixels;
            int weight;
        } pairs[] = {
            {"text", TEXT, SURFACE, 14, 400},
            {"text on the page", TEXT, BACKGROUND, 14, 400},
            {"muted", MUTED, SURFACE, 13, 400},
            {"muted on the page", MUTED, BACKGROUND, 13, 400},
            {"muted on a row's hover", MUTED, SURFACE_HOVER, 12, 400},
            {"muted on a date pill", MUTED, PILL, 12, 400},
            {"muted on a grey chip", MUTED, SURFACE_SUNKEN, 11, 700},
            {"brand", PRIMARY, SURFACE, 14, 600},
            {"brand on the page", PRIMARY, BACKGROUND, 14, 600},
            {"selected entry", PRIMARY, PRIMARY_SOFT, 14, 600},
            {"menu selection", PRIMARY, PRIMARY_TINT, 14, 400},
            {"on a primary fill", ON_PRIMARY, PRIMARY, 14, 600},
            {"secondary on a primary fill", ON_PRIMARY_SOFT, PRIMARY, 12, 400},
            {"on a danger fill", ON_PRIMARY, DANGER_TEXT, 14, 600},
            {"danger", DANGER_TEXT, SURFACE, 14, 600},
            {"danger outline", DANGER_TEXT, SURFACE, 14, 600},
            {"error banner", DANGER_TEXT, DANGER_SOFT, 14, 400},
            {"recording bar", DANGER_TEXT, DANGER_TINT, 14, 600},
            {"trend down", DANGER_TEXT, DANGER_PILL, 14, 650},
            {"countdown", DANGER_TEXT, SURFACE, 17, 650},
            {"success", SUCCESS_TEXT, SURFACE, 14, 600},
            {"trend up", SUCCESS_TEXT, SUCCESS_PILL, 14, 650},
            {"completed count", SUCCESS_TEXT, SURFACE, 18, 700},
            {"note header", WARNING_TEXT, NOTE_BACKGROUND, 14, 600},
            {"warning", WARNING_TEXT, SURFACE, 14, 600},
            {"connected card", ON_PRIMARY, CONNECTED, 14, 700},
            {"lost connection card", ON_PRIMARY, DISCONNECTED, 14, 700},
            {"offline, disabled entries", FAINT_TEXT, SURFACE, 13, 400},
            {"disabled field", FAINT_TEXT, SURFACE_SUNKEN, 14, 400},
            {"tool tip", ON_PRIMARY, TOOLTIP, 14, 400},
            {"search match", TEXT, SEARCH_MATCH, 14, 400},
            {"current search match", TEXT, SEARCH_CURRENT, 14, 400},
            {"tag VIP", AMBER_INK, AMBER_SOFT, 14, 400},
            {"tag Technical", BLUE_INK, BLUE_SOFT, 14, 400},
            {"tag Finance", GREEN_INK, GREEN_SOFT, 14, 400},
            {"tag Refund", PINK_INK, PINK_SOFT, 14, 400},
            {"tag New", VIOLET_INK, VIOLET_SOFT, 14, 400},
            {"tag default", GREY_INK, SURFACE_SUNKEN, 14, 400},
        };
        for (const auto& p : pairs) {
            add(QString::fromLatin1(p.name), p.ink, p.ground, p.pixels, p.weight);
        }
        // Badges and channels are read from their own tables, so one that is added there is tested
        // without a new line here.
        for (const BadgeLook& b : badge_looks()) {
            add(QStringLiteral("badge %1").arg(QString::fromLatin1(b.name)), b.ink, b.background,
                11, 700);
        }
        for (const QString& key : channel_colour_keys()) {
            const ChannelColours colours = channel_colours(key);
            add(QStringLiteral("channel %1").arg(key), colours.ink, colours.background, 10, 700);
        }
    }
    void pairs() {
        QFETCH(QString, ink);
        QFETCH(QString, ground);
        QFETCH(int, pixels);
        QFETCH(int, weight);
        const double ratio = contrast_ratio(QColor(ink), QColor(ground));
        // The message rounds to two places but the check does not: a ratio of 4.496 fails and is
        // reported as 4.50:1.
        QVERIFY2(
            ratio >= needed(pixels, weight),
            qPrintable(QStringLiteral("%1 on %2: %3:1").arg(ink, ground).arg(ratio, 0, 'f', 2)));
    }

    // The colour a widget's text ends up in, as drawn: the ink that stands
    // out most from the ground.
    void rendered_data() {
        // The rows carry an index because a column type must be known to Qt's meta-type system,
        // and Build is not registered there.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(WIDGETS)); ++i) {
            QTest::newRow(WIDGETS[i].first) << i;
        }
    }
    void rendered() {
        QFETCH(int, index);
        QWidget host;
        host.setObjectName(QStringLiteral("whiteSurface"));
        // Lets a bare QWidget paint the background the style sheet gives it.
        host.setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(&host);
        const Shown shown = WIDGETS[index].second(*column);
        // The height is asked for after the recipe has run, since the hint comes from what the
        // column now holds.
        host.resize(420, host.sizeHint().height());
        host.show();
        // Until the window is exposed the layout may not have placed the widget, and the rectangle
        // taken below would be wrong.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QWidget* text = shown.text;
        // Grabs through the host and cuts out the text widget's rectangle, so that a label which
        // paints no ground of its own is still seen on the one behind it.
        const QImage image = host.grab(QRect(text->mapTo(&host, QPoint()), text->size())).toImage();
        const double ratio = ink_contrast(image, QColor(shown.ground));
        // Antialiased edges are blends of ink and ground, so one pixel of full ink decides. The
        // limit is 4.5 whatever the size, stricter than needed() would be for large text.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(TextContrastTest)
#include "test_text_contrast.moc"
