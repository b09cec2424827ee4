#include "clock/pictureheader.h"

namespace pictureheader {

namespace {

// Reads unsigned numbers at an offset; every caller checks the length first.
quint32 bigEndian16(const QByteArray& bytes, int at)
{
    return (quint32(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]);
}

quint32 littleEndian16(const QByteArray& bytes, int at)
{
    return quint8(bytes[at]) | (quint32(quint8(bytes[at + 1])) << 8);
}

quint32 littleEndian32(const QByteArray& bytes, int at)
{
    return littleEndian16(bytes, at) | (littleEndian16(bytes, at + 2) << 16);
}

// JPEG: the libjpeg reader decodes a sequential file whose first scan holds
// every component one band of rows at a time, so it can scale or clip on
// the way; a progressive file, or one whose components come in scans of
// their own, needs every coefficient of the picture in memory first.
Facts inspectJpeg(const QByteArray& head)
{
    Facts facts;
    facts.format = "jpeg";
    int components = 0;
    bool progressive = false;
    int at = 2; // after the start-of-image marker
    while (at + 4 <= head.size()) {
        if (quint8(head[at]) != 0xff)
            break; // not a marker where one must be
        const quint8 marker = quint8(head[at + 1]);
        if (marker == 0xff) { // fill byte before a marker
            ++at;
            continue;
        }
        const int length = int(bigEndian16(head, at + 2));
        if (length < 2)
            break;
        const int body = at + 4;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && body + 6 <= head.size()) {
            components = quint8(head[body + 5]);
            // SOF2, SOF6, SOF10 and SOF14 are progressive.
            progressive = (marker & 0x03) == 0x02;
        } else if (marker == 0xda && body < head.size()) { // start of scan: the entropy-coded data follows
            const int inScan = quint8(head[body]);
            const bool onePass = components > 0 && !progressive && inScan == components;
            facts.streamsScaled = onePass;
            facts.streamsClipped = onePass;
            // Two bytes a coefficient, 64 of them for each block of 8 x 8
            // pixels of every component: two bytes per pixel and component.
            facts.bufferBytesPerPixel = onePass ? 0 : 2 * qMax(components, 1);
            return facts;
        }
        at = body + length - 2;
    }
    // The first scan lies beyond what was read, or the markers make no sense:
    // count on the most the reader could need (four components).
    facts.bufferBytesPerPixel = 2 * 4;
    return facts;
}

// PNG: the reader scales a non-interlaced file row by row; an interlaced one
// it decodes whole first.
Facts inspectPng(const QByteArray& head)
{
    Facts facts;
    facts.format = "png";
    // Signature (8), chunk length (4) and type "IHDR" (4), then width, height,
    // depth, colour type, compression, filter and, at offset 28, interlace.
    if (head.size() > 28 && head.mid(12, 4) == "IHDR")
        facts.streamsScaled = head[28] == 0;
    return facts;
}

// BMP: the reader takes a file that ends inside the pixel rows for complete
// and shows what it got; the header tells how far the rows of an
// uncompressed picture run.
Facts inspectBmp(const QByteArray& head)
{
    Facts facts;
    facts.format = "bmp";
    constexpr int kInfoHeader = 14; // after "BM", the file size, two reserved words and the data offset
    if (head.size() < kInfoHeader + 16)
        return facts;
    const quint32 dataOffset = littleEndian32(head, 10);
    const quint32 infoSize = littleEndian32(head, kInfoHeader);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = 0;
    constexpr quint32 kOs2InfoHeader = 64; // its compression numbers mean other things
    if (infoSize == 12) { // OS/2 1.x core header: 16-bit sizes, never compressed
        width = littleEndian16(head, kInfoHeader + 4);
        height = littleEndian16(head, kInfoHeader + 6);
        bitsPerPixel = littleEndian16(head, kInfoHeader + 10);
    } else if (infoSize >= 40 && head.size() >= kInfoHeader + 20) {
        width = qint32(littleEndian32(head, kInfoHeader + 4));
        height = qint32(littleEndian32(head, kInfoHeader + 8));
        bitsPerPixel = littleEndian16(head, kInfoHeader + 14);
        compression = littleEndian32(head, kInfoHeader + 16);
    } else {
        return facts;
    }
    // Only plain rows (no compression, or bit fields) have a size known in advance.
    constexpr quint32 kRgb = 0;
    constexpr quint32 kBitFields = 3;
    // Sizes past the reader's own limits leave nothing to check.
    constexpr qint64 kLongestSide = 1 << 20;
    if ((compression != kRgb && (compression != kBitFields || infoSize == kOs2InfoHeader)) || width <= 0
        || width > kLongestSide || height == 0 || qAbs(height) > kLongestSide || bitsPerPixel == 0 || bitsPerPixel > 32)
        return facts;
    // Each row is padded to a multiple of four bytes; a negative height means top-down rows.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    facts.minimumFileSize = qint64(dataOffset) + rowBytes * qAbs(height);
    return facts;
}

} // namespace

Facts inspect(const QByteArray& head)
{
    if (head.startsWith("\xff\xd8\xff"))
        return inspectJpeg(head);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return inspectPng(head);
    if (head.startsWith("BM"))
        return inspectBmp(head);
    return Facts();
}

} // namespace pictureheader
