#include "support/testmain.h"

#include "clock/picturecache.h"
#include "clock/picturedecoding.h"
#include "clock/qtvisualbackground.h"
#include "platform/fileidentity.h"
#include "support/facerendering.h"
#include "support/picturefiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

// Records the largest single malloc request, so that a test can tell that a
// picture declaring gigabytes was refused without being decoded (QImage
// takes its pixel memory from malloc). glibc lets the executable interpose
// malloc and still reach its own; sanitizers bring their own malloc, so
// the probe stays out of their way.
#include "support/sanitized.h"
#if defined(__GLIBC__) && !defined(VESPERA_SANITIZED)
extern "C" void* __libc_malloc(size_t size);
namespace {
std::atomic<size_t> g_largestMalloc{0};
}
extern "C" void* malloc(size_t size) noexcept
{
    size_t seen = g_largestMalloc.load(std::memory_order_relaxed);
    while (size > seen && !g_largestMalloc.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    return __libc_malloc(size);
}
#define VESPERA_HAVE_MALLOC_PROBE 1
#endif

namespace {

constexpr QSize kScreen(1920, 1080);
const QColor kBackground(10, 20, 30);
const QColor kPreviousFrame(Qt::magenta); // what a stale frame would show
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kYellow = 0xffffff00;
[[maybe_unused]] constexpr size_t kLargeAllocation = 64u * 1024 * 1024; // far above a 1920 x 1080 frame

struct Probe
{
    QPoint at;
    QRgb colour;
};
using Probes = QVector<Probe>;

enum class Change {
    ImageMode,
    TargetSize,
    TargetSizeInOtherLayout, // Fit, then Full at another size, then Fit again
    Colour,
    FileName,
    RewrittenInPlace,
    ReplacedByRename,
    Deleted,
};

QtApplication* app()
{
    return QtApplication::instance();
}

/// A picture in four quadrants: red, green above; blue, yellow below.
QImage quadrants(const QSize& size, bool swapped = false)
{
    QImage image(size, QImage::Format_RGB32);
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, halfW, halfH, QColor(swapped ? kYellow : kRed));
    painter.fillRect(halfW, 0, size.width() - halfW, halfH, QColor(swapped ? kBlue : kGreen));
    painter.fillRect(0, halfH, halfW, size.height() - halfH, QColor(swapped ? kGreen : kBlue));
    painter.fillRect(halfW, halfH, size.width() - halfW, size.height() - halfH, QColor(swapped ? kRed : kYellow));
    return image;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

/// A valid PNG of opaque green that declares a size; unless complete it carries only a few
/// bytes of pixels, enough for a reader to take the header for real and start on the rows.
QByteArray pngDeclaring(const QSize& declared, bool complete = false)
{
    QByteArray header = bigEndian(quint32(declared.width())) + bigEndian(quint32(declared.height()));
    header += QByteArray::fromHex("0806000000"); // 8 bits, RGBA, deflate, no filter, no interlace
    QByteArray rows(64, '\0');
    if (complete) {
        const QByteArray row = QByteArray(1, '\0') + QByteArray::fromHex("00ff00ff").repeated(declared.width());
        rows = row.repeated(declared.height());
    }
    // qCompress puts the length before the zlib stream.
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header)
           + pngChunk("IDAT", qCompress(rows).mid(4)) + pngChunk("IEND", QByteArray());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

#ifdef Q_OS_UNIX
struct timespec modificationTime(const QString& path)
{
    struct stat status;
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

void setModificationTime(const QString& path, const struct timespec& time)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

/// The same second, one nanosecond apart: invisible to a clock of whole seconds or milliseconds.
struct timespec nextNanosecond(struct timespec time)
{
    time.tv_nsec = time.tv_nsec == 999999999 ? time.tv_nsec - 1 : time.tv_nsec + 1;
    return time;
}
#endif

} // namespace

Q_DECLARE_METATYPE(Probes)
Q_DECLARE_METATYPE(Change)

class TestBackground : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layoutGeometry_data();
    void layoutGeometry();
    void transparentPictureShowsColour_data();
    void transparentPictureShowsColour();
    void everyFormatShows_data();
    void everyFormatShows();
    void undecodableGivesPlainColour_data();
    void undecodableGivesPlainColour();
    void sizeLimitsAdmitLargestPicture_data();
    void sizeLimitsAdmitLargestPicture();
    void decodesOnlyWhatLayoutShows_data();
    void decodesOnlyWhatLayoutShows();
    void changeShowsAtNextFrame_data();
    void changeShowsAtNextFrame();
    void readsOnlyWhenFileChanges();
    void painterStateUntouched_data();
    void painterStateUntouched();
    void fileIdentityTellsVersionsApart();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString savedPicture(const QString& name, const QImage& image);
    /// Draws one background frame over an image still holding an earlier frame.
    QImage frame(QtVisualBackground& background, const QSize& size = kScreen);
    void checkProbes(const QImage& image, const Probes& probes);
    void checkPlainColour(const QImage& image);

    QTemporaryDir m_dir;
};

void TestBackground::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestBackground::init()
{
    app()->setFilenameImage(QString());
    app()->setImageMode(0);
    app()->setColorBackground(kBackground);
}

QString TestBackground::savedPicture(const QString& name, const QImage& image)
{
    const QString file = path(name);
    if (!image.save(file))
        qFatal("cannot write a test picture");
    return file;
}

QImage TestBackground::frame(QtVisualBackground& background, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPreviousFrame);
    QPainter painter(&image);
    background.draw(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QDateTime::currentDateTime(), app()->settings());
    return image;
}

