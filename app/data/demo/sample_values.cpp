/*
 * Serves the built-in sample content to the screens in demo mode, and an empty optional or empty
 * object otherwise, so a caller learns from the result alone whether there is a sample to show.
 * The mode is read once, in the constructor, and each method tests it before building anything.
 * The values come partly from the demo data readers and partly from literals here, and are built
 * anew on each call.
 */
#include "app/data/demo/sample_values.h"

#include "app/data/demo/demo_data.h"

namespace {

// An item that is not an object becomes an empty one, so the list keeps the array's length and
// order.
QList<QJsonObject> objects(const QJsonArray& list) {
    QList<QJsonObject> out;
    for (const QJsonValue& item : list) {
        out << item.toObject();
    }
    return out;
}

} // namespace

// Only the flag is copied, so the config need not outlive this object.
SampleValues::SampleValues(const AppConfig& config)
    : demo_mode_(config.demo_mode) {}

std::optional<SampleDashboard> SampleValues::dashboard() const {
    if (!demo_mode_) {
        return std::nullopt;
    }
    // The demo report goes through the `reports` readers; only the first three figures and the
    // trends are literals here.
    const QJsonObject report = DEMO_REPORT();
    const reports::Summary summary =
        reports::read_summary(report.value(QLatin1String("summary")).toObject());
    SampleDashboard out;
    out.kpis = {{{QStringLiteral("36"), QStringLiteral("↓ 8%")},
                 {QStringLiteral("14"), QStringLiteral("↑ 12%")},
                 {QStringLiteral("28"), QStringLiteral("↓ 5%")},
                 {QString::number(summary.resolved.value_or(0)), QStringLiteral("↑ 18%")}}};
    out.response = {summary.response_time.value_or(QString()), QStringLiteral("↓ 10%")};
    out.rate = summary.rate.value_or(0);
    out.rate_trend = QStringLiteral("↑ 6%");
    out.series = reports::read_daily(report.value(QLatin1String("daily")).toArray());
    // first() needs a filled array; DEMO_REPORT holds one operator.
    out.top_operator = reports::read_operator(
        report.value(QLatin1String("operators")).toArray().first().toObject());
    return out;
}

QJsonObject SampleValues::customer_record() const {
    // No optional here: the visitor's own fields are laid over the result, and an empty object
    // adds nothing to them.
    return demo_mode_ ? DEMO_VISITOR() : QJsonObject();
}

std::optional<SampleCustomer> SampleValues::customer() const {
    if (!demo_mode_) {
        return std::nullopt;
    }
    // The values are positional and must follow the field order of SampleCustomer.
    return SampleCustomer{
        {QStringLiteral("28"), QStringLiteral("3"), QStringLiteral("125")},
        {{QStringLiteral("VIP"), QStringLiteral("ویژه")},
         {QStringLiteral("Technical"), QStringLiteral("فنی")},
         {QStringLiteral("Finance"), QStringLiteral("مالی")}},
        PROFILE_HISTORY(),
        QStringLiteral("مشتری VIP با سابقه خرید بالا.\nدرخواست رسیدگی سریع دارد."),
        QStringLiteral("نیما فرهانی"),
        QDate(2025, 4, 20),
    };
}

std::optional<QList<QJsonObject>> SampleValues::contacts() const {
    if (!demo_mode_) {
        return std::nullopt;
    }
    return objects(CONTACTS());
}

std::optional<SampleTicket> SampleValues::ticket() const {
    if (!demo_mode_) {
        return std::nullopt;
    }
    return SampleTicket{
        .number = QStringLiteral("#1723"),
        .subject = QStringLiteral("مشکل بازگشت وجه سفارش"),
        .created = QStringLiteral("May 15, 2025 at 09:11"),
        .support_email = QStringLiteral("support@varzano.example"),
        .deadline = QStringLiteral("May 15, 2025 at 11:00"),
        .countdown = QStringLiteral("◷  ۰۰:۳۲:۴۵ باقی‌مانده"),
        .issue = QStringLiteral("مشتری اعلام کرده مبلغ سفارش دوبار از حساب او کسر شده است.\n"
                                "#ORD-88421 و مبلغ بازگشت وجه هنوز دریافت نشده است."),
        .customer_name = QStringLiteral("مریم رضایی"),
        .customer_phone = QStringLiteral("+98 912 345 6789"),
        .customer_email = QStringLiteral("maryam.rezaei@example.com"),
        .customer_since = QStringLiteral("تهران، ایران • مشتری از مارس ۲۰۲۴"),
        .channel = QStringLiteral("whatsapp"),
        .channel_reference = QStringLiteral("wa_88421_5192"),
        .channel_time = QStringLiteral("May 15, 2025 at 09:10"),
        .sla_percent = 68,
    };
}

std::optional<QDate> SampleValues::conversation_date() const {
    if (!demo_mode_) {
        return std::nullopt;
    }
    // The same day as the sample ticket's creation, May 15, 2025.
    return QDate(2025, 5, 15);
}
