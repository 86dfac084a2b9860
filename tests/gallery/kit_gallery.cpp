// Renders the presentation kit offscreen into PNG files so that anyone can
// look at it: each panel once left-to-right and once right-to-left, in the
// right-to-left application.

#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/circular_progress.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/charts/waveform.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/clickable_frame.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/common/section_header.h"
#include "app/widgets/common/separator.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/common/stat_card.h"
#include "app/widgets/common/switch.h"
#include "app/widgets/common/tag_chip.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {

// Draws each panel function's widgets into a window of its own and writes that window as a PNG.
// The entry point first sets style, fonts and stylesheet, because widgets built later take their
// look from them, then hands a panel function, a direction and a width to save. The panel
// functions share no state: they append widgets to the layout they receive, and Qt's parent links
// delete them with the window. One picture that cannot be written does not stop the rest, but it
// turns the exit code to 1.
QWidget* row_of(std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The layout already sits on row, so addWidget makes row the parent of the widget. That is why
    // callers can pass bare new expressions without keeping the pointers.
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    // The stretch takes the spare width, so the widgets stay together at the leading edge instead
    // of spreading over the page.
    layout->addStretch();
    return row;
}

// Packs a generated picture into a data address, so the avatars need neither a file nor a network.
// The left 32 of 64 columns are darker than the rest, which makes scaling, clipping or mirroring
// visible in the result.
QString picture_address(QColor colour) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 64, colour.darker(140));
    // Painting has to end before the image is read for saving.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, which therefore holds the whole PNG once save
    // returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Fills the sheet with one cell for each key in GLYPHS, so a glyph added to that table appears
// here without a change, followed by rows of text buttons.
void buttons(QVBoxLayout* page) {
    page->addWidget(label(QStringLiteral("IconButton — every glyph / همه‌ی نمادها"),
                          QStringLiteral("sectionTitle")));
    auto* grid_host = new QWidget;
    auto* grid = new QGridLayout(grid_host);
    grid->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const QString& key : GLYPHS.keys()) {
        auto* cell = new QWidget;
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // The third argument is true for the close glyph alone; the other keys pass false.
        v->addWidget(new IconButton(key, key, key == QStringLiteral("close")), 0, Qt::AlignHCenter);
        v->addWidget(label(key, QStringLiteral("caption")), 0, Qt::AlignHCenter);
        // Nine cells fill a row: i = 8 lands in row 0, column 8, i = 9 starts row 1, and i = 20
        // lands in row 2, column 2.
        grid->addWidget(cell, i / 9, i % 9);
        ++i;
    }
    page->addWidget(grid_host);
    // This key is written by hand instead of being read from GLYPHS, and it comes with a longer
    // text than the keys above.
    page->addWidget(
        row_of({new IconButton(QStringLiteral("unknown"), QStringLiteral("fallback text"))}));

    page->addWidget(label(QStringLiteral("ActionButton variants / گونه‌های دکمه"),
                          QStringLiteral("sectionTitle")));
    // Persian and English captions stand side by side with the same icon and variant, so
    // differences that come from the script alone show up. The last two buttons name no variant
    // and get the default one.
    page->addWidget(
        row_of({new ActionButton(QStringLiteral("ارسال"), QStringLiteral("send"),
                                 QStringLiteral("primary")),
                new ActionButton(QStringLiteral("Send reply"), QStringLiteral("send"),
                                 QStringLiteral("primary")),
                new ActionButton(QStringLiteral("ویرایش"), QStringLiteral("edit")),
                new ActionButton(QStringLiteral("Refresh"), QStringLiteral("refresh"))}));
    // std::nullopt leaves the icon out, while the last button does pass an icon key, so both cases
    // can be compared in one row.
    page->addWidget(
        row_of({new ActionButton(QStringLiteral("بستن گفتگو"), QStringLiteral("close"),
                                 QStringLiteral("dangerOutline")),
                new ActionButton(QStringLiteral("Delete"), std::nullopt, QStringLiteral("danger")),
                new ActionButton(QStringLiteral("مشاهده‌ی همه"), std::nullopt,
                                 QStringLiteral("text")),
                new ActionButton(QStringLiteral("فیلتر"), QStringLiteral("filter"),
                                 QStringLiteral("chip")),
                new ActionButton(QStringLiteral("Unknown key"), QStringLiteral("nope"))}));
    // A directional-mark wrapped text, as some menus use.
    page->addWidget(row_of(
        {new ActionButton(QStringLiteral("\u202Bخروج از حساب\u202C"), QStringLiteral("logout"))}));
}

