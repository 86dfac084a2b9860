/*
 * Checks that clear_layout empties a layout at once but leaves its widgets alive until the event
 * loop runs. This lets a row rebuild the list it belongs to from its own click handler.
 */
#include "app/widgets/common/clear_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class ClearLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void empties_nested_layouts_and_defers_deletion() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        // A QPointer turns null when its object is destroyed, so the test can tell removed from
        // deleted.
        QPointer<QLabel> single = new QLabel(QStringLiteral("a"));
        layout->addWidget(single);
        auto* nested = new QHBoxLayout;
        QPointer<QLabel> left = new QLabel(QStringLiteral("b"));
        QPointer<QLabel> right = new QLabel(QStringLiteral("c"));
        nested->addWidget(left);
        nested->addWidget(right);
        layout->addLayout(nested);
        // A stretch is an item with neither widget nor layout, and it has to be removed as well.
        layout->addStretch();
        QPointer<QHBoxLayout> nested_guard = nested;

        clear_layout(layout);
        QCOMPARE(layout->count(), 0);
        // The nested layout goes immediately, while the labels it held live on.
        QVERIFY(nested_guard.isNull());
        // Not deleted at once: a row's own click handler may still be running.
        QVERIFY(single && left && right);
        QTRY_VERIFY(single.isNull() && left.isNull() && right.isNull());
        // A null layout is accepted and does nothing.
        clear_layout(nullptr);
    }

    void a_row_may_clear_its_own_list() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        QPointer<QPushButton> row = new QPushButton(QStringLiteral("row"));
        layout->addWidget(row);
        bool ran_to_end = false;
        connect(row, &QPushButton::clicked, &host, [&] {
            clear_layout(layout);
            layout->addWidget(new QPushButton(QStringLiteral("fresh")));
            // Reads the guard after the clearing, while the row's own click is still being
            // handled: the row must still exist.
            ran_to_end = row != nullptr;
        });
        host.show();
        // The click is delivered directly, so the handler has finished when this returns.
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(ran_to_end);
        // Only the fresh button is left. The old row has left the layout but is not yet deleted.
        QCOMPARE(layout->count(), 1);
        QTRY_VERIFY(row.isNull());
    }
};

QTEST_MAIN(ClearLayoutTest)
#include "test_clear_layout.moc"
