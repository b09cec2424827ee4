// Memory of the real program with pictures far larger than the screen: it is
// bounded by the frame, not by the file, and what shows is the picture laid
// out as usual or, past the limits, the plain colour.
#include "support/picturefiles.h"
#include "support/processes.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using testsupport::QuadrantPicture;
using testsupport::VesperaRun;
using testsupport::XDisplay;

// Under a sanitizer the program's peak says nothing about its release build.
#include "support/sanitized.h"

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr QSize kScreen(1920, 1080);
const QColor kBackground(10, 20, 30);
// The target for any picture file, against about 100 MB for a run on the plain colour.
[[maybe_unused]] constexpr qint64 kPeakLimitKib = 300 * 1024;
// Generous: decoding the largest pictures takes a few seconds on a busy machine.
constexpr int kShowTimeoutMs = 60000;
constexpr int kJpegTolerance = 48;

struct Probe
{
    QPoint at;
    QColor colour;
};
using Probes = QVector<Probe>;

enum class Kind {
    PngBomb,            // 16384 x 8192, a few hundred KB
    InterlacedPngBomb,  // the same, interlaced
    GifDeclaringBomb,   // 2 KB declaring 16384 x 8192
    JpegDeclaringBomb,  // 2 KB declaring 16384 x 8192
    ProgressiveJpegDeclaringBomb,
    Photo,              // a 16000 x 12000 JPEG
    PngDecodedWhole,    // 8192 x 4096: the most that is decoded whole
    InterlacedPngDecodedWhole,
    GifDecodedWhole,
};

bool closeTo(const QColor& actual, const QColor& expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Points away from the centre lines, where the (tiny) date and time are drawn.
const QPoint kProbePoints[] = {{480, 270}, {1440, 270}, {480, 810}, {1440, 810}, {5, 5}, {1914, 1074}, {100, 540}};

Probes plainColour()
{
    Probes probes;
    for (const QPoint& point : kProbePoints)
        probes.append({point, kBackground});
    return probes;
}

// What each layout shows of the picture on the screen, from the picture itself.
Probes expectedProbes(const QuadrantPicture& picture, int imageMode)
{
    Probes probes;
    const QSizeF size(picture.size);
    if (imageMode == 0 || imageMode == 1) {
        const QSizeF shown = imageMode == 0 ? size.scaled(QSizeF(kScreen), Qt::KeepAspectRatio) : QSizeF(kScreen);
        const QPointF offset((kScreen.width() - shown.width()) / 2, (kScreen.height() - shown.height()) / 2);
        const qreal sx = shown.width() / size.width();
        const qreal sy = shown.height() / size.height();
        // Quadrant centres.
        for (const QPointF& fraction : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            const QPointF at(offset.x() + shown.width() * fraction.x(), offset.y() + shown.height() * fraction.y());
            probes.append({at.toPoint(), picture.colourAt(int(size.width() * fraction.x()),
                                                           int(size.height() * fraction.y()))});
        }
        // The marker's centre, where it shows at a few pixels at least.
        if (picture.marker.width() * sx >= 8 && picture.marker.height() * sy >= 8)
            probes.append({QPointF(offset.x() + picture.marker.width() * sx / 2,
                                   offset.y() + picture.marker.height() * sy / 2).toPoint(), Qt::white});
        // Fit's bars.
        if (offset.x() >= 4)
            probes.append({QPoint(int(offset.x() / 2), kScreen.height() / 2), kBackground});
        if (offset.y() >= 4)
            probes.append({QPoint(kScreen.width() / 4, int(offset.y() / 2)), kBackground});
        return probes;
    }
    // Mosaic: unscaled tiles from the corner.
    for (const QPoint& point : kProbePoints)
        probes.append({point, picture.colourAt(point.x() % picture.size.width(), point.y() % picture.size.height())});
    return probes;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Probes)

class TestPictureMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void peakMemoryAndPixels_data();
    void peakMemoryAndPixels();
    void plainRunLeavesOpenGLAlone_data();
    void plainRunLeavesOpenGLAlone();

private:
    QString fileOf(Kind kind) const;

    std::unique_ptr<XDisplay> m_x;
    QTemporaryDir m_dir;
};

const QuadrantPicture kBomb{QSize(16384, 8192), QSize()};
const QuadrantPicture kPhoto{QSize(16000, 12000), QSize(960, 540)};
const QuadrantPicture kWhole{QSize(8192, 4096), QSize(960, 540)};

QString TestPictureMemory::fileOf(Kind kind) const
{
    const char* const names[] = {"bomb.png", "interlaced.png", "bomb.gif", "bomb.jpg", "progressive.jpg",
                                 "photo.jpg", "whole.png", "whole-interlaced.png", "whole.gif"};
    return m_dir.filePath(QLatin1String(names[int(kind)]));
}

