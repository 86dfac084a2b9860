// Every kind of focus stop shows where focus is: rendered without and with
// focus, the pixels that change form a ring at least 2 px thick on every
// side, at 3:1 or more against what it replaced and what borders it.

#include "app/models/conversation_list_model.h"
#include "app/models/message_model.h"
#include "app/pages/chat/emoji_picker.h"
#include "app/pages/chat/message_composer.h"
#include "app/pages/common/scrolling_column.h"
#include "app/pages/contacts/contact_list_model.h"
#include "app/pages/contacts/contact_row.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row_content.h"
#include "app/pages/conversations/conversation_row_delegate.h"
#include "app/pages/conversations/conversation_tabs.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/switch.h"
#include "app/widgets/messages/message_view.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"
#include "support/focus_look.h"
#include "support/page_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// A control placed in a host with room around it: what takes focus, the
// rect its ring must surround (host coordinates), and whether its inside
// must render the same with focus (nothing moves; no caret there).
struct Stop {
    QWidget* focus = nullptr;
    // A function, not a value: the geometry is known only once the host is laid out and shown. It
    // is called again after the focus change to see that nothing moved.
    std::function<QRect()> rect;
    bool still = true;
};

using Build = std::function<Stop(QWidget& host, QVBoxLayout& column)>;

// A null rect, the default, stands for the whole widget. Otherwise the rect is in the coordinates
// of w, which must be a descendant of the host for mapTo() to work.
QRect in_host(QWidget& host, QWidget* w, QRect local = QRect()) {
    if (local.isNull()) {
        local = w->rect();
    }
    return QRect(w->mapTo(&host, local.topLeft()), local.size());
}

// The column gives the control to the host, which deletes it. The centre alignment keeps the
// control at its own size instead of stretching it over the column. The returned function refers
// to the host, so a Stop must not outlive it.
Stop plain_stop(QWidget& host, QVBoxLayout& column, QWidget* control) {
    column.addWidget(control, 0, Qt::AlignCenter);
    return {control, [&host, control] { return in_host(host, control); }, true};
}

// Returns a recipe, not a widget: the button is created when ring() calls it, with a fresh host
// each time.
Build button(const char* variant) {
    return [variant](QWidget& host, QVBoxLayout& column) {
        auto* b = new ActionButton(QStringLiteral("ذخیره تغییرات"), std::nullopt,
                                   QString::fromLatin1(variant));
        return plain_stop(host, column, b);
    };
}

Build tab(int index) {
    return [index](QWidget& host, QVBoxLayout& column) {
        auto* tabs = new ConversationTabs;
        column.addWidget(tabs);
        // The tab is picked by its place among the child buttons, and at() requires that index to
        // exist. The whole tab bar is in the column, but only this button is measured.
        QAbstractButton* b = tabs->findChildren<QAbstractButton*>().at(index);
        return Stop{b, [&host, b] { return in_host(host, b); }, true};
    };
}

Build nav_entry(bool selected) {
    return [selected](QWidget& host, QVBoxLayout& column) {
        auto* b = new NavButton(QStringLiteral("dashboard"), QStringLiteral("داشبورد"),
                                QStringLiteral("dashboard"));
        b->set_selected(selected);
        b->setFixedWidth(220);
        return plain_stop(host, column, b);
    };
}

// A painted row: the ring goes around the current row's card.
Stop row_stop(QWidget& host, QAbstractItemView* view, std::function<QRect()> card) {
    // The row is made current before either picture is taken, so that what differs between them
    // comes from focus and not from the selection. The model must already hold a row.
    view->setCurrentIndex(view->model()->index(0, 0));
    // The card function answers in viewport coordinates, as visualRect() does, so the mapping
    // starts from the viewport and not from the view.
    return {view, [&host, view, card] { return in_host(host, view->viewport(), card()); }, true};
}

