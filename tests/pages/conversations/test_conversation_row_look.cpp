// The painted inbox row against the same row built from the kit's widgets,
// laid out as the card is designed: each part must stand where the widget
// stands, and both are rendered side by side for the eye.

#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversation_row_content.h"
#include "app/pages/conversations/conversation_row_delegate.h"
#include "app/styles/palette.h"
#include "app/utils/label_calendar.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/clickable_frame.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/label.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using Part = ConversationRow::Part;

// Lets a whole row be a column of a data table. Qt Test stores column values as meta-types, so
// this must come before the first addColumn with the type.
Q_DECLARE_METATYPE(ConversationRowContent)

namespace {

constexpr int WIDTH = 900;

// The object name is what geometry_in looks a part up by, so it has to match the table of parts in
// the test.
QLabel* named_label(const QString& text, const QString& role, const char* name, QWidget* parent) {
    QLabel* l = label(text, role, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setToolTip(text);
    return l;
}

// The card as the kit's widgets make it, written as the pages write rows:
// the identity leads, the side column trails.
QWidget* widget_row(const ConversationRowContent& row, QWidget* parent) {
    // Of the 900 pixels the margins take 28 and the two gaps 24, so the centre gets 848 less the
    // identity and side columns, which are both fixed in width.
    auto* card = new ClickableFrame(parent);
    card->setProperty("card", true);
    card->setFixedSize(WIDTH, ConversationRow::ROW_HEIGHT);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);

    auto* identity = new QWidget(card);
    identity->setFixedSize(ConversationRow::IDENTITY_COLUMN_WIDTH,
                           ConversationRow::IDENTITY_COLUMN_HEIGHT);
    auto* stack = new QVBoxLayout(identity);
    stack->setContentsMargins(0, 1, 0, 1);
    stack->setSpacing(0);
    stack->addStretch();
    auto* avatar = new Avatar(row.avatar_name, 46, row.online, std::nullopt, identity);
    avatar->setObjectName("avatar");
    stack->addWidget(avatar, 0, Qt::AlignHCenter);
    stack->addSpacing(4);
    auto* channel = new ChannelBadge(row.channel, true, identity);
    channel->setObjectName("channel");
    stack->addWidget(channel, 0, Qt::AlignHCenter);
    stack->addStretch();
    layout->addWidget(identity);

    auto* centre = new QVBoxLayout;
    centre->setSpacing(5);
    auto* title = new QHBoxLayout;
    title->setSpacing(7);
    QLabel* name_label = named_label(row.title, "cardTitle", "name", card);
    align_text(name_label, Qt::AlignLeading);
    if (row.unread != 0) {
        name_label->setStyleSheet(QStringLiteral("font-weight: 800;"));
    }
    // The name as wide as its text, cut when the line is short; the dot beside it.
    name_label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The explicit minimum replaces the label's own minimum hint, so a long name can give way to
    // the dot and the phone.
    name_label->setMinimumWidth(1);
    title->addWidget(name_label);
    // An offline row gets an empty widget of the same size, so the spacing stays and the part
    // still has a rectangle to compare.
    QWidget* online =
        row.online ? static_cast<QWidget*>(new Dot(SUCCESS, 7, card)) : new QWidget(card);
    online->setFixedSize(7, 7);
    online->setObjectName("online");
    title->addWidget(online);
    title->addStretch();
    QLabel* phone = named_label(row.phone, "caption", "phone", card);
    phone->setFixedWidth(ConversationRow::PHONE_WIDTH);
    keep_left_to_right(phone, Qt::AlignTrailing);
    title->addWidget(phone);
    centre->addLayout(title);
    QLabel* preview = named_label(row.preview, "body", "preview", card);
    align_text(preview, Qt::AlignLeading);
    preview->setFixedHeight(24);
    // The ignored width keeps a long message from asking for more room than the centre has.
    preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    centre->addWidget(preview);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(8);
    auto* bot = new Badge(row.bot_text, row.bot_soft_blue ? "softBlue" : "amber", card);
    bot->setObjectName("bot");
    // Fixed widths here and for the captions below keep these columns in place whatever the texts
    // are.
    bot->setFixedWidth(ConversationRow::BOT_WIDTH);
    meta->addWidget(bot);
    for (const auto& [text, name, width] :
         {std::tuple{row.assignee, "assignee", ConversationRow::ASSIGNEE_WIDTH},
          std::tuple{row.inbox, "inbox", ConversationRow::INBOX_WIDTH}}) {
        QLabel* caption = named_label(text, "caption", name, card);
        caption->setFixedWidth(width);
        align_text(caption, Qt::AlignLeading);
        meta->addWidget(caption);
    }
    meta->addStretch();
    QLabel* priority = named_label(row.priority_text, "caption", "priority", card);
    priority->setFixedWidth(ConversationRow::PRIORITY_WIDTH);
    align_text(priority, Qt::AlignLeading);
    meta->addWidget(priority);
    // Without a priority the dot is built but hidden. It then takes no room in the layout, and
    // geometry_in reports an empty rectangle, which the painted row has to match.
    auto* dot = new Dot(row.priority_colour, 8, card);
    dot->setObjectName("priorityDot");
    dot->setVisible(row.priority_dot);
    meta->addWidget(dot);
    centre->addLayout(meta);
    layout->addLayout(centre, 1);

    auto* side_column = new QWidget(card);
    side_column->setFixedWidth(ConversationRow::SIDE_WIDTH);
    auto* side = new QVBoxLayout(side_column);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(8);
    side->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    for (const auto& [text, name] : {std::pair{row.time, "time"}, std::pair{QString(), ""}}) {
        if (*name == '\0') {
            // The unread line keeps its height of 20 even without a badge. The badge alone carries
            // the object name, so at a count of 0 the lookup finds nothing and an empty rectangle
            // is expected.
            auto* host = new QWidget(side_column);
            host->setFixedHeight(20);
            auto* host_row = new QHBoxLayout(host);
            host_row->setContentsMargins(0, 0, 0, 0);
            host_row->addStretch();
            if (row.unread != 0) {
                auto* unread = new Badge(row.unread, "red", host);
                unread->setObjectName("unread");
                host_row->addWidget(unread);
            }
            side->addWidget(host);
            continue;
        }
        QLabel* l = named_label(text, "caption", name, side_column);
        keep_left_to_right(l, Qt::AlignTrailing);
        side->addWidget(l);
    }
    side->addStretch();
    QLabel* reference = named_label(row.reference, "caption", "reference", side_column);
    keep_left_to_right(reference, Qt::AlignTrailing);
    side->addWidget(reference);
    layout->addWidget(side_column);
    return card;
}

// Fills the optional parts, with a count of two digits. The time label is given ready made, so no
// current time is passed, and the ticket_id is used instead of a reference built from id 24.
ConversationRowContent persian_row() {
    return read_conversation_row(QJsonObject{{"id", 24},
                                             {"ticket_id", "#C-10248"},
                                             {"channel", "whatsapp"},
                                             {"visitor_name", "سارا کریمی"},
                                             {"visitor_online", true},
                                             {"visitor_phone", "+98 912 345 6789"},
                                             {"last_body", "سلام، مشکل پرداخت دارم"},
                                             {"bot_active", 2},
                                             {"assigned_name", "Sara Ahmadi"},
                                             {"inbox_title", "Support FA"},
                                             {"priority", "High"},
                                             {"time_label", "09:28"},
                                             {"unread", 12}},
                                 QString());
}

// The opposite case: phone, assignee, inbox and unread count are missing, so their fallbacks are
// laid out. Six times 21 characters make a name of 126, too long for its line. The message is from
// the day before the given now.
ConversationRowContent english_row() {
    return read_conversation_row(
        QJsonObject{{"id", 57},
                    {"channel", "telegram"},
                    {"visitor_name", QString("Alexandra Montgomery-").repeated(6)},
                    {"last_body", "Can I change the delivery address?"},
                    {"bot_active", 1},
                    {"priority", "none"},
                    {"last_message_at", "2025-05-14 18:20:00"}},
        QStringLiteral("2025-05-15 09:30:00"));
}

ConversationRow::Fonts row_fonts() {
    // The font every widget gets from the style sheet's base rule.
    QWidget probe;
    // A style sheet's font reaches a widget when it is polished, which otherwise waits until it is
    // shown. The application look must be set earlier, or the widths are measured in another font.
    probe.ensurePolished();
    return ConversationRow::Fonts::from(probe.font());
}

// Rectangle of a named part in the card's own coordinates, however deeply it is nested, as the
// painted layout gives them too. An absent part and a hidden one both give an empty rectangle.
QRect geometry_in(QWidget* card, const char* name) {
    auto* part = card->findChild<QWidget*>(QString::fromLatin1(name));
    if (part == nullptr || part->isHidden()) {
        return QRect();
    }
    return QRect(part->mapTo(card, QPoint(0, 0)), part->size());
}

} // namespace

