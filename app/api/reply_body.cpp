/*
 * Removes one leading byte-order mark; other bodies return unchanged.
 */
#include "app/api/reply_body.h"

QByteArray reply_json_bytes(const QByteArray& body) {
    static const QByteArray BOM("\xEF\xBB\xBF");
    return body.startsWith(BOM) ? body.mid(BOM.size()) : body;
}