// The name becomes the tag of the data row and the position its index. The table is initialised
// before main() creates the QApplication, when no widget may exist yet, so it holds only functions
// that build them.
const std::pair<const char*, Build> STOPS[] = {
    {"primary button", button("primary")},
    {"secondary button", button("secondary")},
    {"danger outline button", button("dangerOutline")},
    {"danger button", button("danger")},
    {"text button", button("text")},
    {"chip", button("chip")},
    {"plain push button",
     [](QWidget& host, QVBoxLayout& column) {
         return plain_stop(host, column, new QPushButton(QStringLiteral("تأیید")));
     }},
    {"icon button",
     [](QWidget& host, QVBoxLayout& column) {
         return plain_stop(host, column,
                           new IconButton(QStringLiteral("more"), QStringLiteral("بیشتر")));
     }},
    {"line edit",
     [](QWidget& host, QVBoxLayout& column) {
         auto* edit = new QLineEdit;
         edit->setFixedWidth(260);
         Stop stop = plain_stop(host, column, edit);
         // The caret appears inside the field with focus, so the inside may not be compared.
         stop.still = false;
         return stop;
     }},
    {"composer field",
     [](QWidget& host, QVBoxLayout& column) {
         auto* composer = new MessageComposer;
         column.addWidget(composer);
         // Focus goes to the inner text field, but the ring is expected around the whole composer.
         // The inside is not compared, because the caret shows there.
         return Stop{composer->findChild<QTextEdit*>("messageInput"),
                     [&host, composer] { return in_host(host, composer); }, false};
     }},
    {"send button",
     [](QWidget& host, QVBoxLayout& column) {
         auto* composer = new MessageComposer;
         column.addWidget(composer);
         // Found by object name: a renamed button would give null here, and the test would then
         // use that null.
         auto* send = composer->findChild<QToolButton*>("sendButton");
         return Stop{send, [&host, send] { return in_host(host, send); }, true};
     }},
    {"inbox tab", tab(1)},
    {"selected inbox tab", tab(0)},
    {"switch",
     [](QWidget& host, QVBoxLayout& column) { return plain_stop(host, column, new Switch(true)); }},
    {"navigation entry", nav_entry(false)},
    {"selected navigation entry", nav_entry(true)},
    {"account footer",
     [](QWidget& host, QVBoxLayout& column) {
         auto* footer = new AccountFooter;
         footer->setFixedWidth(220);
         return plain_stop(host, column, footer);
     }},
    {"emoji cell",
     [](QWidget& host, QVBoxLayout& column) {
         // Held in the host rather than as its own popup, to be rendered with it.
         auto* picker = new EmojiPicker;
         column.addWidget(picker, 0, Qt::AlignCenter);
         return row_stop(host, picker,
                         [picker] { return picker->visualRect(picker->model()->index(0, 0)); });
     }},
    {"inbox row",
     [](QWidget& host, QVBoxLayout& column) {
         // A view does not own its model, so the model is given to the host and goes away with it.
         auto* model = new ConversationListModel(conversation_row_presenter(), &host);
         model->apply(QJsonArray{QJsonObject{{"id", 7},
                                             {"visitor_name", QStringLiteral("سارا محمدی")},
                                             {"last_body", QStringLiteral("سلام")}}},
                      QString());
         auto* view = new ConversationListView;
         view->setModel(model);
         view->setFixedHeight(200);
         column.addWidget(view);
         return row_stop(host, view, [view, model] {
             // The ring belongs to the card drawn within the row, not to the full row rect, so the
             // delegate is asked where the card lies.
             return ConversationRowDelegate::card_rect(view->visualRect(model->index(0)), 0);
         });
     }},
    {"contact row",
     [](QWidget& host, QVBoxLayout& column) {
         auto* model = new ContactListModel(&host);
         model->set_contacts({QJsonObject{{"key", "a"},
                                          {"name", QStringLiteral("رضا احمدی")},
                                          {"preview", QStringLiteral("سلام")}}});
         auto* view = new QListView;
         view->setObjectName(QStringLiteral("contactList"));
         auto* delegate = new ContactRow(view);
         view->setItemDelegate(delegate);
         view->setModel(model);
         view->setFixedHeight(200);
         column.addWidget(view);
         // The place of the card is worked out from the row's rect together with its record, so
         // both are passed to layout().
         return row_stop(host, view, [view, model, delegate] {
             const QModelIndex first = model->index(0, 0);
             return delegate
                 ->layout(view->visualRect(first),
                          first.data(ContactListModel::RecordRole).toJsonObject())
                 .card;
         });
     }},
    {"timeline message",
     [](QWidget& host, QVBoxLayout& column) {
         auto* model = new MessageModel(&host);
         model->append(
             QList<QJsonObject>{QJsonObject{{"id", 1},
                                            {"sender", "visitor"},
                                            {"body", QStringLiteral("سلام، سفارش من کجاست؟")},
                                            {"created_at", "2026-12-30 10:00:00"}}});
         auto* view = new MessageView;
         view->set_model(model);
         view->setFixedHeight(220);
         column.addWidget(view);
         // The ring stands outside the message's box.
         return Stop{view,
                     [&host, view] {
                         // Grown by 3 px on each side to take in the ring: a box of 100 by 40 is
                         // measured as 106 by 46.
                         return in_host(host, view->viewport(),
                                        view->visual_rect(0).adjusted(-3, -3, 3, 3));
                     },
                     true};
     }},
    {"page scroll area",
     [](QWidget& host, QVBoxLayout& column) {
         const ScrollingColumn body = make_scrolling_column(&host, 16);
         for (int i = 0; i < 6; ++i) {
             auto* card = new Card(16, 10);
             card->content_layout()->addWidget(
                 label(QStringLiteral("کارت"), QStringLiteral("body")));
             body.column->addWidget(card);
         }
         body.area->setFixedHeight(240);
         column.addWidget(body.area);
         QWidget* area = body.area;
         return Stop{area, [&host, area] { return in_host(host, area); }, false};
     }},
};

} // namespace

class FocusRingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The look is set once, before ring() builds the first widget.
    void initTestCase() { use_application_look(); }

    // The rows carry an index because a test column needs a type known to Qt's meta-type system,
    // which an int is and a Build is not by itself.
    void ring_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(STOPS)); ++i) {
            QTest::newRow(STOPS[i].first) << i;
        }
    }
    void ring() {
        QFETCH(int, index);
        // A decoy takes focus first, so the stop starts without it.
        QWidget host;
        host.setObjectName(QStringLiteral("appRoot"));
        // Lets a style sheet paint the host's own background, which is what borders the ring in
        // both pictures.
        host.setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(12, 12, 12, 12);
        auto* decoy = new QLineEdit;
        // One pixel is enough to hold focus and keeps the decoy's own change of look out of the
        // measurement.
        decoy->setFixedSize(1, 1);
        column->addWidget(decoy);
        const Stop stop = STOPS[index].second(host, *column);
        // The height is asked for after the stop is built, so that it has room for the controls
        // just added.
        host.resize(640, host.sizeHint().height());
        host.show();
        QApplication::setActiveWindow(&host);
        // hasFocus() is true only in the active window, so both focus checks below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        decoy->setFocus();
        QTRY_VERIFY(decoy->hasFocus());

        // Read after the host is shown, when the layout has given the controls their final places.
        const QRect rect = stop.rect();
        // Takes 6 px around the control, to catch a ring drawn outside it and the background next
        // to that. The host's 12 px margins leave room for it.
        const QRect area = rect.adjusted(-6, -6, 6, 6);
        const QImage plain = host.grab(area).toImage();
        // The reason says that focus came by the Tab key, since a widget may show focus
        // differently after a click.
        stop.focus->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(stop.focus->hasFocus());
        // Focus must not move or resize the control; the two pictures could not be compared pixel
        // by pixel if it did.
        QCOMPARE(stop.rect(), rect);
        const QImage focused = host.grab(area).toImage();

        const FocusRingMeasure m =
            measure_focus_ring(plain, focused, rect.translated(-area.topLeft()));
        // The thinnest place decides, so a ring that is missing or cut off on one side fails
        // however thick the others are.
        QVERIFY2(m.thinnest >= 2,
                 qPrintable(QStringLiteral("%1 px at %2").arg(m.thinnest).arg(m.thinnest_at)));
        QVERIFY2(
            m.weakest >= 3.0,
            qPrintable(QStringLiteral("%1:1 at %2").arg(m.weakest, 0, 'f', 2).arg(m.weakest_at)));
        if (stop.still) {
            // What the control shows inside its ring, clear of its rounded
            // corners, stays where it was.
            const int corner = rect.width() > 40 ? 16 : 4;
            // A 100 by 36 control that starts at (6, 6) in the picture is compared from (22, 10)
            // over 68 by 28 pixels. One of 40 px or narrower loses only 4 px at the sides, as 16
            // would leave little or nothing to compare.
            const QRect inside = rect.translated(-area.topLeft()).adjusted(corner, 4, -corner, -4);
            QCOMPARE(focused.copy(inside), plain.copy(inside));
        }
    }
};

// Widgets need a full QApplication, which this main provides and the guiless one does not.
QTEST_MAIN(FocusRingsTest)
#include "test_focus_rings.moc"