// Compares the painted row with the widget row by geometry, then checks the list's repaint on a
// calendar change and saves a picture of both kinds of row. Painted rectangles come straight from
// ConversationRow::layout, while the widgets have settled positions only once their window is
// shown.
class ConversationRowLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    void parts_stand_where_the_widgets_do_data() {
        QTest::addColumn<ConversationRowContent>("row");
        QTest::newRow("persian, online, unread, high") << persian_row();
        QTest::newRow("english, offline, long name, no priority") << english_row();
    }
    void parts_stand_where_the_widgets_do() {
        QFETCH(ConversationRowContent, row);
        QWidget host;
        QWidget* card = widget_row(row, &host);
        host.resize(WIDTH, ConversationRow::ROW_HEIGHT);
        // The card is built before this, so its children become visible together with the window.
        // Positions are read only after exposure, when the layouts have been applied.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const ConversationRow::Geometry painted = ConversationRow::layout(row, WIDTH, row_fonts());
        const std::pair<const char*, Part> parts[] = {
            {"avatar", Part::Avatar},
            {"channel", Part::Channel},
            {"name", Part::Name},
            {"online", Part::Online},
            {"phone", Part::Phone},
            {"preview", Part::Preview},
            {"bot", Part::Bot},
            {"assignee", Part::Assignee},
            {"inbox", Part::Inbox},
            {"priority", Part::Priority},
            {"priorityDot", Part::PriorityDot},
            {"time", Part::Time},
            {"unread", Part::Unread},
            {"reference", Part::Reference},
        };
        // Differences are gathered instead of stopping at the first, so one run lists each
        // misplaced part with both rectangles. The match is exact, without a pixel of tolerance.
        QStringList wrong;
        for (const auto& [name, part] : parts) {
            const QRect want = geometry_in(card, name);
            const QRect got = ConversationRow::part_rect(painted, part);
            if (want != got) {
                wrong << QStringLiteral("%1: painted %2,%3 %4x%5, widget %6,%7 %8x%9")
                             .arg(name)
                             .arg(got.x())
                             .arg(got.y())
                             .arg(got.width())
                             .arg(got.height())
                             .arg(want.x())
                             .arg(want.y())
                             .arg(want.width())
                             .arg(want.height());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // The presence dot belongs to the name: beside a short one, and beside
    // the cut end of one too long for the line.
    void online_dot_stands_beside_the_name() {
        const ConversationRow::Fonts fonts = row_fonts();
        for (const ConversationRowContent& row : {persian_row(), english_row()}) {
            const ConversationRow::Geometry g = ConversationRow::layout(row, WIDTH, fonts);
            // QRect::right() is the last pixel inside, hence the 1; the 7 is the spacing of the
            // title line. The row runs right to left, so the dot is left of the name: a dot from
            // 100 to 106 puts the name at 114.
            QCOMPARE(g.online.right() + 1 + 7, g.name.left());
            QVERIFY(g.online.left() > g.phone.right());
        }
        const ConversationRow::Geometry short_name =
            ConversationRow::layout(persian_row(), WIDTH, fonts);
        // The checks above would also hold for a name stretched across the line; this bound shows
        // that a short name stays narrow.
        QVERIFY2(short_name.name.width() < 120,
                 qPrintable(QString::number(short_name.name.width())));
    }

    // A calendar change repaints the listed rows: the time reads "دیروز" as
    // a row painted with that word does.
    void rows_repaint_in_the_chosen_calendar() {
        ConversationListModel model(conversation_row_presenter());
        ConversationListView view;
        view.setModel(&model);
        view.resize(WIDTH + 2 * ConversationRowDelegate::LIST_MARGIN_X, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.apply(QJsonArray{QJsonObject{{"id", 7},
                                           {"visitor_name", QStringLiteral("سارا محمدی")},
                                           {"last_body", QStringLiteral("سلام")},
                                           {"last_message_at", "2026-12-31 22:10:00"}}},
                    QStringLiteral("2027-01-01 08:00:00"));
        QCOMPARE(model.content(0).time, shown("Yesterday"));
        const QRect card = ConversationRowDelegate::card_rect(view.visualRect(model.index(0)), 0);
        // The layout is relative to the card, so it is moved by the card's corner into the
        // viewport coordinates the grab needs.
        const QRect time = ConversationRow::part_rect(
                               ConversationRow::layout(model.content(0), card.width(),
                                                       ConversationRow::Fonts::from(view.font())),
                               Part::Time)
                               .translated(card.topLeft());
        // Renders the viewport afresh at each call, cut to the time's rectangle. The rectangle is
        // the one laid out before the switch, so both pictures cover the same area.
        const auto drawn = [&] { return view.viewport()->grab(time).toImage(); };
        const QImage gregorian = drawn();

        // The records are not applied again: the switch alone has to change the row's time and its
        // picture.
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(model.content(0).time, shown(QStringLiteral("دیروز")));
        ConversationRowContent expected = model.content(0);
        QPixmap alone(card.size());
        alone.fill(Qt::white);
        QPainter painter(&alone);
        ConversationRow::paint(painter, QRect(QPoint(), card.size()), expected,
                               ConversationRow::Fonts::from(view.font()), QPixmap(), {});
        painter.end();
        // The reference row was painted without view or delegate, with its corner at 0,0, so the
        // time's rectangle is moved back before it is cut out.
        const QImage persian = alone.copy(time.translated(-card.topLeft())).toImage();
        // The repaint may come through the event loop, so the comparison is retried until it holds
        // or times out. Both images get one pixel format, so that a difference in format alone
        // does not count.
        QTRY_COMPARE(drawn().convertToFormat(QImage::Format_RGB32),
                     persian.convertToFormat(QImage::Format_RGB32));
        // The two words must give different pictures, otherwise the match above would say nothing
        // about a repaint.
        QVERIFY(persian.convertToFormat(QImage::Format_RGB32) !=
                gregorian.convertToFormat(QImage::Format_RGB32));
        // The calendar is set outside the model, so it is put back for the tests that follow; the
        // way back must change the time as well.
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(model.content(0).time, shown("Yesterday"));
    }

    // Both cards one above the other, for the eye.
    void painted_row_beside_the_widget_row() {
        QWidget host;
        host.setObjectName("pageRoot");
        // Room for four cards with 10 pixels between them: with a row height H the tops are 10, H
        // + 20, 2H + 30 and 3H + 40. Widget cards take the first and third, painted ones the
        // second and fourth.
        host.resize(WIDTH + 20, 4 * (ConversationRow::ROW_HEIGHT + 10) + 10);
        const ConversationRow::Fonts fonts = row_fonts();
        int top = 10;
        for (const ConversationRowContent& row : {persian_row(), english_row()}) {
            widget_row(row, &host)->move(10, top);
            top += 2 * (ConversationRow::ROW_HEIGHT + 10);
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The painted rows are drawn onto the grabbed picture, not into the window, at the places
        // left free between the widget cards.
        QPixmap image = host.grab();
        QPainter painter(&image);
        top = 10 + ConversationRow::ROW_HEIGHT + 10;
        for (const ConversationRowContent& row : {persian_row(), english_row()}) {
            ConversationRow::paint(painter, QRect(10, top, WIDTH, ConversationRow::ROW_HEIGHT), row,
                                   fonts, QPixmap(), {});
            top += 2 * (ConversationRow::ROW_HEIGHT + 10);
        }
        painter.end();
        const QString path = screenshot_path(QStringLiteral("inbox/row_widgets_and_painted"));
        // Saving is all that is checked here; the two kinds of row are compared by whoever opens
        // the picture at the logged path.
        QVERIFY(image.save(path));
        qInfo("%s", qPrintable(path));
    }
};

QTEST_MAIN(ConversationRowLook)
#include "test_conversation_row_look.moc"