void labels(QVBoxLayout* page) {
    // A role is both the style given to the label and the caption printed beside it. Roles are
    // plain ASCII and go through fromLatin1; the samples hold Persian text and need fromUtf8, or
    // they would come out garbled.
    const std::pair<const char*, const char*> roles[] = {
        {"pageTitle", "گفتگوها"},
        {"loginTitle", "ورود به حساب"},
        {"sectionTitle", "پیام‌های اخیر"},
        {"cardTitle", "Response time"},
        {"body", "سلام، چطور می‌توانم کمک کنم؟"},
        {"muted", "آخرین بازدید ۲ ساعت پیش"},
        {"caption", "Last seen 2h ago"},
        {"brand", "Varzano"},
        {"danger", "خطا در اتصال"},
        {"success", "Online"},
        {"warning", "در انتظار پاسخ"},
        {"kpiValue", "1,284"},
        {"heroName", "مریم احمدی"},
    };
    for (const auto& [role, text] : roles) {
        page->addWidget(row_of({label(QString::fromLatin1(role), QStringLiteral("caption")),
                                label(QString::fromUtf8(text), QString::fromLatin1(role))},
                               16));
    }
    // The string holds character entities on purpose. Drawn as plain text they appear letter for
    // letter; a label that took them for rich text would show an ampersand and angle brackets
    // instead.
    page->addWidget(
        label(QStringLiteral(
                  "Mixed: Order #42 سفارش شما ارسال شد &amp; &lt;b&gt;tags&lt;/b&gt; stay text"),
              QStringLiteral("body")));
    auto* line = new QLineEdit(QStringLiteral("جستجو در گفتگوها"));
    auto* editor =
        new QPlainTextEdit(QStringLiteral("پیام خود را بنویسید…\nSecond line in English"));
    // Without a fixed height the editor would ask for much more room than its two lines need and
    // stretch the sheet.
    editor->setFixedHeight(80);
    // The direction is worked out once from the text passed in, so both fields must already hold
    // their text at this point.
    apply_text_direction(line, line->text());
    apply_text_direction(editor, editor->toPlainText());
    page->addWidget(line);
    page->addWidget(editor);
}

void chips(QVBoxLayout* page) {
    page->addWidget(label(QStringLiteral("Badge"), QStringLiteral("sectionTitle")));
    // A badge takes either a number or a text. The 12 names no colour and so shows the default.
    page->addWidget(row_of({new Badge(3, QStringLiteral("red")), new Badge(12),
                            new Badge(QStringLiteral("بسته"), QStringLiteral("gray")),
                            new Badge(QStringLiteral("باز"), QStringLiteral("green")),
                            new Badge(QStringLiteral("Pending"), QStringLiteral("amber")),
                            new Badge(QStringLiteral("اولویت بالا"), QStringLiteral("softBlue"))}));
    page->addWidget(label(QStringLiteral("TagChip"), QStringLiteral("sectionTitle")));
    // This chip is created as VIP and renamed afterwards. It shares a row with an untouched VIP
    // chip, so the picture tells whether a change of text also changes the chip's look.
    auto* translated = new TagChip(QStringLiteral("VIP"));
    translated->setText(QStringLiteral("ویژه"));
    page->addWidget(
        row_of({new TagChip(QStringLiteral("VIP")), new TagChip(QStringLiteral("Technical")),
                new TagChip(QStringLiteral("Finance")), new TagChip(QStringLiteral("Refund")),
                new TagChip(QStringLiteral("New")), new TagChip(QStringLiteral("مشتری قدیمی")),
                translated}));
    page->addWidget(
        label(QStringLiteral("ChannelBadge / compact"), QStringLiteral("sectionTitle")));
    // The same seven channels are drawn twice, first in full and then compact, so the two rows
    // line up for comparison. The last one has an empty channel name, to show what is drawn when
    // the channel is not known.
    for (const bool compact : {false, true}) {
        page->addWidget(row_of({new ChannelBadge(QStringLiteral("whatsapp"), compact),
                                new ChannelBadge(QStringLiteral("telegram"), compact),
                                new ChannelBadge(QStringLiteral("tgacc"), compact),
                                new ChannelBadge(QStringLiteral("web"), compact),
                                new ChannelBadge(QStringLiteral("email"), compact),
                                new ChannelBadge(QStringLiteral("instagram"), compact),
                                new ChannelBadge(QString(), compact)}));
    }
    page->addWidget(label(QStringLiteral("Dot"), QStringLiteral("sectionTitle")));
    // The first dot leaves its size to the default; the others ask for 10, 12 and 6.
    page->addWidget(row_of(
        {new Dot(QString::fromLatin1(SUCCESS)), new Dot(QString::fromLatin1(DANGER), 10),
         new Dot(QString::fromLatin1(PRIMARY), 12), new Dot(QString::fromLatin1(WARNING), 6)}));
}

