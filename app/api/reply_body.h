#pragma once

#include <QByteArray>

// The part of a reply body that holds its JSON: a leading UTF-8 byte-order
// mark, which scripts saved with one put before every reply, is skipped.
QByteArray reply_json_bytes(const QByteArray& body);
