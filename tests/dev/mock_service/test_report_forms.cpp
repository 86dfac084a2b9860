// The writing of report figures in the forms of other servers, and the
// made-up history of long periods.

#include "report_forms.h"

#include <QTest>

// Calls the report helpers directly, without a service. One table compares formatted numbers and
// times with fixed texts; the other tests check the generated figures for single days, and how
// they are merged into a period that already has some days of its own.
class ReportFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        // The separators change along with the digits, while the percent sign stays as it is.
        QTest::newRow("Persian digits") << mock::persian_digits("1,250.5%") << "۱٬۲۵۰٫۵%";
        QTest::newRow("grouped") << mock::grouped(1250) << "1,250";
        QTest::newRow("grouped millions") << mock::grouped(-1234567) << "-1,234,567";
        QTest::newRow("short") << mock::grouped(999) << "999";
        QTest::newRow("Persian grouped") << mock::persian_digits(mock::grouped(12000)) << "۱۲٬۰۰۰";
        // 4536 seconds are 3600 + 15 * 60 + 36, hence 1:15:36. Minutes and seconds are padded to
        // two digits and the hours are not, so 263 gives 0:04:23.
        QTest::newRow("clock") << mock::clock_text(4536) << "1:15:36";
        QTest::newRow("clock of minutes") << mock::clock_text(263) << "0:04:23";
        QTest::newRow("clock never negative") << mock::clock_text(-5) << "0:00:00";
    }
    void texts() {
        QFETCH(QString, written);
        // QTEST fetches the "expected" column itself and compares it with the given value.
        QTEST(written, "expected");
    }

    void history_is_steady_and_plausible() {
        const QDate start(2025, 1, 1);
        for (int i = 0; i < 60; ++i) {
            const QDate date = start.addDays(i);
            const mock::ReportDay day = mock::history_day(date);
            // A second call for the same date must give the same figure, or a report would change
            // each time it is read.
            QCOMPARE(mock::history_day(date).inbound, day.inbound);
            QVERIFY(day.inbound > 0 && day.inbound <= 110);
            QVERIFY(day.outbound > 0 && day.outbound <= day.inbound);
            QVERIFY(day.resolved <= day.conversations);
            // The total is in seconds, so dividing by 3600 gives the mean in hours. The cast comes
            // first to avoid integer division, and a day without responses would fail the range
            // check below.
            const double hours = double(day.response_total) / day.responses / 3600;
            QVERIFY(hours > 0.5 && hours < 4);
        }
    }

    // Stored days keep their figures; the history's resolved conversations
    // are all given out.
    void history_fills_only_the_days_before_the_store() {
        mock::ReportFigures figures;
        figures.days = 5;
        for (int i = 0; i < 5; ++i) {
            figures.daily.push_back({.date = QDate(2025, 3, 10).addDays(i)});
        }
        // Marks a stored day with a figure of its own, so that overwriting it would show.
        figures.daily[4].inbound = 7;
        for (const qint64 id : {1, 2, 3}) {
            mock::ReportOperator row;
            row.id = id;
            figures.operators.push_back(row);
        }
        // The period covers 10 to 14 March and the store begins on the 13th. Indexes 0 to 2 are
        // therefore filled, while 3 and 4 stay as they were.
        mock::add_history(figures, QDate(2025, 3, 13));
        int history_resolved = 0;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(figures.daily[size_t(i)].inbound,
                     mock::history_day(figures.daily[size_t(i)].date).inbound);
            history_resolved += figures.daily[size_t(i)].resolved;
        }
        QCOMPARE(figures.daily[3].inbound, 0);
        QCOMPARE(figures.daily[4].inbound, 7);
        QCOMPARE(figures.resolved, history_resolved);
        // The shares must add up to the exact total, so rounding may not lose or add a
        // conversation.
        QCOMPARE(figures.operators[0].resolved + figures.operators[1].resolved +
                     figures.operators[2].resolved,
                 history_resolved);
        QVERIFY(figures.operators[0].resolved >= figures.operators[2].resolved);
    }
};

QTEST_GUILESS_MAIN(ReportFormsTest)
#include "test_report_forms.moc"