void frames(QVBoxLayout* page) {
    auto* header = new PageHeader(QStringLiteral("گفتگو با مریم"),
                                  QStringLiteral("Website chat · آنلاین"), true);
    // Buttons join a header through its actions layout after construction, and the layout places
    // them in the header. The second header has neither subtitle nor actions and shows the bare
    // form.
    header->actions_layout()->addWidget(
        new IconButton(QStringLiteral("more"), QStringLiteral("More")));
    header->actions_layout()->addWidget(
        new ActionButton(QStringLiteral("اختصاص"), QStringLiteral("assign")));
    page->addWidget(header);
    page->addWidget(new PageHeader(QStringLiteral("Dashboard")));
    auto* bar = new LoadingBar;
    // Nothing in the gallery loads data, so the loading state is switched on by hand.
    bar->set_loading(true);
    page->addWidget(bar);
    page->addWidget(new SectionHeader(QStringLiteral("پیام‌های اخیر"),
                                      QStringLiteral("مشاهده‌ی همه")));
    page->addWidget(
        new SectionHeader(QStringLiteral("Recent conversations"), QStringLiteral("See all")));
    auto* stats = new QWidget;
    auto* stats_row = new QHBoxLayout(stats);
    stats_row->setContentsMargins(0, 0, 0, 0);
    // The three cards share the row without a stretch and so divide the full width. The first
    // value is a number; the other two arrive as finished text, one of them with Persian digits.
    stats_row->addWidget(new StatCard(QStringLiteral("گفتگوهای باز"), 128));
    stats_row->addWidget(new StatCard(QStringLiteral("Avg. response"), QStringLiteral("2m 14s")));
    stats_row->addWidget(new StatCard(QStringLiteral("رضایت"), QStringLiteral("۹۱٪")));
    page->addWidget(stats);
    auto* card = new Card;
    card->content_layout()->addWidget(
        label(QStringLiteral("کارت ساده"), QStringLiteral("cardTitle")));
    card->content_layout()->addWidget(
        label(QStringLiteral("A card holds any content; متن فارسی و English کنار هم."),
              QStringLiteral("body"), nullptr, true));
    card->content_layout()->addWidget(new Separator);
    card->content_layout()->addWidget(
        label(QStringLiteral("Caption under a separator"), QStringLiteral("caption")));
    page->addWidget(card);
    auto* row = new ClickableFrame;
    // The property is set before the frame is first shown, so stylesheet rules that select on it
    // apply when the frame is polished. Setting it later would need the style to be applied again.
    row->setProperty("card", true);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->addWidget(new Avatar(QStringLiteral("Sara Karimi"), 46, true));
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(QStringLiteral("سارا کریمی"), QStringLiteral("cardTitle")));
    texts->addWidget(label(QStringLiteral("سلام، سفارشم کی می‌رسد؟"),
                           QStringLiteral("muted")));
    // The stretch factor gives the texts the spare width, which pushes the channel and count
    // badges to the far end of the row.
    row_layout->addLayout(texts, 1);
    row_layout->addWidget(new ChannelBadge(QStringLiteral("whatsapp"), true));
    row_layout->addWidget(new Badge(2, QStringLiteral("red")));
    page->addWidget(row);
}

