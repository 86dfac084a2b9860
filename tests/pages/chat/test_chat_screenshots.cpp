#include "chat_fixture.h"
#include "support/screenshots.h"

#include <QScrollBar>

class ChatScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demo_conversation() {
        ChatFixture f(true);
        f.page->open_conversation(QJsonObject{{"id", 24}, {"visitor_name", "سارا محمدی"}});
        QTRY_VERIFY(f.rows() == 9);
        QTest::qWait(50);
        f.page->resize(1330, 940);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("chat/demo_conversation")).isEmpty());
        f.timeline()->verticalScrollBar()->setValue(0);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("chat/demo_top")).isEmpty());
    }
};

QTEST_MAIN(ChatScreenshots)
#include "test_chat_screenshots.moc"
