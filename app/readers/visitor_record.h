#pragma once

// The visitor record that the chat page hands to the customer profile for
// its open conversation. In demo mode it is the sample visitor with the
// conversation's name, phone, channel and online flag laid over it; against
// a server it holds only what the conversation's record says, so the
// profile never shows the sample visitor's e-mail, verified mark or picture
// for a real customer.

#include <QJsonObject>

QJsonObject profile_visitor_record(const QJsonObject& conversation, bool demo_mode);