void TestPictureMemory::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    QVERIFY(m_dir.isValid());

    // The large pictures are made here, row by row, never held whole.
    QVERIFY(testsupport::writePng(fileOf(Kind::PngBomb), kBomb));
    QVERIFY(testsupport::writePng(fileOf(Kind::InterlacedPngBomb), kBomb, true));
    QVERIFY(testsupport::writeJpeg(fileOf(Kind::Photo), kPhoto));
    QVERIFY(testsupport::writePng(fileOf(Kind::PngDecodedWhole), kWhole));
    QVERIFY(testsupport::writePng(fileOf(Kind::InterlacedPngDecodedWhole), kWhole, true));
    QFile wholeGif(fileOf(Kind::GifDecodedWhole));
    QVERIFY(wholeGif.open(QIODevice::WriteOnly) && wholeGif.write(testsupport::gif(kWhole)) > 0);
    wholeGif.close();
    // Small files whose headers declare the bomb's size, cut to 2 KB.
    const QuadrantPicture small{QSize(256, 256), QSize()};
    const QString smallJpeg = m_dir.filePath(QStringLiteral("small.jpg"));
    const QString smallProgressive = m_dir.filePath(QStringLiteral("small-progressive.jpg"));
    QVERIFY(testsupport::writeJpeg(smallJpeg, small));
    QVERIFY(testsupport::writeJpeg(smallProgressive, small, true));
    const auto declaring = [&](Kind kind, const QByteArray& bytes) {
        QFile file(fileOf(kind));
        return file.open(QIODevice::WriteOnly) && file.write(bytes.left(2048)) == qMin(bytes.size(), 2048);
    };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(declaring(Kind::GifDeclaringBomb, testsupport::gifDeclaring(testsupport::gif(small), kBomb.size)));
    QVERIFY(declaring(Kind::JpegDeclaringBomb, testsupport::jpegDeclaring(contents(smallJpeg), kBomb.size)));
    QVERIFY(declaring(Kind::ProgressiveJpegDeclaringBomb,
                      testsupport::jpegDeclaring(contents(smallProgressive), kBomb.size)));
}

void TestPictureMemory::cleanupTestCase()
{
    m_x.reset();
}

void TestPictureMemory::peakMemoryAndPixels_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<Probes>("probes");
    QTest::addColumn<int>("tolerance");

    // PNG that is not interlaced is decoded row by row at the size shown;
    // tiled, it would have to be decoded whole, which its size forbids.
    QTest::newRow("PNG bomb, fit") << Kind::PngBomb << 0 << expectedProbes(kBomb, 0) << 0;
    QTest::newRow("PNG bomb, mosaic") << Kind::PngBomb << 2 << plainColour() << 0;
    // Interlaced PNG and GIF are decoded whole: too many pixels for that.
    QTest::newRow("interlaced PNG bomb, fit") << Kind::InterlacedPngBomb << 0 << plainColour() << 0;
    QTest::newRow("2 KB GIF declaring 16384x8192, fit") << Kind::GifDeclaringBomb << 0 << plainColour() << 0;
    // A JPEG is decoded at the size shown, finds its data short and counts as damaged.
    QTest::newRow("2 KB JPEG declaring 16384x8192, fit") << Kind::JpegDeclaringBomb << 0 << plainColour() << 0;
    QTest::newRow("2 KB JPEG declaring 16384x8192, mosaic") << Kind::JpegDeclaringBomb << 2 << plainColour() << 0;
    // A progressive JPEG needs all its coefficients at once: too many.
    QTest::newRow("2 KB progressive JPEG declaring 16384x8192, fit")
        << Kind::ProgressiveJpegDeclaringBomb << 0 << plainColour() << 0;
    for (int imageMode = 0; imageMode < 3; ++imageMode) {
        QTest::addRow("16000x12000 JPEG, layout %d", imageMode)
            << Kind::Photo << imageMode << expectedProbes(kPhoto, imageMode) << kJpegTolerance;
    }
    // The most pixels that are decoded whole, then cut or scaled to what shows.
    QTest::newRow("8192x4096 PNG decoded whole, mosaic") << Kind::PngDecodedWhole << 2 << expectedProbes(kWhole, 2)
                                                         << 0;
    QTest::newRow("8192x4096 interlaced PNG decoded whole, fit")
        << Kind::InterlacedPngDecodedWhole << 0 << expectedProbes(kWhole, 0) << 0;
    QTest::newRow("8192x4096 GIF decoded whole, full") << Kind::GifDecodedWhole << 1 << expectedProbes(kWhole, 1) << 0;
}

