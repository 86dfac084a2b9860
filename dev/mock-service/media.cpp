/*
 * Builds PNG, WAV and PDF files byte by byte in memory, and reads the playing time back from a WAV
 * header. The PNG and WAV writers share small helpers that append integers in the byte order their
 * format requires: big-endian for PNG, little-endian for WAV. Sizes, checksums and offsets are
 * computed from the finished content, so each part is assembled before the field that describes
 * it. wav_duration depends on the header layout that make_wav writes.
 */
#include "media.h"

#include <QList>
#include <QtEndian>
#include <array>
#include <cmath>

namespace mock {

namespace {

quint32 crc32(const QByteArray& data) {
    // The table is built once and holds the effect of each byte value, so the loop below handles a
    // byte per step instead of a bit.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data) {
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void put_be32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void put_le(QByteArray& out, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(char((v >> (8 * i)) & 0xFF));
    }
}

// The length counts the data alone, while the checksum covers the type and the data, which is why
// the two are joined first.
void png_chunk(QByteArray& out, const char* type, const QByteArray& data) {
    put_be32(out, quint32(data.size()));
    QByteArray typed(type, 4);
    typed.append(data);
    out.append(typed);
    put_be32(out, crc32(typed));
}

int channel(quint32 rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

} // namespace

QByteArray make_png(int width, int height, quint32 from_rgb, quint32 to_rgb) {
    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    // The largest x + y, so the blend runs from exactly 0 to 1. A 1x1 image would give 0 and a
    // division by zero, hence the minimum of 1.
    const int span = std::max(1, width + height - 2);
    for (int y = 0; y < height; ++y) {
        raw.append(char(0)); // no filter
        for (int x = 0; x < width; ++x) {
            const double t = double(x + y) / span;
            for (const int shift : {16, 8, 0}) {
                const int a = channel(from_rgb, shift);
                const int b = channel(to_rgb, shift);
                raw.append(char(std::lround(a + (b - a) * t)));
            }
        }
    }
    QByteArray header;
    put_be32(header, quint32(width));
    put_be32(header, quint32(height));
    header.append(char(8)); // bit depth
    header.append(char(2)); // true colour
    header.append(3, char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png_chunk(png, "IHDR", header);
    png_chunk(png, "IDAT", qCompress(raw, 9).mid(4)); // drop Qt's length prefix
    png_chunk(png, "IEND", QByteArray());
    return png;
}

QByteArray make_wav(double seconds, int sample_rate, double frequency) {
    const int samples = int(seconds * sample_rate);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / sample_rate;
        // Fades in and out over an eighth of a second, so the tone does not click: at t = 0.05 the
        // factor is 0.4.
        const double envelope = std::min(1.0, std::min(t, seconds - t) * 8.0);
        const double v = std::sin(2 * M_PI * frequency * t) * 0.3 * envelope;
        put_le(pcm, quint32(qint16(v * 32767)) & 0xFFFF, 2);
    }
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put_le(wav, quint32(36 + pcm.size()), 4);
    wav.append("WAVEfmt ");
    put_le(wav, 16, 4);
    put_le(wav, 1, 2); // PCM
    put_le(wav, 1, 2); // mono
    put_le(wav, quint32(sample_rate), 4);
    put_le(wav, quint32(sample_rate * 2), 4);
    put_le(wav, 2, 2);
    put_le(wav, 16, 2);
    wav.append("data");
    put_le(wav, quint32(pcm.size()), 4);
    wav.append(pcm);
    return wav;
}

QString wav_duration(const QByteArray& wav) {
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") {
        return QString();
    }
    // Fixed offsets, right for a plain 44-byte header. With a byte rate of 16000, 112000 data
    // bytes make 7 seconds, shown as "0:07".
    const quint32 byte_rate = qFromLittleEndian<quint32>(wav.constData() + 28);
    const quint32 data_size = qFromLittleEndian<quint32>(wav.constData() + 40);
    if (byte_rate == 0) {
        return QString();
    }
    const int total = int(std::lround(double(data_size) / byte_rate));
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

QByteArray make_pdf(const QString& line) {
    QByteArray text = line.toLatin1();
    // Backslashes go first, or those added before the parentheses would be doubled in turn.
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET";
    // Objects are numbered by position, and references such as "4 0 R" are written out, so the
    // order must not change.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype off : offsets) {
        // Each entry must be exactly 20 bytes, including the space before the line break, because
        // readers find entries by position.
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace mock
