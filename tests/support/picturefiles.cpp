/*
 * Makes test pictures as JPEG, PNG and GIF from one rule: paletteIndex maps a pixel to its colour.
 * The JPEG and PNG writers ask QuadrantPicture::row for one line at a time and hand it to the
 * compressor, so the pixels of the whole picture are not held at once. The GIF writer asks
 * paletteIndex directly and builds its bytes in memory. The two Declaring functions take finished
 * bytes and overwrite the size fields alone, so that header and data disagree.
 */
#include "support/picturefiles.h"

#include <QFile>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace testsupport {

namespace {

const QColor kPalette[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white};
constexpr int kWhite = 4;

// The marker wins over the quadrants, and an empty marker matches no pixel. In a picture of 100 x
// 80, pixel (60, 10) gives 0 + 1, green, and (60, 50) gives 2 + 1, yellow. An odd size leaves the
// extra column or row to the right or lower half.
int paletteIndex(const QuadrantPicture& picture, int x, int y)
{
    if (x < picture.marker.width() && y < picture.marker.height())
        return kWhite;
    const bool right = x >= picture.size.width() / 2;
    const bool below = y >= picture.size.height() / 2;
    return (below ? 2 : 0) + (right ? 1 : 0);
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The checksum covers type and data, while the length counts the data alone.
    const QByteArray typed = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return bigEndian32(quint32(data.size())) + typed + bigEndian32(quint32(crc));
}

void putLittleEndian16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char((value >> 8) & 0xff);
}

// Packs GIF codes of a fixed width, least significant bit first.
class CodeWriter
{
public:
    explicit CodeWriter(int width) : m_width(width) {}
    void put(int code)
    {
        // New bits go above those still waiting: with width 4, the codes 8 and 1 make 0x18, which
        // leaves as one byte. Fewer than eight bits stay behind after the loop, so the buffer has
        // room for the next code.
        m_buffer |= quint32(code) << m_bits;
        m_bits += m_width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xff));
        return m_bytes;
    }

private:
    int m_width;
    quint32 m_buffer = 0;
    int m_bits = 0;
    QByteArray m_bytes;
};

} // namespace

QColor QuadrantPicture::colourAt(int x, int y) const
{
    return kPalette[paletteIndex(*this, x, y)];
}

void QuadrantPicture::row(int y, uchar* rgb) const
{
    // Runs of one colour: the marker, then the left and the right half.
    const int width = size.width();
    const int half = width / 2;
    // Limited to the width, so that a marker wider than the picture does not write past the row.
    const int markerEnd = y < marker.height() ? qMin(marker.width(), width) : 0;
    for (int x = 0; x < width;) {
        // With width 10 and a marker of 3 the runs are 0 to 3, 3 to 5 and 5 to 10; a marker past
        // the middle swallows the left run. The colour at the first pixel of a run holds for all
        // of it.
        const int end = x < markerEnd ? markerEnd : (x < half ? half : width);
        const QColor& colour = kPalette[paletteIndex(*this, x, y)];
        const uchar pixel[3] = {uchar(colour.red()), uchar(colour.green()), uchar(colour.blue())};
        for (; x < end; ++x)
            std::copy_n(pixel, 3, rgb + 3 * x);
    }
}