void TestBackground::checkProbes(const QImage& image, const Probes& probes)
{
    for (const Probe& probe : probes) {
        const QRgb actual = image.pixel(probe.at);
        if (actual != probe.colour)
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                 .arg(probe.at.x())
                                 .arg(probe.at.y())
                                 .arg(QColor(actual).name(), QColor(probe.colour).name())));
    }
}

void TestBackground::checkPlainColour(const QImage& image)
{
    // Every pixel, so that neither a stale frame nor a picture shows anywhere.
    const QImage expected = [&] {
        QImage plain(image.size(), QImage::Format_RGB32);
        plain.fill(kBackground);
        return plain;
    }();
    QVERIFY(image == expected);
}

void TestBackground::layoutGeometry_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<Probes>("probes");

    const QRgb bg = kBackground.rgb();
    // 800 x 600 fits as 1440 x 1080 at left 240 between two 240-pixel bars.
    QTest::newRow("fit 800x600") << QSize(800, 600) << 0
                                 << Probes{{{0, 540}, bg},         {{239, 540}, bg},      {{240, 0}, kRed},
                                           {{959, 539}, kRed},     {{960, 0}, kGreen},    {{960, 540}, kYellow},
                                           {{1679, 1079}, kYellow}, {{1680, 540}, bg},    {{1919, 1079}, bg}};
    // 1000 x 1000 fits as 1080 x 1080 at left 420.
    QTest::newRow("fit 1000x1000") << QSize(1000, 1000) << 0
                                   << Probes{{{419, 0}, bg},         {{420, 0}, kRed},    {{959, 539}, kRed},
                                             {{960, 540}, kYellow},  {{1499, 1079}, kYellow}, {{1500, 0}, bg}};
    // A wide picture gets bars above and below: 1920 x 480 at top 300.
    QTest::newRow("fit 1600x400") << QSize(1600, 400) << 0
                                  << Probes{{{0, 299}, bg},        {{0, 300}, kRed},  {{1919, 300}, kGreen},
                                            {{1919, 779}, kYellow}, {{0, 780}, bg},   {{960, 1079}, bg}};
    // Full stretches by 2.4 across and 1.8 down, so the quadrants meet at the centre.
    const Probes full{{{0, 0}, kRed},         {{959, 539}, kRed},      {{960, 0}, kGreen}, {{1919, 539}, kGreen},
                      {{0, 540}, kBlue},      {{959, 1079}, kBlue},    {{960, 540}, kYellow},
                      {{1919, 1079}, kYellow}};
    QTest::newRow("full 800x600") << QSize(800, 600) << 1 << full;
    // Mosaic repeats the unscaled picture from the corner: 2.4 tiles across, 1.8 down.
    const Probes mosaic{{{0, 0}, kRed},     {{399, 299}, kRed},     {{400, 0}, kGreen},  {{799, 599}, kYellow},
                        {{800, 0}, kRed},   {{1200, 300}, kYellow}, {{1600, 600}, kRed}, {{1599, 1079}, kYellow},
                        {{1919, 1079}, kBlue}};
    QTest::newRow("mosaic 800x600") << QSize(800, 600) << 2 << mosaic;
    QTest::newRow("image mode 3 is mosaic") << QSize(800, 600) << 3 << mosaic;
    QTest::newRow("image mode -1 is mosaic") << QSize(800, 600) << -1 << mosaic;
}