void settings(QVBoxLayout* page) {
    auto* card = new Card(0, 0);
    // The options are designated initialisers, so they have to be written in the order in which
    // the struct declares them. Those left out keep their defaults.
    card->content_layout()->addWidget(new SettingsRow(
        QStringLiteral("وضعیت آنلاین"),
        {.description = QStringLiteral("دریافت گفتگوهای جدید"), .toggle = true, .rtl = true}));
    card->content_layout()->addWidget(new Separator);
    // An e-mail address reads left to right even inside a right-to-left row, so the value gets a
    // direction of its own.
    card->content_layout()->addWidget(new SettingsRow(
        QStringLiteral("ایمیل"),
        {.value = QStringLiteral("agent@example.com"), .rtl = true, .value_ltr = true}));
    card->content_layout()->addWidget(new Separator);
    card->content_layout()->addWidget(new SettingsRow(
        QStringLiteral("زبان"), {.value = QStringLiteral("فارسی"), .chevron = true, .rtl = true}));
    card->content_layout()->addWidget(new Separator);
    card->content_layout()->addWidget(new SettingsRow(
        QStringLiteral("Sound alerts"),
        {.description = QStringLiteral("Play a sound for new messages"), .toggle = false}));
    card->content_layout()->addWidget(new Separator);
    card->content_layout()->addWidget(new SettingsRow(
        QStringLiteral("Account"), {.value = QStringLiteral("Sara"),
                                    .chevron = true,
                                    .leading = new Avatar(QStringLiteral("Sara Karimi"), 36)}));
    page->addWidget(card);
    // This switch has to stay the last one on the panel and checked: save looks for exactly that
    // one and gives it the focus, so that the focused look is in the picture.
    auto* focused = new Switch(true);
    page->addWidget(row_of({new Switch(false), new Switch(true), focused,
                            label(QStringLiteral("Switch off / on"), QStringLiteral("caption"))}));
}

void avatars(QVBoxLayout* page) {
    // The names cover two words, Persian script, lower case, a single word, no name at all and
    // three words, since an avatar without a picture has just the name to work from.
    const QString names[] = {QStringLiteral("Sara Karimi"),
                             QStringLiteral("مریم احمدی"),
                             QStringLiteral("john smith"),
                             QStringLiteral("رضا"),
                             QString(),
                             QStringLiteral("Ali Reza Mohammadi")};
    for (const int size : {34, 36, 42, 46, 58, 86}) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label(QString::number(size), QStringLiteral("caption")));
        int i = 0;
        for (const QString& name : names) {
            // The third argument alternates along the row: true for the first, third and fifth
            // name, false for the others.
            layout->addWidget(new Avatar(name, size, i % 2 == 0));
            ++i;
        }
        // These two avatars carry a picture address. They are the ones save has to wait for before
        // it grabs the panel.
        layout->addWidget(
            new Avatar(QStringLiteral("Picture"), size, true, picture_address(QColor("#F97316"))));
        layout->addWidget(
            new Avatar(QStringLiteral("Picture"), size, false, picture_address(QColor("#0EA5E9"))));
        layout->addStretch();
        page->addWidget(row);
    }
}

void charts(QVBoxLayout* page) {
    const QStringList days{QStringLiteral("Thu 15"), QStringLiteral("Fri 16"),
                           QStringLiteral("Sat 17"), QStringLiteral("Sun 18"),
                           QStringLiteral("Mon 19"), QStringLiteral("Tue 20"),
                           QStringLiteral("Wed 21")};
    page->addWidget(
        label(QStringLiteral("پیام‌ها در روز"), QStringLiteral("cardTitle")));
    // Both series have seven values to match the seven days. The -4 beside a peak of 150 shows how
    // a value below zero is drawn.
    page->addWidget(
        new GroupedBarChart(days, {42, 65, 38, 150, 88, -4, 120}, {30, 51, 20, 70, 64, 12, 99}));
    page->addWidget(label(QStringLiteral("میانگین زمان پاسخ"), QStringLiteral("cardTitle")));
    page->addWidget(
        new LineChart({QStringLiteral("05/15"), QStringLiteral("05/16"), QStringLiteral("05/17"),
                       QStringLiteral("05/18"), QStringLiteral("05/19"), QStringLiteral("05/20"),
                       QStringLiteral("05/21")},
                      {1.5, 2.2, 0.8, 7.5, 3.1, 2.6, 4.0}));
    // Weekday labels are too wide for their slots and show their short form.
    page->addWidget(new LineChart(days, {3.8, 3.1, 2.9, 2.5, 2.2, 1.8, 2.3}));
    auto* round = new QWidget;
    auto* round_row = new QHBoxLayout(round);
    // The default donut, then one of 120 and one of 0, which shows the empty end of the range.
    round_row->addWidget(new DonutChart);
    round_row->addWidget(new DonutChart(120));
    round_row->addWidget(new DonutChart(0));
    round_row->addWidget(new CircularProgress(68));
    auto* wave = new Waveform;
    // The waveform has the stretch factor, so it takes the width the round charts leave over.
    round_row->addWidget(wave, 1);
    page->addWidget(round);
}

