/*
 * Makes PNG bytes in two ways: by Qt's encoder for a picture that decodes, and chunk by chunk for
 * one whose header and pixel data disagree.
 */
#include "support/pictures.h"

#include <QBuffer>

namespace {

QByteArray big_endian(quint32 value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = char((value >> (24 - 8 * i)) & 0xFF);
    }
    return out;
}

quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The mask is all ones when the low bit is set and 0 otherwise, so the polynomial is
            // applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    // The length counts the data alone, while the checksum covers the type too: an IHDR chunk has
    // length 13 and a checksum over 17 bytes.
    return big_endian(quint32(data.size())) + typed + big_endian(crc32(typed));
}

} // namespace

QByteArray solid_png(QColor colour, QSize size, QImage::Format format) {
    QImage image(size, format);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// qCompress puts a 4-byte length before the zlib stream, which mid(4) cuts off. The stream unpacks
// to 16 bytes, so `size` must need more than that, at height * (1 + 4 * width): 2 by 2 needs 18.
QByteArray png_claiming(QSize size) {
    // 8-bit RGBA, deflate, no interlacing; then the start of a zlib stream.
    const QByteArray header = big_endian(quint32(size.width())) +
                              big_endian(quint32(size.height())) +
                              QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4)) + chunk("IEND", {});
}