void TestBackground::layoutGeometry()
{
    QFETCH(QSize, pictureSize);
    QFETCH(int, imageMode);
    QFETCH(Probes, probes);

    app()->setFilenameImage(savedPicture(QStringLiteral("layout.png"), quadrants(pictureSize)));
    app()->setImageMode(imageMode);
    QtVisualBackground background(nullptr);
    checkProbes(frame(background), probes);
}

void TestBackground::transparentPictureShowsColour_data()
{
    QTest::addColumn<int>("imageMode");
    QTest::newRow("fit") << 0;
    QTest::newRow("full") << 1;
    QTest::newRow("mosaic") << 2;
}

void TestBackground::transparentPictureShowsColour()
{
    QFETCH(int, imageMode);

    // Left half see-through, right half opaque green.
    QImage picture(800, 600, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(400, 0, 400, 600, QColor(kGreen));
    app()->setFilenameImage(savedPicture(QStringLiteral("transparent.png"), picture));
    app()->setImageMode(imageMode);

    QtVisualBackground background(nullptr);
    // Two frames: the second one is drawn from what the first left behind.
    for (int i = 0; i < 2 && !QTest::currentTestFailed(); ++i)
        checkProbes(frame(background), Probes{{{100, 540}, kBackground.rgb()}, {{1500, 540}, kGreen}});
}

void TestBackground::everyFormatShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tolerance");

    // Complete files: none of them may pass for damaged.
    const QImage picture = quadrants(QSize(800, 600));
    QTest::newRow("png") << "whole.png" << encoded(picture, "PNG") << 0;
    QTest::newRow("jpeg") << "whole.jpg" << encoded(picture, "JPEG") << 40;
    QTest::newRow("gif") << "whole.gif" << testsupport::gif({QSize(800, 600), QSize()}) << 0;
    QTest::newRow("bmp") << "whole.bmp" << encoded(picture, "BMP") << 0;
    QTest::newRow("tiff") << "whole.tif" << encoded(picture, "TIFF") << 0;
    QTest::newRow("webp") << "whole.webp" << encoded(picture, "WEBP") << 40;
}

void TestBackground::everyFormatShows()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, tolerance);

    QVERIFY(!content.isEmpty());
    QVERIFY(writeFile(path(name), content));
    app()->setFilenameImage(path(name));
    QtVisualBackground background(nullptr);
    // Quadrant centres and the bars in Fit (1440 x 1080 at left 240), then Full and Mosaic.
    const QVector<Probes> layouts = {
        {{{600, 270}, kRed}, {{1320, 270}, kGreen}, {{600, 810}, kBlue}, {{1320, 810}, kYellow},
         {{100, 540}, kBackground.rgb()}, {{1820, 540}, kBackground.rgb()}},
        {{{480, 270}, kRed}, {{1440, 270}, kGreen}, {{480, 810}, kBlue}, {{1440, 810}, kYellow}},
        {{{200, 150}, kRed}, {{600, 150}, kGreen}, {{200, 450}, kBlue}, {{600, 450}, kYellow}, {{1000, 150}, kRed}}};
    for (int imageMode = 0; imageMode < 3; ++imageMode) {
        app()->setImageMode(imageMode);
        const QImage image = frame(background);
        for (const Probe& probe : layouts[imageMode]) {
            QVERIFY2(testsupport::closeTo(image.pixel(probe.at), QColor(probe.colour), tolerance),
                     qPrintable(QStringLiteral("layout %1, pixel (%2, %3) is %4")
                                    .arg(imageMode)
                                    .arg(probe.at.x())
                                    .arg(probe.at.y())
                                    .arg(QColor(image.pixel(probe.at)).name())));
        }
    }
}

