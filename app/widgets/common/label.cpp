/*
 * Builds labels that show values as plain text. elided_label() and date_label() both start from
 * label() and add cutting or a refresh when the calendar changes.
 */
#include "app/widgets/common/label.h"

#include "app/utils/label_calendar.h"
#include "app/utils/text_direction.h"
#include "app/utils/time_labels.h"
#include "app/widgets/common/plain_text_label.h"

QLabel* label(const DisplayValue& text, const QString& role, QWidget* parent, bool word_wrap) {
    auto* result = new PlainTextLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(safe_plain_text(text));
    result->setWordWrap(word_wrap);
    if (!role.isEmpty()) {
        result->setProperty("role", role);
    }
    apply_text_direction(result, result->text());
    return result;
}

PlainTextLabel* elided_label(const DisplayValue& text, const QString& role, QWidget* parent) {
    // The cast holds because label() creates nothing but a PlainTextLabel.
    auto* result = static_cast<PlainTextLabel*>(label(text, role, parent));
    result->set_elided(true);
    return result;
}

QLabel* date_label(const QDate& day, const QString& role, QWidget* parent) {
    QLabel* result = label(date_text(day), role, parent);
    // With the label as context, the connection ends when the label is destroyed.
    QObject::connect(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed, result,
                     [result, day] { result->setText(date_text(day)); });
    return result;
}
