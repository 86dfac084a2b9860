#pragma once

#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

using QueryItem = std::pair<QString, QString>;

// The address of one request to the mobile API: the configured base with any
// query of its own kept and `items` appended in order, each name and value
// fully percent-encoded (so "+" or "&" in a value stay what they are).
// Blanks around the base are ignored, blanks and non-ASCII letters in its path
// are encoded, and a fragment is dropped: it never goes on the wire, and left
// in place it would hide the query from the server. A base that cannot be an
// address (control characters, unparsable) gives an invalid QUrl.
QUrl api_address(const QString& base_url, const std::vector<QueryItem>& items);