void TestBackground::undecodableGivesPlainColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not a picture") << "text.png" << QByteArray("just some text, no picture at all\n");
    QTest::newRow("empty file") << "empty.png" << QByteArray();
    // Files cut in half: the readers of JPEG, GIF and BMP return what they
    // decoded without an error, the others fail.
    const QImage picture = quadrants(QSize(800, 600));
    const testsupport::QuadrantPicture gifPicture{QSize(800, 600), QSize()};
    const QByteArray whole[] = {encoded(picture, "PNG"),  encoded(picture, "JPEG"), testsupport::gif(gifPicture),
                                encoded(picture, "BMP"),  encoded(picture, "TIFF"), encoded(picture, "WEBP")};
    const char* const names[] = {"truncated.png", "truncated.jpg", "truncated.gif",
                                 "truncated.bmp", "truncated.tif", "truncated.webp"};
    for (int i = 0; i < 6; ++i)
        QTest::newRow(names[i]) << names[i] << whole[i].left(whole[i].size() / 2);
    // A complete JPEG whose frame declares more rows than its data hold: the
    // reader warns and fills the rest with grey.
    QTest::newRow("jpeg declaring more than its data")
        << "short.jpg" << testsupport::jpegDeclaring(whole[1], QSize(1600, 1200));
    // Larger than the frame, Mosaic needs only the top-left part, which is
    // intact above the cut: damaged all the same, as in the other layouts.
    const QByteArray large = encoded(quadrants(QSize(3200, 2400)), "JPEG");
    QTest::newRow("truncated jpeg larger than the frame") << "large.jpg" << large.left(large.size() / 2);
    QTest::newRow("jpeg larger than the frame, corrupt below the top")
        << "corrupt.jpg" << large.left(large.size() * 3 / 4) + QByteArray(large.size() / 4, '\x55');
    // A JPEG that lacks only its end marker ran out of data all the same.
    QTest::newRow("jpeg without end marker") << "noend.jpg" << whole[1].left(whole[1].size() - 2);
    // 1.6 GB and 512 MiB of pixels declared by a file of a few hundred bytes:
    // too many to read in any layout, or begun row by row and found short.
    QTest::newRow("header declares 20000x20000") << "bomb.png" << pngDeclaring(QSize(20000, 20000));
    QTest::newRow("header declares 16384x8193") << "area.png" << pngDeclaring(QSize(16384, 8193));
    // Complete, decodable pictures one pixel past the side limit.
    const int tooLong = picturedecoding::kMaxSide + 1;
    QTest::newRow("one pixel too wide") << "wide.png" << pngDeclaring(QSize(tooLong, 2), true);
    QTest::newRow("one pixel too tall") << "tall.png" << pngDeclaring(QSize(2, tooLong), true);
    QTest::newRow("directory") << "directory.png" << QByteArray();
#ifdef Q_OS_UNIX
    // Opening a pipe for reading would block until a writer comes.
    QTest::newRow("named pipe") << "pipe.png" << QByteArray();
#endif
}

void TestBackground::undecodableGivesPlainColour()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    const QString file = path(name);
    if (name == QLatin1String("directory.png"))
        QVERIFY(QDir(m_dir.path()).mkpath(name));
