// The inbox against the development server in its hostile mode: markup,
// references, bidi overrides, 30 000-character texts, values of the wrong
// kind, repeated and zero ids, and picture addresses of every scheme (the
// loader fetches only http, https and data). The rows must stay text, each
// in its own card.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversation_row_delegate.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <memory>

class ConversationsHostileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> server_;

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<DevServer>();
        if (!server_->start({QStringLiteral("--hostile")})) {
            QSKIP(qPrintable(server_->error()));
        }
        use_application_look();
    }

    void rows_stay_text_in_their_cards() {
        IsolatedEnvironment env;
        AppConfig config;
        config.api_base_url = server_->api_url();
        config.site_base_url = server_->site_url();
        config.conversation_poll_ms = 600000;
        MobileApiClient api(config);
        AppState state;
        state.apply_login(api.login(DevServer::email(), DevServer::password()));
        QWidget root;
        auto* page = new ConversationsPage(api, state, &root);
        check_models(page);
        hold_page(root, page);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto* list = page->findChild<ConversationListView*>("conversationList");
        const auto* model = qobject_cast<const ConversationListModel*>(list->model());
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 10, 15000);
        QTRY_VERIFY(active_task_count() == 0);

        // One line each, and no server control inside the shown texts.
        for (int i = 0; i < model->rowCount(); ++i) {
            const ConversationRowContent& row = model->content(i);
            for (const QString& text : {row.title, row.phone, row.preview, row.bot_text,
                                        row.assignee, row.inbox, row.time, row.reference}) {
                const QString inner = shown_text(text);
                QVERIFY2(!inner.contains(QChar(0x202E)) && !inner.contains(QChar(0x202B)) &&
                             !inner.contains('\n'),
                         qPrintable(inner.left(80)));
            }
        }

        // Walk the list: every gap between two cards stays the page's
        // background, so nothing of a row is drawn outside its card, and the
        // magenta that markup would bring never shows.
        QScrollBar* scroll = list->verticalScrollBar();
        for (int top = 0; top <= scroll->maximum(); top += list->viewport()->height() / 2) {
            scroll->setValue(top);
            const QImage image = list->viewport()->grab().toImage();
            int magenta = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    magenta += c.red() > 200 && c.blue() > 200 && c.green() < 80;
                }
            }
            QCOMPARE(magenta, 0);
            for (int i = 1; i < model->rowCount(); ++i) {
                const QRect above = ConversationRowDelegate::card_rect(
                    list->visualRect(model->index(i - 1)), i - 1);
                const QRect below =
                    ConversationRowDelegate::card_rect(list->visualRect(model->index(i)), i);
                const int gap_y = above.bottom() + 4;
                if (gap_y < 0 || gap_y >= image.height()) {
                    continue;
                }
                QCOMPARE(below.top() - above.bottom() - 1, ConversationRowDelegate::ROW_SPACING);
                for (int x = above.left(); x <= above.right(); x += 3) {
                    QCOMPARE(image.pixelColor(x, gap_y), image.pixelColor(2, gap_y));
                }
            }
        }
        scroll->setValue(0);
        QTRY_VERIFY(active_task_count() == 0);
        QTRY_VERIFY(pictures_arrived() && layout_settled(root));
        qInfo("%s", qPrintable(save_screenshot(root, QStringLiteral("inbox/dev_hostile"))));
        root.hide();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
};

QTEST_MAIN(ConversationsHostileTest)
#include "test_conversations_hostile.moc"