bool writeJpeg(const QString& path, const QuadrantPicture& picture, bool progressive)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(picture.size.width());
    info.image_height = JDIMENSION(picture.size.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and reset other settings, so quality and
    // progression have to come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uchar> row(size_t(picture.size.width()) * 3);
    for (int y = 0; y < picture.size.height(); ++y) {
        picture.row(y, row.data());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

bool writePng(const QString& path, const QuadrantPicture& picture, bool interlaced)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray header = bigEndian32(quint32(picture.size.width())) + bigEndian32(quint32(picture.size.height()));
    // 8 bits, RGB, deflate, no filter, then the interlace method.
    header += QByteArray::fromHex(interlaced ? "0802000001" : "0802000000");
    file.write(QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header));

    // Adam7's seven passes (first column and row, steps), or one pass of every pixel.
    struct Pass
    {
        int x0, y0, dx, dy;
    };
    const QVector<Pass> passes = interlaced ? QVector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                            : QVector<Pass>{{0, 0, 1, 1}};
    z_stream stream = {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<uchar> full(size_t(picture.size.width()) * 3);
    std::vector<uchar> out(1 << 20);
    QByteArray data;
    // Feeds bytes to deflate and collects its output. A completely filled output buffer may mean
    // that more is waiting, so the call repeats until some room is left.
    const auto compress = [&](const uchar* bytes, size_t count, int flush) {
        stream.next_in = const_cast<uchar*>(bytes);
        stream.avail_in = uInt(count);
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            data.append(reinterpret_cast<const char*>(out.data()), int(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (const Pass& pass : passes) {
        // Rounded up: at width 10 the pass that starts at column 4 in steps of 8 has (10 - 4 + 7)
        // / 8 = 1 column. At width 3 it has none, and such a pass must add nothing, not even
        // filter bytes.
        const int columns = (picture.size.width() - pass.x0 + pass.dx - 1) / pass.dx;
        std::vector<uchar> row(size_t(qMax(0, columns)) * 3 + 1, 0); // filter byte 0, then the pixels
        for (int y = pass.y0; columns > 0 && y < picture.size.height(); y += pass.dy) {
            picture.row(y, full.data());
            for (int i = 0; i < columns; ++i)
                std::copy_n(full.data() + 3 * (pass.x0 + i * pass.dx), 3, row.data() + 1 + 3 * i);
            compress(row.data(), row.size(), Z_NO_FLUSH);
        }
    }
    compress(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    // The length stands before the data, so they are gathered in full before the chunk is written.
    file.write(pngChunk("IDAT", data));
    file.write(pngChunk("IEND", QByteArray()));
    return file.error() == QFile::NoError;
}

QByteArray gif(const QuadrantPicture& picture)
{
    const int width = picture.size.width();
    const int height = picture.size.height();
    QByteArray bytes("GIF89a");
    QByteArray screen(7, '\0');
    putLittleEndian16(screen, 0, width);
    putLittleEndian16(screen, 2, height);
    screen[4] = char(0xf2); // global colour table of 8 entries
    bytes += screen;
    for (int i = 0; i < 8; ++i) {
        // The table size has to be a power of two, so entries 5 to 7 repeat white.
        const QColor colour = kPalette[qMin(i, kWhite)];
        bytes += char(colour.red());
        bytes += char(colour.green());
        bytes += char(colour.blue());
    }
    QByteArray descriptor(10, '\0');
    descriptor[0] = ',';
    putLittleEndian16(descriptor, 5, width);
    putLittleEndian16(descriptor, 7, height);
    bytes += descriptor;
    // Code size 3: clear is 8, end 9; a clear code after every four pixels
    // keeps the table from growing, so every code stays four bits wide.
    constexpr int kCodeSize = 3;
    constexpr int kClear = 8;
    constexpr int kEnd = 9;
    bytes += char(kCodeSize);
    CodeWriter codes(kCodeSize + 1);
    codes.put(kClear);
    int sinceClear = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            codes.put(paletteIndex(picture, x, y));
            if (++sinceClear == 4) {
                codes.put(kClear);
                sinceClear = 0;
            }
        }
    }
    codes.put(kEnd);
    const QByteArray data = codes.finish();
    // GIF data go in blocks of at most 255 bytes, each after its length; a block of length zero
    // ends them.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes += char(block.size());
        bytes += block;
    }
    bytes += '\0';
    bytes += ';';
    return bytes;
}

QByteArray jpegDeclaring(const QByteArray& jpeg, const QSize& declared)
{
    QByteArray bytes = jpeg;
    // The first frame header: SOF0 to SOF3, after its length and precision.
    for (int at = 2; at + 9 < bytes.size(); ++at) {
        // Counted from the marker's 0xff, the height is at 5 and 6 and the width at 7 and 8, high
        // byte first: 40000 becomes 156 and 64. Without such a header the copy comes back
        // unchanged.
        if (quint8(bytes[at]) == 0xff && quint8(bytes[at + 1]) >= 0xc0 && quint8(bytes[at + 1]) <= 0xc3) {
            bytes[at + 5] = char(declared.height() >> 8);
            bytes[at + 6] = char(declared.height() & 0xff);
            bytes[at + 7] = char(declared.width() >> 8);
            bytes[at + 8] = char(declared.width() & 0xff);
            break;
        }
    }
    return bytes;
}

QByteArray gifDeclaring(const QByteArray& gif, const QSize& declared)
{
    // The offsets need the layout that gif() writes: a table of 8 entries with the image
    // descriptor directly after it.
    QByteArray bytes = gif;
    putLittleEndian16(bytes, 6, declared.width());
    putLittleEndian16(bytes, 8, declared.height());
    // The image descriptor follows the header (13 bytes) and the 8-entry table (24).
    putLittleEndian16(bytes, 37 + 5, declared.width());
    putLittleEndian16(bytes, 37 + 7, declared.height());
    return bytes;
}

} // namespace testsupport