#ifdef Q_OS_UNIX
    else if (name == QLatin1String("pipe.png"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    else
        QVERIFY(writeFile(file, content));
    app()->setFilenameImage(file);

    QtVisualBackground background(nullptr);
    for (const int imageMode : {0, 1, 2}) {
        app()->setImageMode(imageMode);
#ifdef VESPERA_HAVE_MALLOC_PROBE
        g_largestMalloc = 0;
#endif
        const QImage image = frame(background);
#ifdef VESPERA_HAVE_MALLOC_PROBE
        QVERIFY2(g_largestMalloc < kLargeAllocation, qPrintable(QString::number(g_largestMalloc)));
#endif
        checkPlainColour(image);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestBackground::sizeLimitsAdmitLargestPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("imageMode");
    QTest::newRow("widest, full") << QSize(picturedecoding::kMaxSide, 2) << 1;
    QTest::newRow("tallest, full") << QSize(2, picturedecoding::kMaxSide) << 1;
    QTest::newRow("widest, mosaic") << QSize(picturedecoding::kMaxSide, 2) << 2;
}

void TestBackground::sizeLimitsAdmitLargestPicture()
{
    QFETCH(QSize, size);
    QFETCH(int, imageMode);

    const QString file = path(QStringLiteral("limit.png"));
    QVERIFY(writeFile(file, pngDeclaring(size, true)));
    app()->setFilenameImage(file);
    app()->setImageMode(imageMode);
    QtVisualBackground background(nullptr);
    checkProbes(frame(background), Probes{{{0, 0}, kGreen}, {{1919, 1079}, kGreen}});
}

void TestBackground::decodesOnlyWhatLayoutShows_data()
{
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QSize>("size");

    const QRectF screen(0, 0, 1920, 1080);
    const QRect photo(0, 0, 16000, 12000);
    // A picture inside the frame is decoded as it is, in every layout.
    for (int mode = 0; mode < 3; ++mode)
        QTest::addRow("800x600, layout %d", mode) << mode << QSize(800, 600) << screen << QRect(0, 0, 800, 600)
                                                 << QSize(800, 600);
    QTest::newRow("fit shrinks to the fitted size") << 0 << photo.size() << screen << photo << QSize(1440, 1080);
    QTest::newRow("fit, taller than the frame only") << 0 << QSize(1000, 2160) << screen << QRect(0, 0, 1000, 2160)
                                                     << QSize(500, 1080);
    QTest::newRow("full shrinks each way to the frame") << 1 << photo.size() << screen << photo << QSize(1920, 1080);
    QTest::newRow("full, wider than the frame only") << 1 << QSize(4000, 500) << screen << QRect(0, 0, 4000, 500)
                                                     << QSize(1920, 500);
    QTest::newRow("mosaic keeps the corner one frame shows") << 2 << photo.size() << screen
                                                             << QRect(0, 0, 1920, 1080) << QSize(1920, 1080);
    QTest::newRow("mosaic, wider than the frame only") << 2 << QSize(4000, 500) << screen << QRect(0, 0, 1920, 500)
                                                       << QSize(1920, 500);
    // Left of the origin the frame shows the far end of a tile.
    QTest::newRow("mosaic, frame reaching left of the origin") << 2 << QSize(4000, 4000) << QRectF(-10, 0, 1920, 1080)
                                                               << QRect(0, 0, 4000, 1080) << QSize(4000, 1080);
}

void TestBackground::decodesOnlyWhatLayoutShows()
{
    QFETCH(int, imageMode);
    QFETCH(QSize, pictureSize);
    QFETCH(QRectF, rect);
    QFETCH(QRect, region);
    QFETCH(QSize, size);

    const picturelayout::Portion portion =
        picturelayout::portionShown(picturelayout::fromImageMode(imageMode), pictureSize, rect);
    QCOMPARE(portion.region, region);
    QCOMPARE(portion.size, size);
}

void TestBackground::changeShowsAtNextFrame_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<Probes>("before");
    QTest::addColumn<Probes>("after");

    // Fit of 800 x 600 on 1920 x 1080: bars left and right.
    const Probes fit{{{0, 0}, kBackground.rgb()}, {{240, 0}, kRed}, {{1679, 1079}, kYellow}};
    QTest::newRow("image mode") << Change::ImageMode << fit << Probes{{{0, 0}, kRed}, {{1919, 1079}, kYellow}};
    // On 1920 x 1440 the picture fills the frame: no bars.
    QTest::newRow("target size") << Change::TargetSize << fit
                                 << Probes{{{0, 0}, kRed}, {{1919, 0}, kGreen}, {{1919, 1439}, kYellow}};
    QTest::newRow("target size in another layout")
        << Change::TargetSizeInOtherLayout << fit << Probes{{{0, 0}, kRed}, {{1919, 0}, kGreen}, {{1919, 1439}, kYellow}};
    QTest::newRow("colour") << Change::Colour << fit << Probes{{{0, 0}, 0xff123456}, {{240, 0}, kRed}};
    QTest::newRow("file name") << Change::FileName << fit
                               << Probes{{{0, 0}, kBackground.rgb()}, {{420, 0}, kYellow}, {{1499, 1079}, kRed}};
#ifdef Q_OS_UNIX
    // The same byte count, the same second, the same inode.
    const Probes swapped{{{0, 0}, kBackground.rgb()}, {{240, 0}, kYellow}, {{1679, 1079}, kRed}};
    QTest::newRow("rewritten in place") << Change::RewrittenInPlace << fit << swapped;
    // The same byte count and modification time, another file.
    QTest::newRow("replaced by rename") << Change::ReplacedByRename << fit << swapped;
#endif
    QTest::newRow("deleted") << Change::Deleted << fit << Probes{{{0, 0}, kBackground.rgb()}, {{960, 540}, kBackground.rgb()}};
}

void TestBackground::changeShowsAtNextFrame()
{
    QFETCH(Change, change);
    QFETCH(Probes, before);
    QFETCH(Probes, after);

    // BMP keeps the byte count whatever the pixels, so rewrites keep the size.
    const QString file = savedPicture(QStringLiteral("change.bmp"), quadrants(QSize(800, 600)));
    const QByteArray swapped = encoded(quadrants(QSize(800, 600), true), "BMP");
    QCOMPARE(swapped.size(), QFileInfo(file).size());
    app()->setFilenameImage(file);
    app()->setImageMode(0);

    QtVisualBackground background(nullptr);
    checkProbes(frame(background), before);
    if (QTest::currentTestFailed())
        return;
    QSize size = kScreen;
    switch (change) {
    case Change::ImageMode: app()->setImageMode(1); break;
    case Change::TargetSize: size = QSize(1920, 1440); break;
    case Change::TargetSizeInOtherLayout:
        size = QSize(1920, 1440);
        app()->setImageMode(1);
        frame(background, size);
        app()->setImageMode(0);
        break;
    case Change::Colour: app()->setColorBackground(QColor(0x12, 0x34, 0x56)); break;
    case Change::FileName:
        app()->setFilenameImage(savedPicture(QStringLiteral("other.png"), quadrants(QSize(1000, 1000), true)));
        break;
    case Change::RewrittenInPlace: {
#ifdef Q_OS_UNIX
        const struct timespec written = modificationTime(file);
        QFile rewrite(file);
        QVERIFY(rewrite.open(QIODevice::ReadWrite)); // no truncation: the same inode throughout
        QCOMPARE(rewrite.write(swapped), swapped.size());
        rewrite.close();
        setModificationTime(file, nextNanosecond(written));
#endif
        break;
    }
    case Change::ReplacedByRename: {
#ifdef Q_OS_UNIX
        const QString next = path(QStringLiteral("next.bmp"));
        QVERIFY(writeFile(next, swapped));
        setModificationTime(next, modificationTime(file));
        QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()), 0);
#endif
        break;
    }
    case Change::Deleted: QVERIFY(QFile::remove(file)); break;
    }
    checkProbes(frame(background, size), after);
}

