/*
 * Checks the functions that turn server timestamps, dates, durations and counts into label text,
 * in a Gregorian English form and a Jalali Persian one. Which form comes out depends on one
 * process-wide setting, set_label_calendar: tests start in Gregorian, those about Jalali switch it
 * themselves, and cleanup() switches it back. Timestamps are optional strings in one strict form,
 * and text in another form is shown as it came. Jalali dates are compared both with written-out
 * text and with Qt's own calendar.
 */
#include "app/utils/time_labels.h"

#include <QCalendar>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using OptText = std::optional<QString>;
// Lets QTest carry an optional string in a column, so a row can tell an absent value from an empty
// one.
Q_DECLARE_METATYPE(OptText)

namespace {
// Reads the literal as UTF-8 because some rows hold Persian digits. The result always has a value;
// OptText() stands for an absent one.
OptText t(const char* s) {
    return OptText(QString::fromUtf8(s));
}

// Qt's own writing of a Solar Hijri day in Persian, which the labels match.
QString qt_jalali(const QDate& day) {
    static const QLocale persian(QLocale::Persian, QLocale::Iran);
    return persian.toString(day, u"d MMMM yyyy", QCalendar(QCalendar::System::Jalali));
}
} // namespace

class TimeLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With Persian as the default locale, expectations such as "Jun 08" and "May 15, 2025" can
    // hold only if the labels take their month names from elsewhere.
    void initTestCase() {
        // Month names must not follow the system's language.
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    }

    // QtTest calls this after each test function and each data row, also after a failed one, so a
    // Jalali setting cannot leak into the next.
    void cleanup() { set_label_calendar(LabelCalendar::Gregorian); }

    void parsing_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<bool>("valid");
        // The one valid row. parsing() compares with this very moment, so another valid row would
        // have to carry the same one or bring its expected date along.
        QTest::newRow("exact form") << t("2024-03-05 09:07:02") << true;
        QTest::newRow("absent") << OptText() << false;
        QTest::newRow("empty") << t("") << false;
        QTest::newRow("T separator") << t("2024-03-05T09:07:02") << false;
        QTest::newRow("fractional seconds") << t("2024-03-05 09:07:02.5") << false;
        QTest::newRow("zone suffix") << t("2024-03-05 09:07:02Z") << false;
        QTest::newRow("bare date") << t("2024-03-05") << false;
        QTest::newRow("no seconds") << t("2024-03-05 09:07") << false;
        // 2024 is a leap year with a February 29th, so the 30th is the first day that cannot
        // exist; it is refused and not carried over into March.
        QTest::newRow("impossible day") << t("2024-02-30 10:00:00") << false;
        // ISO 8601 can write the end of a day as 24:00, but here it is no valid time and does not
        // become midnight of the 2nd.
        QTest::newRow("hour 24") << t("2024-02-01 24:00:00") << false;
        QTest::newRow("persian digits") << t("۲۰۲۴-03-05 09:07:02") << false;
        QTest::newRow("leading blank") << t(" 2024-03-05 09:07:02") << false;
    }
    void parsing() {
        QFETCH(OptText, value);
        QFETCH(bool, valid);
        const auto parsed = parse_server_datetime(value);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->date(), QDate(2024, 3, 5));
            QCOMPARE(parsed->time(), QTime(9, 7, 2));
        }
    }

    void wall_clock_is_never_shifted() {
        // 02:30 on a day when many zones skip that hour stays 02:30.
        const auto parsed = parse_server_datetime(t("2024-03-31 02:30:00"));
        QVERIFY(parsed);
        QCOMPARE(parsed->time(), QTime(2, 30));
    }

    void compact_time_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<QString>("expected");
        // Seconds are cut, not rounded: 09:07:59 stays 09:07.
        QTest::newRow("parsed") << t("2024-03-05 09:07:59") << "09:07";
        QTest::newRow("unparsable kept") << t("yesterday-ish") << "yesterday-ish";
        QTest::newRow("absent") << OptText() << "";
    }
    void compact_time() {
        QFETCH(OptText, value);
        QFETCH(QString, expected);
        // The leading :: is needed because the test slot of the same name hides the function
        // inside the class.
        QCOMPARE(::compact_time(value), expected);
    }

    void conversation_label_data() {
        QTest::addColumn<OptText>("message");
        QTest::addColumn<OptText>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same day") << t("2024-06-10 08:05:00") << t("2024-06-10 23:00:00")
                                  << "08:05";
        // Two minutes apart, yet "Yesterday": calendar days are compared, not elapsed hours.
        QTest::newRow("yesterday across midnight")
            << t("2024-06-09 23:59:00") << t("2024-06-10 00:01:00") << "Yesterday";
        // A message dated after the server's day gets its time only, like one of today.
        QTest::newRow("message after server time")
            << t("2024-06-11 10:00:00") << t("2024-06-10 09:00:00") << "10:00";
        QTest::newRow("two days earlier")
            << t("2024-06-08 10:00:00") << t("2024-06-10 09:00:00") << "Jun 08";
        QTest::newRow("earlier month")
            << t("2024-02-03 10:00:00") << t("2024-06-10 09:00:00") << "Feb 03";
        QTest::newRow("new year's yesterday")
            << t("2023-12-31 22:00:00") << t("2024-01-01 01:00:00") << "Yesterday";
        // A few days back across New Year read like any other days.
        QTest::newRow("days before New Year")
            << t("2023-12-30 22:00:00") << t("2024-01-01 01:00:00") << "Dec 30";
        // At 333 days back the year is left out although 2023 is not the server's year; the next
        // row, 365 days back, has it. So the age decides, not the year number.
        QTest::newRow("eleven months back")
            << t("2023-02-02 10:00:00") << t("2024-01-01 01:00:00") << "Feb 02";
        QTest::newRow("a year back, the year written")
            << t("2023-01-01 10:00:00") << t("2024-01-01 01:00:00") << "Jan 01, 2023";
        QTest::newRow("years back")
            << t("2019-07-04 10:00:00") << t("2024-06-10 09:00:00") << "Jul 04, 2019";
        QTest::newRow("server time absent") << t("2024-06-08 07:45:00") << OptText() << "07:45";
        QTest::newRow("server time unparsable") << t("2024-06-08 07:45:00") << t("now") << "07:45";
        QTest::newRow("unparsable kept")
            << t("2024-06-08T07:45:00") << t("2024-06-10 09:00:00") << "2024-06-08T07:45:00";
        QTest::newRow("message absent") << OptText() << t("2024-06-10 09:00:00") << "";
    }
    void conversation_label() {
        QFETCH(OptText, message);
        QFETCH(OptText, now);
        QFETCH(QString, expected);
        QCOMPARE(conversation_time_label(message, now), expected);
    }

    void duration_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        // 8280 s is 2 * 3600 + 18 * 60. Seconds short of a full minute are dropped, which is why
        // 59 gives no minute.
        QTest::newRow("8280") << 8280.0 << "02h 18m";
        QTest::newRow("59") << 59.0 << "00h 00m";
        QTest::newRow("360000") << 360000.0 << "100h 00m";
        QTest::newRow("negative") << -90.0 << "00h 00m";
        // Rounding to whole seconds comes before the split: 3599.5 becomes 3600 and so a full
        // hour, where cutting would give 00h 59m.
        QTest::newRow("half to even up") << 3599.5 << "01h 00m";
        QTest::newRow("half to even down") << 3600.5 << "01h 00m";
        // The value is held at the largest signed 64-bit number, 9223372036854775807 s, which is
        // 2562047788015215 h and 1807 s, so 30 minutes. Converting 1e300 to an integer directly
        // would be undefined.
        QTest::newRow("beyond 64 bits") << 1e300 << "2562047788015215h 30m";
    }
    void duration() {
        QFETCH(double, seconds);
        QTEST(duration_text(seconds), "expected");
    }

    // Days and moments in one form on every page, whatever the locale.
    void dates() {
        QCOMPARE(date_text(QDate(2025, 5, 15)), QStringLiteral("May 15, 2025"));
        QCOMPARE(date_text(QDate(2025, 9, 3)), QStringLiteral("Sep 3, 2025"));
        QCOMPARE(date_time_text(QDateTime(QDate(2025, 5, 15), QTime(9, 5), Qt::UTC)),
                 QStringLiteral("May 15, 2025 at 09:05"));
        // The seconds are cut here too, so the last minute of the year does not round into January
        // 1st.
        QCOMPARE(date_time_text(*parse_server_datetime(t("2024-12-31 23:59:59"))),
                 QStringLiteral("Dec 31, 2024 at 23:59"));
    }

    // Esfand ends on its 29th, or its 30th in a leap year, and the next day
    // is Farvardin 1st of the new year, on March 20th or 21st.
    void jalali_days_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("axis");
        QTest::newRow("last of Esfand 1402") << QDate(2024, 3, 19) << "۲۹ اسفند ۱۴۰۲"
                                             << "۱۲/۲۹";
        QTest::newRow("Nowruz 1403, March 20") << QDate(2024, 3, 20) << "۱ فروردین ۱۴۰۳"
                                               << "۰۱/۰۱";
        QTest::newRow("Esfand 30th of leap 1403") << QDate(2025, 3, 20) << "۳۰ اسفند ۱۴۰۳"
                                                  << "۱۲/۳۰";
        QTest::newRow("Nowruz 1404, March 21") << QDate(2025, 3, 21) << "۱ فروردین ۱۴۰۴"
                                               << "۰۱/۰۱";
        QTest::newRow("last of Esfand 1404") << QDate(2026, 3, 20) << "۲۹ اسفند ۱۴۰۴"
                                             << "۱۲/۲۹";
        QTest::newRow("Nowruz 1405") << QDate(2026, 3, 21) << "۱ فروردین ۱۴۰۵"
                                     << "۰۱/۰۱";
        QTest::newRow("Gregorian New Year's Eve") << QDate(2025, 12, 31) << "۱۰ دی ۱۴۰۴"
                                                  << "۱۰/۱۰";
        QTest::newRow("Gregorian New Year") << QDate(2026, 1, 1) << "۱۱ دی ۱۴۰۴"
                                            << "۱۰/۱۱";
        QTest::newRow("Gregorian leap day") << QDate(2024, 2, 29) << "۱۰ اسفند ۱۴۰۲"
                                            << "۱۲/۱۰";
        // Six months of 31 days and three of 30 make 276 days, which lead from March 21st to
        // December 22nd, the 1st of Dey.
        QTest::newRow("month's turn") << QDate(2026, 12, 22) << "۱ دی ۱۴۰۵"
                                      << "۱۰/۰۱";
        QTest::newRow("sample day") << QDate(2025, 5, 15) << "۲۵ اردیبهشت ۱۴۰۴"
                                    << "۰۲/۲۵";
        QTest::newRow("today's example") << QDate(2027, 1, 2) << "۱۲ دی ۱۴۰۵"
                                         << "۱۰/۱۲";
    }
    void jalali_days() {
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        QFETCH(QString, axis);
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(date_text(day), expected);
        // The second comparison ties the written-out text to Qt's calendar, so an error in a row
        // and one in the label code can be told apart.
        QCOMPARE(date_text(day), qt_jalali(day));
        QCOMPARE(numeric_month_day(day), axis);
        QCOMPARE(date_time_text(QDateTime(day, QTime(9, 5), Qt::UTC)),
                 expected + QStringLiteral("، ساعت ۰۹:۰۵"));
    }

    // Counts in the calendar's digits.
    void label_numbers() {
        QCOMPARE(label_number(1205), QStringLiteral("1205"));
        QCOMPARE(label_number(-3), QStringLiteral("-3"));
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(label_number(1205), QStringLiteral("۱۲۰۵"));
        QCOMPARE(label_number(0), QStringLiteral("۰"));
    }

    // Every year's end, leap or not, as Qt's calendar has it.
    void jalali_year_ends() {
        set_label_calendar(LabelCalendar::Jalali);
        const QCalendar jalali(QCalendar::System::Jalali);
        int leap_years = 0;
        for (int year = 1390; year <= 1420; ++year) {
            const int last = jalali.daysInMonth(12, year);
            // Qt's two answers must agree before either is used: Esfand has 30 days in a leap year
            // and 29 otherwise.
            QCOMPARE(last, jalali.isLeapYear(year) ? 30 : 29);
            leap_years += jalali.isLeapYear(year) ? 1 : 0;
            const QDate end = jalali.dateFromParts(year, 12, last);
            QCOMPARE(date_text(end), qt_jalali(end));
            QVERIFY(date_text(end).startsWith(persian_digits(QString::number(last)) + u' '));
            QCOMPARE(date_text(end.addDays(1)), qt_jalali(end.addDays(1)));
            QCOMPARE(date_text(end.addDays(1)),
                     QStringLiteral("۱ فروردین ") + persian_digits(QString::number(year + 1)));
        }
        // Makes sure the 31 years did include leap years, so both lengths of Esfand were met.
        QVERIFY(leap_years >= 6);
    }

    void jalali_conversation_labels_data() {
        QTest::addColumn<OptText>("message");
        QTest::addColumn<OptText>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same day") << t("2025-03-21 08:05:00") << t("2025-03-21 23:00:00")
                                  << "۰۸:۰۵";
        QTest::newRow("yesterday across Nowruz")
            << t("2025-03-20 23:59:00") << t("2025-03-21 00:01:00") << "دیروز";
        // April 10th is already in 1404 and the message in 1403, yet the year is left out because
        // only 21 days lie between.
        QTest::newRow("last year's Esfand 30th")
            << t("2025-03-20 10:00:00") << t("2025-04-10 09:00:00") << "۳۰ اسفند";
        QTest::newRow("a year back, the year written")
            << t("2024-01-01 10:00:00") << t("2025-01-01 01:00:00") << "۱۱ دی ۱۴۰۲";
        QTest::newRow("server time absent") << t("2024-06-08 07:45:00") << OptText() << "۰۷:۴۵";
        QTest::newRow("unparsable kept")
            << t("2024-06-08T07:45:00") << t("2024-06-10 09:00:00") << "2024-06-08T07:45:00";
    }
    void jalali_conversation_labels() {
        QFETCH(OptText, message);
        QFETCH(OptText, now);
        QFETCH(QString, expected);
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(conversation_time_label(message, now), expected);
    }

    // One switch turns every word and digit, and back; durations stay.
    void the_calendar_is_one_switch() {
        // The spy must exist before the first switch, and the setting must still be Gregorian, or
        // the first call would change nothing and emit nothing.
        QSignalSpy changed(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed);
        set_label_calendar(LabelCalendar::Jalali);
        // A repeated value emits no second signal, hence a count of 1.
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(::compact_time(t("2024-03-05 09:07:59")), QStringLiteral("۰۹:۰۷"));
        QCOMPARE(just_now_text(), QStringLiteral("اکنون"));
        QCOMPARE(today_text(), QStringLiteral("امروز"));
        QCOMPARE(yesterday_text(), QStringLiteral("دیروز"));
        QCOMPARE(duration_text(8280), QStringLiteral("02h 18m"));
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(just_now_text(), JUST_NOW);
        QCOMPARE(today_text(), QStringLiteral("Today"));
        QCOMPARE(date_text(QDate(2025, 5, 15)), QStringLiteral("May 15, 2025"));
        QCOMPARE(numeric_month_day(QDate(2025, 5, 15)), QStringLiteral("05/15"));
    }
};

QTEST_APPLESS_MAIN(TimeLabelsTest)
#include "test_time_labels.moc"
