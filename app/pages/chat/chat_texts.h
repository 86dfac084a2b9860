/*
 * Holds the chat page's Persian wording as shared constants. Being inline, each is one object for
 * the whole program, however many sources include the header.
 */
#pragma once

// The chat page's own texts, in one place.

#include <QString>

namespace chat_texts {

inline const QString BOX_TITLE = QStringLiteral("ورزانو");
// Why a text was not sent; it stays in the composer.
inline const QString NO_CONVERSATION_TO_SEND = QStringLiteral("پیام ارسال نشد: گفتگویی باز نیست.");
// Opens with the same words as NO_CONVERSATION_TO_SEND; only the reason after the colon differs.
inline const QString STILL_SENDING =
    QStringLiteral("پیام ارسال نشد: پیام قبلی هنوز در حال ارسال است.");

// Header
inline const QString MORE = QStringLiteral("گزینه‌های بیشتر");
inline const QString BACK = QStringLiteral("بازگشت به گفتگوها");
// CLOSE and REOPEN name an action, while OPEN and CLOSED further down name a state.
inline const QString CLOSE = QStringLiteral("بستن");
inline const QString REOPEN = QStringLiteral("بازگشایی گفتگو");
inline const QString ASSIGN = QStringLiteral("تخصیص");
inline const QString VISITOR = QStringLiteral("بازدیدکننده");
inline const QString CUSTOMER = QStringLiteral("مشتری");
inline const QString ONLINE = QStringLiteral("آنلاین");
inline const QString OFFLINE = QStringLiteral("آفلاین");
inline const QString OPEN = QStringLiteral("باز");
inline const QString CLOSED = QStringLiteral("بسته");
// Ends in a colon and a space so that a name can follow directly; trimming it would run the two
// together.
inline const QString ASSIGNEE = QStringLiteral("مسئول: ");
inline const QString UNASSIGNED = QStringLiteral("تخصیص‌داده‌نشده");
// A prefix like ASSIGNEE: followed by PRIORITY_HIGH it reads "اولویت: زیاد".
inline const QString PRIORITY = QStringLiteral("اولویت: ");
// The four priority labels are repeated word for word in PRIORITIES in conversation_actions.cpp,
// so a change of wording has to be made in both places.
inline const QString PRIORITY_NONE = QStringLiteral("بدون اولویت");
inline const QString PRIORITY_LOW = QStringLiteral("کم");
inline const QString PRIORITY_MEDIUM = QStringLiteral("متوسط");
inline const QString PRIORITY_HIGH = QStringLiteral("زیاد");

// Timeline
inline const QString TIMELINE = QStringLiteral("پیام‌های گفتگو");

// Composer
inline const QString NOTE_BAR = QStringLiteral("یادداشت داخلی (خصوصی)");
inline const QString CANCEL = QStringLiteral("لغو");
inline const QString RECORDING = QStringLiteral("● در حال ضبط پیام صوتی");
inline const QString ATTACH = QStringLiteral("پیوست فایل");
inline const QString EMOJI = QStringLiteral("افزودن ایموجی");
inline const QString REPLY_PLACEHOLDER = QStringLiteral("پیام خود را وارد کنید...");
inline const QString NOTE_PLACEHOLDER = QStringLiteral("یادداشت داخلی را بنویسید…");
inline const QString MESSAGE_TEXT = QStringLiteral("متن پیام");
inline const QString RECORD = QStringLiteral("ضبط پیام صوتی");
inline const QString SEND_TOOLTIP = QStringLiteral("ارسال");
inline const QString SEND_VOICE_TOOLTIP = QStringLiteral("ارسال پیام صوتی");
inline const QString SEND_NAME = QStringLiteral("ارسال پیام");

} // namespace chat_texts