void TestBackground::readsOnlyWhenFileChanges()
{
    const QString file = savedPicture(QStringLiteral("reads.png"), quadrants(QSize(800, 600)));
    app()->setFilenameImage(file);
    QtVisualBackground background(nullptr);
    const PictureCache* cache = background.findChild<PictureCache*>();
    QVERIFY(cache);

    for (int i = 0; i < 3; ++i)
        frame(background);
    QCOMPARE(cache->readCount(), 1);

    // Layout, colour and size redo the layout from the picture already read.
    app()->setImageMode(2);
    frame(background);
    app()->setColorBackground(Qt::white);
    frame(background, QSize(1280, 720));
    QCOMPARE(cache->readCount(), 1);

    // A new version of the file is read once.
    QVERIFY(QFile::remove(file));
    app()->setColorBackground(kBackground);
    checkPlainColour(frame(background));
    savedPicture(QStringLiteral("reads.png"), quadrants(QSize(800, 600), true));
    checkProbes(frame(background), Probes{{{0, 0}, kYellow}});
    frame(background);
    QCOMPARE(cache->readCount(), 2);

    // A file that cannot be decoded is not read again at every frame either.
    QVERIFY(writeFile(file, QByteArray("no picture")));
    for (int i = 0; i < 3; ++i)
        frame(background);
    QCOMPARE(cache->readCount(), 3);
}

