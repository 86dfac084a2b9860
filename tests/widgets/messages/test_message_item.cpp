/*
 * Lays out single messages without a view and checks their place, size, drawing, attachment block
 * and the addresses they open. A test builds a MessageItem from a JSON object and a view width,
 * then asks it for its measures, paints it into an image or has its attachment opened. Fonts and
 * configuration are set up once and shared by the tests. Opening goes through QDesktopServices,
 * whose handlers are pointed at a recorder, so no other program is started and the tests can see
 * what would have been opened.
 */
#include "app/config.h"
#include "app/widgets/messages/attachment_widget.h"
#include "app/widgets/messages/message_fonts.h"
#include "app/widgets/messages/message_item.h"
#include "support/page_look.h"
#include "support/stdout_capture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QUrl>

namespace {

// Wider than the limits for bubbles (650) and notes (620), so that the limit and not the view
// decides the width.
constexpr int WIDE = 1000;

// The image has the size of the box and the item is painted at its origin, so image and item
// coordinates are the same. Unpainted pixels stay transparent.
QImage painted(const MessageItem& item) {
    QImage image(item.box_size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(painter, QPoint(0, 0));
    return image;
}

// Pixels within `band` of the image drawn in the brand blue or a lighter
// shade of it (thin strokes are blended with the white ground).
int blue_pixels(const QImage& image, const QRect& band) {
    int count = 0;
    // The band may reach beyond the image, as the callers' 1000 px wide one does; pixelColor()
    // needs coordinates inside it.
    const QRect area = band.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Greys have equal red and blue and fall out. A pixel with red 90 and blue 240 differs
            // by 150 and counts. The alpha test leaves out the unpainted ground.
            if (c.alpha() > 200 && c.blue() - c.red() > 100) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

// Records the addresses the desktop was asked to open.
class Desktop : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler() is given this slot's name as a string, so renaming it would still compile
    // but no address would arrive.
    void open(const QUrl& url) { opened << url; }
};

class MessageItemTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageFonts> fonts_;
    AppConfig config_;
    Desktop desktop_;

    // Dereferences fonts_, so it can be used only after initTestCase() has run.
    MessageItem item(const QJsonObject& message, int width = WIDE) const {
        return MessageItem(message, width, *fonts_, config_);
    }

private Q_SLOTS:
    void initTestCase() {
        use_application_look();
        // Created after the application look is in place, so that they start from the font in use
        // from then on.
        fonts_ = std::make_unique<MessageFonts>(QApplication::font());
        // The base ends in a slash: a site path such as "uploads/a.png" is expected below the app
        // directory, not beside it.
        config_.site_base_url = QStringLiteral("https://site.example/app/");
        for (const char* scheme : {"http", "https", "file", "javascript", "data", "smb", "myapp"}) {
            // Schemes that must be refused are registered too. If one got through, it would show
            // up in the recorder instead of starting a program.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop_, "open");
        }
    }
    // Runs before each test and each of its data rows, so the counts of opened addresses start
    // from zero.
    void init() { desktop_.opened.clear(); }

    void placement_by_sender_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("placement");
        using P = MessageItem::Placement;
        QTest::newRow("no sender is a system pill") << "" << int(P::Center);
        QTest::newRow("system") << "system" << int(P::Center);
        QTest::newRow("note") << "note" << int(P::Center);
        QTest::newRow("operator at the left edge") << "operator" << int(P::Left);
        QTest::newRow("visitor at the right edge") << "visitor" << int(P::Right);
        QTest::newRow("another word is the visitor's") << "bot" << int(P::Right);
    }
    void placement_by_sender() {
        QFETCH(QString, sender);
        QFETCH(int, placement);
        const MessageItem laid_out = item({{"sender", sender}, {"body", "Hello"}});
        QCOMPARE(int(laid_out.placement()), placement);
        // box_left() takes the width of the view and gives the left edge at which the box belongs
        // there.
        const int left = laid_out.box_left(WIDE);
        switch (MessageItem::Placement(placement)) {
        case MessageItem::Placement::Left:
            QCOMPARE(left, MessageItem::MARGIN_X);
            break;
        case MessageItem::Placement::Right:
            QCOMPARE(left + laid_out.box_size().width(), WIDE - MessageItem::MARGIN_X);
            break;
        case MessageItem::Placement::Center:
            // Both halves are integer divisions, which can lose half a pixel. A box of 105 px at
            // 447 has its middle at 499 instead of 500, hence the tolerance of 1.
            QVERIFY(qAbs(left + laid_out.box_size().width() / 2 - WIDE / 2) <= 1);
            break;
        }
    }

