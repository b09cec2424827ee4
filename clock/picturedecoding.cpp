#include "clock/picturedecoding.h"

#include "clock/pictureheader.h"
#include "clock/picturefile.h"

#include <QImageReader>
#include <QThread>

#include <cstdio>

namespace picturedecoding {

namespace {

// Notes the warnings logged on this thread while it lives, passing every
// message on as before. The JPEG reader reports damage that it works around
// (data that end early, bad codes) only as a warning through the toolkit's
// log, then fills what is missing with grey.
class DecoderWarnings
{
public:
    DecoderWarnings()
        : m_thread(QThread::currentThread())
        , m_outer(s_current)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(note);
    }
    ~DecoderWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = m_outer;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    bool any() const { return m_any; }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DecoderWarnings* watch = s_current;
        if (!watch)
            return;
        if (type == QtWarningMsg && QThread::currentThread() == watch->m_thread)
            watch->m_any = true;
        if (watch->m_previous)
            watch->m_previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    static DecoderWarnings* s_current;
    QThread* m_thread;
    DecoderWarnings* m_outer;
    QtMessageHandler m_previous = nullptr;
    bool m_any = false;
};

DecoderWarnings* DecoderWarnings::s_current = nullptr;

// How the reader is to decode the portion of a picture that a layout needs.
struct Plan
{
    bool allowed = false;      // within the memory limits
    bool readerScales = false; // the reader decodes straight at the portion's size
    bool readerClips = false;  // the reader decodes only the portion's region, and stops at its last row
};

// Plans the decoding: straight at the portion's size, or only its region,
// where the format's reader works that way without holding the whole
// picture; else whole, counting every byte the reader holds meanwhile, and
// scaled afterwards.
Plan planFor(const QImageReader& reader, const QByteArray& format, const pictureheader::Facts& facts,
             const QSize& size, const picturelayout::Portion& portion)
{
    Plan plan;
    const qint64 pixels = qint64(size.width()) * size.height();
    const bool clipped = portion.region.size() != size;
    const bool scaled = portion.size != portion.region.size();
    // Only a format recognised from the file's own bytes, and read by the
    // reader that recognised it, is trusted to stream.
    const bool sameFormat = !facts.format.isEmpty() && format == facts.format;
    plan.readerScales = scaled && sameFormat && facts.streamsScaled;
    plan.readerClips = clipped && sameFormat && facts.streamsClipped;
    if (plan.readerClips || plan.readerScales) {
        plan.allowed = pixels <= kMaxStreamedPixels;
        return plan;
    }
    // Whole: the decoded image at its depth (four bytes at least) and
    // whatever the reader buffers on the way.
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const qint64 bytesPerPixel = qMax(4, depth / 8) + (sameFormat ? facts.bufferBytesPerPixel : 0);
    plan.allowed = pixels <= kMaxWholeBytes / bytesPerPixel;
    return plan;
}

// Reads the whole picture file, decoded at an eighth of its size each way,
// and returns whether it holds the whole picture undamaged. A reader that
// decodes only a region stops at the region's last row and never sees a file
// that ends, or turns corrupt, below it.
bool decodesToItsEnd(const QString& path, const QSize& size)
{
    PictureFile file(path, nullptr);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file);
    const QSize small((size.width() + 7) / 8, (size.height() + 7) / 8);
    reader.setScaledSize(small);
    QImage image;
    bool warned = false;
    {
        const DecoderWarnings warnings;
        image = reader.read();
        warned = warnings.any();
    }
    return image.size() == small && !file.overran() && !warned;
}

} // namespace

Decoded decode(const QString& path, picturelayout::Layout layout, const QRectF& rect)
{
    Decoded result;
    PictureFile file(path, nullptr);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Read, not peeked: a peek would leave the bytes in the device's buffer,
    // where reads at the end would no longer reach the file.
    const pictureheader::Facts facts = pictureheader::inspect(file.read(pictureheader::kHeadBytes));
    if (!file.seek(0))
        return result;
    // Qt 5 sets no allocation limit of its own: a small file may declare a
    // picture of gigabytes, so the header is checked before anything is decoded.
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide || size.height() > kMaxSide)
        return result;
    // Asked now: once the reader is done, it names no format any more.
    const QByteArray format = reader.format();
    result.pictureSize = size;
    result.portion = picturelayout::portionShown(layout, size, rect);
    const Plan plan = planFor(reader, format, facts, size, result.portion);
    if (!plan.allowed)
        return result;
    if (facts.minimumFileSize > file.size())
        return result; // rows missing at the end
    // A reader that cannot clip as it goes copies the region out of the whole picture.
    if (result.portion.region.size() != size)
        reader.setClipRect(result.portion.region);
    if (plan.readerScales)
        reader.setScaledSize(result.portion.size);
    file.forgetOverrun();
    QImage image;
    bool warned = false;
    {
        const DecoderWarnings warnings;
        image = reader.read();
        warned = warnings.any();
    }
    // A reader that ran out of data, or found it corrupt, has filled the rest
    // with a colour of its own or left it as it was: damaged is damaged.
    const QSize expected = plan.readerScales ? result.portion.size : result.portion.region.size();
    if (image.size() != expected || file.overran() || (warned && format == "jpeg"))
        return result;
    // Damaged is damaged in every layout, also where what shows is intact.
    if (plan.readerClips && !decodesToItsEnd(path, size))
        return result;
    // Unsmoothed, as the frame's own stretch into the window: smoothing would
    // first convert a picture with alpha to another copy of its whole size.
    if (image.size() != result.portion.size)
        image = image.scaled(result.portion.size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    result.image = image;
    return result;
}

} // namespace picturedecoding