void TestBackground::painterStateUntouched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("imageMode");
    QTest::newRow("plain colour") << QString() << 0;
    QTest::newRow("fit") << QStringLiteral("state.png") << 0;
    QTest::newRow("full") << QStringLiteral("state.png") << 1;
    QTest::newRow("mosaic") << QStringLiteral("state.png") << 2;
    QTest::newRow("undecodable") << QStringLiteral("state.txt") << 1;
}

void TestBackground::painterStateUntouched()
{
    QFETCH(QString, name);
    QFETCH(int, imageMode);

    savedPicture(QStringLiteral("state.png"), quadrants(QSize(800, 600)));
    QVERIFY(writeFile(path(QStringLiteral("state.txt")), QByteArray("text")));
    app()->setFilenameImage(name.isEmpty() ? QString() : path(name));
    app()->setImageMode(imageMode);

    QtVisualBackground background(nullptr);
    QImage image(kScreen, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPen pen(QColor(1, 2, 3), 7);
    const QBrush brush(QColor(4, 5, 6), Qt::Dense3Pattern);
    const QFont font(QStringLiteral("Serif"), 31, QFont::Bold, true);
    const QTransform transform = QTransform::fromTranslate(3, 4).scale(0.5, 0.25);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setFont(font);
    painter.setTransform(transform);
    // The painter resolves the font against its device, so compare with what it holds.
    const QFont resolvedFont = painter.font();
    const QPainter::RenderHints hints = painter.renderHints();
    const QPainter::CompositionMode composition = painter.compositionMode();

    background.draw(&painter, QRectF(QPointF(0, 0), QSizeF(kScreen)), QDateTime::currentDateTime(), app()->settings());

    QCOMPARE(painter.pen(), pen);
    QCOMPARE(painter.brush(), brush);
    QCOMPARE(painter.font(), resolvedFont);
    QCOMPARE(painter.font().family(), font.family());
    QCOMPARE(painter.transform(), transform);
    QCOMPARE(painter.renderHints(), hints);
    QCOMPARE(painter.compositionMode(), composition);
    QCOMPARE(painter.opacity(), 1.0);
}

void TestBackground::fileIdentityTellsVersionsApart()
{
    const QString file = path(QStringLiteral("identity.bin"));
    QVERIFY(writeFile(file, QByteArray("version one")));
    const platform::FileIdentity first = platform::fileIdentity(file);
    QVERIFY(first.exists);
    QVERIFY(first.regularFile);
    QCOMPARE(first.size, qint64(11));
    QVERIFY(platform::fileIdentity(file) == first);

    QVERIFY(!platform::fileIdentity(path(QStringLiteral("missing.bin"))).exists);
    QVERIFY(!platform::fileIdentity(QString()).exists);
    const platform::FileIdentity directory = platform::fileIdentity(m_dir.path());
    QVERIFY(directory.exists);
    QVERIFY(!directory.regularFile);

#ifdef Q_OS_UNIX
    // One nanosecond later within the same second is another version.
    setModificationTime(file, nextNanosecond(modificationTime(file)));
    const platform::FileIdentity touched = platform::fileIdentity(file);
    QVERIFY(touched.modifiedNs != first.modifiedNs);
    QCOMPARE(touched.modifiedNs / 1000000000, first.modifiedNs / 1000000000);

    // Another file renamed over it, with the same size and times, is another version too.
    const QString next = path(QStringLiteral("identity.next"));
    QVERIFY(writeFile(next, QByteArray("version two")));
    setModificationTime(next, modificationTime(file));
    QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()), 0);
    const platform::FileIdentity replaced = platform::fileIdentity(file);
    QCOMPARE(replaced.modifiedNs, touched.modifiedNs);
    QVERIFY(replaced.fileId != touched.fileId);
#endif
}

VESPERA_TEST_MAIN(TestBackground)
#include "tst_background.moc"
