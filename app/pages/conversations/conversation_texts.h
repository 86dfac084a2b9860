/*
 * Holds the Persian wording of the inbox as inline constants, so every source that includes it
 * shares one object per text. They are QString objects rather than compile-time constants, and the
 * tabs and the page copy them into their widgets.
 */
#pragma once

// The inbox's texts: page, tabs and rows.

#include <QString>

namespace conversation_texts {

inline const QString PAGE_TITLE = QStringLiteral("گفتگوها");
inline const QString SEARCH_TOOLTIP = QStringLiteral("جستجوی گفتگوها");
inline const QString BELL_TOOLTIP = QStringLiteral("پیام‌های خوانده‌نشده");
// Stands in for the operator's name in the header while the user's name is empty.
inline const QString OPERATOR = QStringLiteral("اپراتور");
// Also sets the search field's text direction while nothing is typed.
inline const QString SEARCH_PLACEHOLDER =
    QStringLiteral("جستجو بر اساس نام، شماره تلفن یا ایمیل...");
// Shown when the session's permissions say false for conversations; a missing entry doesn't bring
// it up.
inline const QString NO_PERMISSION =
    QStringLiteral("حساب اپراتور شما دسترسی مشاهده گفتگوها را ندارد.");
// For a reply whose list is not a list; the rows already shown stay.
inline const QString INVALID_REPLY = QStringLiteral("پاسخ دریافتی گفتگوها نامعتبر است.");
inline const QString LOADING_MORE = QStringLiteral("در حال بارگذاری…");
inline const QString EMPTY_LIST = QStringLiteral("گفتگویی با این فیلتر پیدا نشد.");

// The titles stand without counts, which set_counts() adds in brackets.
inline const QString TAB_ALL = QStringLiteral("همه");
inline const QString TAB_ME = QStringLiteral("اختصاص‌داده‌شده به من");
inline const QString TAB_NONE = QStringLiteral("بدون مسئول");
inline const QString TAB_UNANSWERED = QStringLiteral("بی‌پاسخ");
inline const QString TAB_UNREAD = QStringLiteral("خوانده‌نشده");

inline const QString GUEST_INITIALS = QStringLiteral("بازدیدکننده");
inline const QString GUEST_TITLE = QStringLiteral("بازدیدکننده مهمان");
inline const QString NO_VALUE = QStringLiteral("—");
inline const QString UNASSIGNED = QStringLiteral("تخصیص‌داده‌نشده");
// Both captions end in a space, so a value can follow directly.
inline const QString ASSIGNEE_CAPTION = QStringLiteral("مسئول: ");
inline const QString INBOX_CAPTION = QStringLiteral("صندوق: ");
inline const QString BOT_NONE = QStringLiteral("عادی");
inline const QString BOT_ACTIVE = QStringLiteral("ربات هوش مصنوعی");
inline const QString BOT_HANDED_OVER = QStringLiteral("تحویل به اپراتور");
inline const QString PRIORITY_HIGH = QStringLiteral("زیاد");
inline const QString PRIORITY_MEDIUM = QStringLiteral("متوسط");
inline const QString PRIORITY_LOW = QStringLiteral("کم");
// The kind of attachment a preview names, before the file's name.
inline const QString PREVIEW_VOICE = QStringLiteral("پیام صوتی");
inline const QString PREVIEW_IMAGE = QStringLiteral("تصویر");
inline const QString PREVIEW_VIDEO = QStringLiteral("ویدیو");
inline const QString PREVIEW_FILE = QStringLiteral("فایل");
// Marks a conversation with an unsent text of the operator's.
inline const QString DRAFT = QStringLiteral("پیش‌نویس");
// After the count, for assistive technology.
inline const QString UNREAD_MESSAGES = QStringLiteral("پیام خوانده‌نشده");

} // namespace conversation_texts
