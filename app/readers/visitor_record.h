#pragma once

// The visitor record that the chat page hands to the customer profile for
// its open conversation: only what the conversation's record says, so the
// profile never shows someone else's e-mail, verified mark or picture for
// a real customer. The profile lays it over its own base record (the sample
// visitor in demo mode).

#include <QJsonObject>

QJsonObject profile_visitor_record(const QJsonObject& conversation);
