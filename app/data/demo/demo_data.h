#pragma once

// Built-in sample data: demo mode runs the whole client on it without a
// server, and a few screens without server data of their own use it in every
// mode. Each reader returns a fresh copy, so no caller can change what the
// next one sees and every demo sign-in starts from the same state.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Stands in for a bearer token in demo mode; it opens nothing and is never stored.
inline constexpr char DEMO_TOKEN[] = "demo-token-not-a-secret";

// The demo operator's user id; member 2 of the sample workspace.
inline constexpr qint64 DEMO_OPERATOR_ID = 2;

// The demo operator's name in Persian script, where a page lists people by
// their Persian names (the dashboard's best operators).
inline constexpr char DEMO_OPERATOR_PERSIAN_NAME[] = "نیما فراهانی";

// A `login` reply for the demo operator (member 2 of workspace 1).
QJsonObject DEMO_LOGIN_PAYLOAD();

// Five inbox rows as the `conversations` action returns them. Their
// `unread` values add up to 7; the login payload's total says 8 on purpose.
QJsonArray DEMO_CONVERSATIONS();

// Nine messages of one conversation (ids 240 to 248) as `messages` returns them.
QJsonArray DEMO_MESSAGES();

// The visitor of conversation 24.
QJsonObject DEMO_VISITOR();

// Six workspace members; id 0 stands for no assignee.
QJsonArray DEMO_MEMBERS();

// Display name of a member of DEMO_MEMBERS, or "" when there is none with that id.
QString demo_member_name(qint64 id);

// Two canned replies as `canned` returns them.
QJsonArray DEMO_CANNED();

// Five rows of the contacts page.
QJsonArray CONTACTS();

// Four past conversations of the customer profile.
QJsonArray PROFILE_HISTORY();

// Seven points each of `days`, `inbound`, `outbound` and `response_hours`.
QJsonObject DASHBOARD();

// The `reports` reply of the sample week: the DASHBOARD series as its daily
// rows, the week's figures, and one operator (the demo operator).
QJsonObject DEMO_REPORT();