bool save(const QString& folder, const QString& name,
          const std::function<void(QVBoxLayout*)>& build, Qt::LayoutDirection direction,
          int width) {
    // The root lives on the stack, so the whole panel is destroyed on return and the next picture
    // starts from freshly built widgets.
    QWidget root;
    root.setObjectName(QStringLiteral("appRoot"));
    root.setAttribute(Qt::WA_StyledBackground);
    // Children without a direction of their own inherit the root's, which is how one panel
    // function serves both pictures.
    root.setLayoutDirection(direction);
    auto* page = new QVBoxLayout(&root);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(12);
    build(page);
    page->addStretch();
    // The height comes from the size hint, which is known only once the panel has been built; the
    // width is fixed by the caller.
    root.resize(width, root.sizeHint().height());
    root.show();
    // Let data-address pictures arrive.
    QElapsedTimer timer;
    timer.start();
    // The loop ends as soon as no avatar is waiting, so panels without pictures pass at once.
    // After 1500 ms the panel is grabbed as it stands, and a picture that failed to arrive does
    // not count as an error.
    while (timer.elapsed() < 1500) {
        bool waiting = false;
        for (Avatar* a : root.findChildren<Avatar*>()) {
            // An avatar without an address is not waited for, since it has no picture to come.
            waiting = waiting || (a->image_url() && !a->has_picture());
        }
        if (!waiting) {
            break;
        }
        // Events have to be processed here, because the loop would otherwise block the thread that
        // delivers the pictures. A single pass takes about 50 ms at most.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (Switch* s : root.findChildren<Switch*>()) {
        // Only the last switch found, and only if it is checked, gets the focus. Panels without a
        // switch skip the loop.
        if (s->isChecked() && s == root.findChildren<Switch*>().last()) {
            // A widget gains keyboard focus only inside the active window, so the window is
            // activated first.
            QApplication::setActiveWindow(&root);
            s->setFocus();
        }
    }
    // Lets the focus change and pending repaints take effect before the grab.
    QApplication::processEvents();
    // The direction is part of the name, so the two pictures of a panel do not overwrite each
    // other: buttons gives buttons_ltr.png and buttons_rtl.png.
    const QString file =
        QDir(folder).filePath(QStringLiteral("%1_%2.png")
                                  .arg(name, direction == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                          : QStringLiteral("ltr")));
    // The image format follows from the file suffix. A false result means that the file could not
    // be written.
    const bool ok = root.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The client's direction; each panel's root then sets its own.
    apply_application_direction(app);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The font is loaded before the stylesheet is built, because the stylesheet is made from the
    // family name that comes back.
    const QString family = load_application_font(app);
    load_icon_fonts();
    app.setStyleSheet(application_stylesheet(family));
    // The default folder is relative to the directory the program is started from.
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots/kit");
    // mkpath creates missing parents too and succeeds if the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // The first part of a pair becomes the start of the file name. Seven panels in two directions
    // give 14 files.
    const std::pair<const char*, std::function<void(QVBoxLayout*)>> panels[] = {
        {"buttons", buttons},   {"labels", labels},   {"chips", chips},   {"frames", frames},
        {"settings", settings}, {"avatars", avatars}, {"charts", charts},
    };
    bool ok = true;
    for (const auto& [name, build] : panels) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // save stands before ok in the condition, so it still runs after an earlier failure;
            // the other order would skip the remaining pictures. The comparison with std::string
            // compares the text and not the pointers, and gives the charts 900 pixels of width
            // where other panels get 760.
            ok = save(folder, QString::fromLatin1(name), build, direction,
                      name == std::string("charts") ? 900 : 760) &&
                 ok;
        }
    }
    return ok ? 0 : 1;
}