    // Bubbles shrink to their text up to 650 px; notes are always as wide as
    // they may be, up to 620 px; a word longer than a line is broken.
    void widths_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("body");
        // A box of -1 means that no exact width is expected, as it depends on the font; widths()
        // then just asks for less than 150 px.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("wrapped");
        const QString long_text = QStringLiteral("بررسی وضعیت سفارش ").repeated(30);
        // Has no blank to break at, so it fits the limit only if the word itself is broken.
        const QString long_word = QStringLiteral("x").repeated(400);
        QTest::newRow("short bubble") << "visitor"
                                      << "Hi" << WIDE << -1 << false;
        QTest::newRow("long bubble") << "visitor" << long_text << WIDE << 650 << true;
        QTest::newRow("unbroken word") << "operator" << long_word << WIDE << 650 << true;
        // The view is narrower than the limit of 650, so the box takes the view's full 400 px.
        QTest::newRow("narrow view") << "operator" << long_word << 400 << 400 << true;
        QTest::newRow("note") << "note"
                              << "Hi" << WIDE << 620 << false;
        QTest::newRow("narrow note") << "note" << long_text << 500 << 500 << true;
    }
    void widths() {
        QFETCH(QString, sender);
        QFETCH(QString, body);
        QFETCH(int, width);
        QFETCH(int, box);
        QFETCH(bool, wrapped);
        const MessageItem laid_out = item({{"sender", sender}, {"body", body}}, width);
        // A one-line message of the same sender and width. The two differ in their body alone, so
        // a greater height means that the text was wrapped.
        const MessageItem one_line = item({{"sender", sender}, {"body", "Hi"}}, width);
        if (box < 0) {
            QVERIFY(laid_out.box_size().width() < 150);
        } else {
            QCOMPARE(laid_out.box_size().width(), box);
        }
        QCOMPARE(laid_out.height() > one_line.height(), wrapped);
    }

    // The bot's header and the delivered mark are drawn only where they belong.
    void bot_header_and_delivered_mark() {
        const QJsonObject bot{{"sender", "operator"}, {"body", "Hi"}, {"is_bot", 1}};
        const QJsonObject human{{"sender", "operator"}, {"body", "Hi"}, {"is_bot", 0}};
        // The flag of a bot counts for the operator's side alone: on a visitor's message it must
        // not change the height.
        const QJsonObject visitor_bot{{"sender", "visitor"}, {"body", "Hi"}, {"is_bot", 1}};
        QVERIFY(item(bot).height() > item(human).height());
        QCOMPARE(item(visitor_bot).height(),
                 item(QJsonObject{{"sender", "visitor"}, {"body", "Hi"}}).height());

        QJsonObject delivered{{"sender", "visitor"}, {"body", "Hi"}, {"delivered", true}};
        const MessageItem marked = item(delivered);
        // The band covers the bottom of the bubble, from 26 px above its lower edge and 24 px
        // high. In a box 60 px high these are rows 34 to 57.
        const QRect meta(0, marked.box_size().height() - 26, 1000, 24);
        QVERIFY(blue_pixels(painted(marked), meta) > 5);
        delivered.remove("delivered");
        // The same message without the flag has no blue in the same band, so the pixels counted
        // above belong to the mark.
        QCOMPARE(blue_pixels(painted(item(delivered)), meta), 0);
        const QJsonObject operator_delivered{
            {"sender", "operator"}, {"body", "Hi"}, {"delivered", true}};
        // Equal sizes show that an operator's message does not even keep room for the mark.
        QCOMPARE(item(operator_delivered).box_size(),
                 item(QJsonObject{{"sender", "operator"}, {"body", "Hi"}}).box_size());
    }

    void attachment_blocks_data() {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("tile");
        QTest::newRow("voice without a length")
            << QJsonObject{{"attachment", "v.ogg"}, {"attachment_kind", "audio"}} << "audio"
            << "--:--"
            << "";
        // No kind is given here, so it has to come from the file's ending. The blanks around the
        // duration are removed.
        QTest::newRow("voice") << QJsonObject{{"attachment", "v.ogg"}, {"duration", " 0:07 "}}
                               << "audio"
                               << "0:07"
                               << "";
        // The file is known by its name and address alone. Without a size label the kind in
        // capitals takes its place, and the tile falls back to a general word.
        QTest::newRow("video without a size")
            << QJsonObject{{"attachment_name", "clip.mp4"}, {"attachment_url", "/f/clip.mp4"}}
            << "video"
            << "VIDEO"
            << "FILE";
        QTest::newRow("pdf") << QJsonObject{{"attachment", "r.pdf"},
                                            {"attachment_size_label", "PDF • 248 KB"}}
                             << "pdf"
                             << "PDF • 248 KB"
                             << "PDF";
        // The ending is in capitals and must still be recognised as a picture.
        QTest::newRow("picture") << QJsonObject{{"attachment", "IMG.JPG"},
                                                {"attachment_size_label", "348 KB"}}
                                 << "image"
                                 << "348 KB"
                                 << "";
    }
    void attachment_blocks() {
        QFETCH(QJsonObject, message);
        QFETCH(QString, kind);
        QFETCH(QString, meta);
        QFETCH(QString, tile);
        // Without a sender the message would be laid out as a system pill instead of a bubble.
        message.insert("sender", "visitor");
        const MessageItem laid_out = item(message);
        // A failed check leaves the test here, so the lines below never read an empty optional.
        QVERIFY(laid_out.attachment().has_value());
        QCOMPARE(laid_out.attachment()->kind(), kind);
        QCOMPARE(shown_text(laid_out.attachment()->meta_text()), meta);
        QCOMPARE(shown_text(laid_out.attachment()->tile_text()), tile);
        // A bubble that is only a file holds the block and the time row.
        QJsonObject with_text = message;
        // Adding a body must make the bubble taller: the text gets room of its own besides the
        // block.
        with_text.insert("body", "x");
        QVERIFY(item(with_text).height() > laid_out.height());
        QVERIFY(laid_out.box_size().width() >= laid_out.attachment()->width());
    }

    void clicks_on_the_block() {
        const MessageItem voice = item({{"sender", "operator"},
                                        {"attachment", "uploads/v.ogg"},
                                        {"attachment_kind", "audio"}});
        const int block_top = 11;
        // 14 + 17 = 31 px across and 11 + 10 + 17 = 38 px down lies on the play button. The next
        // points are on the rest of the block, on the bubble's bottom strip below the block, and
        // left of the bubble.
        QCOMPARE(voice.hit(QPoint(14 + 17, block_top + 10 + 17)), MessageItem::Part::Play);
        QCOMPARE(voice.hit(QPoint(voice.box_size().width() - 20, block_top + 20)),
                 MessageItem::Part::Attachment);
        QCOMPARE(voice.hit(QPoint(20, voice.box_size().height() - 5)), MessageItem::Part::Box);
        QCOMPARE(voice.hit(QPoint(-1, 5)), MessageItem::Part::None);
        // The tooltip is asked for at the same point as the first hit, so the two must agree on
        // where the button is.
        QCOMPARE(voice.tooltip(QPoint(14 + 17, block_top + 10 + 17)),
                 QStringLiteral("Play voice message"));
    }

    // Only web addresses reach the desktop, and files the client attached
    // itself; a refused one prints one line without its query.
    void opening_addresses_data() {
        QTest::addColumn<QString>("address");
        // An empty value means that the address must be refused.
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://cdn.example/a.pdf?sig=1"
                               << "https://cdn.example/a.pdf?sig=1";
        // The scheme is recognised whatever its case and goes out in small letters.
        QTest::newRow("http in capitals") << "HTTP://cdn.example/a.png"
                                          << "http://cdn.example/a.png";
        QTest::newRow("site path") << "uploads/a.png"
                                   << "https://site.example/app/uploads/a.png";
        // By the usual rules for relative addresses two leading slashes would name another host.
        // Here the text must stay a path below the site's base.
        QTest::newRow("two slashes stay on the site") << "//evil.example/a"
                                                      << "https://site.example/app/evil.example/a";
        // Blanks are common in file names; they go out encoded, as a
        // browser sends them. The site path arrives with "%20" decoded.
        QTest::newRow("site path with a blank") << "uploads/a b.pdf"
                                                << "https://site.example/app/uploads/a%20b.pdf";
        // Gives the same result as the plain blank above: an escape that is already there must not
        // be encoded a second time as "%2520".
        QTest::newRow("site path with an encoded blank")
            << "uploads/a%20b.pdf"
            << "https://site.example/app/uploads/a%20b.pdf";
        QTest::newRow("web address with a blank") << "https://cdn.example/x y.pdf?n=a b"
                                                  << "https://cdn.example/x%20y.pdf?n=a%20b";
        QTest::newRow("persian name") << "uploads/رسید خرید.pdf"
                                      << "https://site.example/app/uploads/"
                                         "%D8%B1%D8%B3%DB%8C%D8%AF%20%D8%AE%D8%B1%DB%8C%D8%AF.pdf";
        // The percent sign is followed by a blank and not by two hex digits, so it is no escape
        // and is encoded itself as "%25".
        QTest::newRow("stray percent") << "uploads/50% off.pdf"
                                       << "https://site.example/app/uploads/50%25%20off.pdf";
        // A blank can be encoded in a path or a query, but in a host it makes the address invalid.
        QTest::newRow("web scheme with a blank host") << "https://cdn example/a.pdf"
                                                      << "";
        QTest::newRow("file with a blank") << "file:///tmp/a b.pdf?secret=1"
                                           << "";
        QTest::newRow("file") << "file:///etc/passwd?secret=1"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("data") << "data:text/html;base64,PHNjcmlwdD4="
                              << "";
        QTest::newRow("smb") << "smb://host/share?token=abc"
                             << "";
        QTest::newRow("custom handler") << "myapp://run?cmd=calc"
                                        << "";
        // With a single slash the rest is a path and the host is empty, so the right scheme is not
        // enough.
        QTest::newRow("web scheme without a host") << "https:/a.pdf"
                                                   << "";
    }
    void opening_addresses() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        const MessageItem laid_out = item({{"sender", "visitor"}, {"attachment_url", address}});
        // Must exist before the address is opened, or the line printed for a refusal would be
        // missed.
        StdoutCapture out;
        // The return value has to tell an opened address from a refused one, in step with what the
        // recorder and the output show.
        QCOMPARE(laid_out.attachment()->open_attachment(), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(desktop_.opened.isEmpty());
            // The line break at the end would give an empty last part; skipping it leaves the
            // printed lines alone.
            const QStringList lines = out.text().split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith("[Attachment] refused address: "),
                     qPrintable(lines.first()));
            // These words occur in the queries of the refused cases, where they stand for private
            // values that must not get into the output.
            QVERIFY(!lines.first().contains("secret") && !lines.first().contains("token") &&
                    !lines.first().contains("cmd="));
        } else {
            QCOMPARE(desktop_.opened.size(), 1);
            // The default form of toString() shows "%20" as a blank and would hide whether the
            // address was encoded, so the full encoding is compared.
            QCOMPARE(desktop_.opened.first().toString(QUrl::FullyEncoded), opened);
            QVERIFY(out.text().isEmpty());
        }
    }

    // File addresses are refused when they come with a message, but one made by
    // local_file_address() for the client's own file is accepted, blank included.
    void files_the_client_attached_open() {
        const QString address =
            AttachmentWidget::local_file_address(QStringLiteral("/tmp/a b.png"));
        QVERIFY(AttachmentWidget::open_address(address));
        QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.png")});
        // The permission holds for the one file and not for its scheme or directory: another file
        // beside it is refused, as is a missing address.
        QVERIFY(!AttachmentWidget::open_address(QStringLiteral("file:///tmp/other.png")));
        QVERIFY(!AttachmentWidget::open_address(std::nullopt));
        // Still the one address from above, so neither refused call reached the desktop.
        QCOMPARE(desktop_.opened.size(), 1);
    }
};

QTEST_MAIN(MessageItemTest)
#include "test_message_item.moc"