void TestPictureMemory::peakMemoryAndPixels()
{
    QFETCH(Kind, kind);
    QFETCH(int, imageMode);
    QFETCH(Probes, probes);
    QFETCH(int, tolerance);

    VesperaRun run(kExecutable, m_x->name());
    // The default face, with its text tiny and centred, away from the probes.
    run.writeSettings(QStringLiteral("[General]\nFilenameImage=%1\nImageMode=%2\nColorBackground=%3\nMode=4\n"
                                     "FontText=\"DejaVu Sans,6,-1,5,50,0,0,0,0,0\"\n")
                          .arg(fileOf(kind))
                          .arg(imageMode)
                          .arg(kBackground.name())
                          .toUtf8());
    QVERIFY(run.start({QStringLiteral("/s")}));
    QString mismatch;
    const bool shown = QTest::qWaitFor(
        [&] {
            mismatch.clear();
            for (const Probe& probe : probes) {
                const QColor actual = QColor::fromRgb(m_x->screenPixel(probe.at.x(), probe.at.y()));
                if (!closeTo(actual, probe.colour, tolerance)) {
                    mismatch = QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                   .arg(probe.at.x())
                                   .arg(probe.at.y())
                                   .arg(actual.name(), probe.colour.name());
                    return false;
                }
            }
            return true;
        },
        kShowTimeoutMs);
    const qint64 peak = testsupport::peakMemoryKib(run.pid());
    QVERIFY2(shown, qPrintable(mismatch + QStringLiteral("; ") + run.report()));
    qInfo("peak memory (VmHWM): %lld MiB", peak / 1024);
#ifndef VESPERA_SANITIZED
    QVERIFY2(peak > 0 && peak <= kPeakLimitKib, qPrintable(QStringLiteral("%1 KiB").arg(peak)));
#endif

    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(10000), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestPictureMemory::plainRunLeavesOpenGLAlone_data()
{
    QTest::addColumn<QString>("integration");
    QTest::addColumn<bool>("openGL");
    QTest::newRow("no choice of the user's") << QString() << false;
    QTest::newRow("the user's own choice") << QStringLiteral("xcb_glx") << true;
}

void TestPictureMemory::plainRunLeavesOpenGLAlone()
{
    // Nothing draws with OpenGL: its driver and compiler (Mesa, LLVM, some 50 MB)
    // stay out of the process unless the user asks for an integration.
    QFETCH(QString, integration);
    QFETCH(bool, openGL);
    [[maybe_unused]] constexpr qint64 kPlainPeakLimitKib = 64 * 1024; // about 44 MiB at 1920 x 1080, 97 with OpenGL
    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(QByteArray());
    run.setEnvironment(QStringLiteral("QT_XCB_GL_INTEGRATION"), integration);
#ifdef VESPERA_SANITIZED
    // The GL driver is unloaded before the leak check: only a whole stack names the library that loaded it,
    // which the suppressions list.
    if (openGL)
        run.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                           qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":fast_unwind_on_malloc=0"));
#endif
    QVERIFY(run.start({QStringLiteral("/s")}));
    // The default face's time, white on black in the lower half.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (int x = 0; x < kScreen.width(); x += 2) {
                         if (m_x->screenPixel(x, kScreen.height() * 3 / 4) != 0xff000000u)
                             return true;
                     }
                     return false;
                 },
                 kShowTimeoutMs),
             qPrintable(run.report()));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.pid()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLatin1(maps.readAll());
    QFile environ(QStringLiteral("/proc/%1/environ").arg(run.pid()));
    QVERIFY(environ.open(QIODevice::ReadOnly));
    const QList<QByteArray> environment = environ.readAll().split('\0');
    if (openGL) {
        QVERIFY(environment.contains("QT_XCB_GL_INTEGRATION=" + integration.toLatin1()));
    } else {
        for (const char* library : {"libLLVM", "/dri/", "libgallium", "libEGL_mesa", "libGLX_mesa"})
            QVERIFY2(!mapped.contains(QLatin1String(library)), library);
        const qint64 peak = testsupport::peakMemoryKib(run.pid());
        qInfo("peak memory (VmHWM): %lld MiB", peak / 1024);
#ifndef VESPERA_SANITIZED
        QVERIFY2(peak > 0 && peak <= kPlainPeakLimitKib, qPrintable(QStringLiteral("%1 KiB").arg(peak)));
#endif
    }
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(10000), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

VESPERA_TEST_MAIN_X11(TestPictureMemory)
#include "tst_picturememory.moc"
