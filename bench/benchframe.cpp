/*
 * Supplies the frame benchmarks with repeatable input and renders whole frames through a
 * FrameComposer. A picture is synthesised once per format and size, written to a shared temporary
 * directory and found again by its path. That path goes through settingsFor() into the settings
 * that drawFrame() hands to the composer, together with a fixed moment.
 */
#include "benchframe.h"

#include "clock/framecomposer.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtMath>

#include <cstdio>
#include <cstdlib>

namespace benchframe {

namespace {

constexpr int kJpegQuality = 90;
constexpr quint32 kNoiseSeed = 20240229; // the same pictures on every run
constexpr int kGrain = 9;                // noise amplitude in colour steps

QTemporaryDir& pictureDir()
{
    // Created on the first call and destroyed at exit, which removes the directory; Qt replaces
    // the X's with random characters.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vespera-bench-XXXXXX"));
    return dir;
}

int channel(double value)
{
    return qBound(0, int(value), 255);
}

// A sky over hills with grain: smooth areas and fine noise, so that PNG and
// JPEG compress and decode about as they do for a photograph.
QImage photoLike(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // Seeded anew for each picture, so its pixels depend on the size alone and not on pictures
    // made earlier.
    QRandomGenerator random(kNoiseSeed);
    const double w = size.width();
    const double h = size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = y / h;
        for (int x = 0; x < size.width(); ++x) {
            const double u = x / w;
            // The horizon stays between 0.42 and 0.68 of the height; v grows downwards, so smaller
            // values are sky.
            const double hill = 0.55 + 0.08 * qSin(u * 9.0) + 0.05 * qSin(u * 23.0 + 1.0);
            // bounded(19) gives 0 to 18, so the grain runs from -9 to 9; all three channels share
            // it, which varies brightness rather than hue.
            const int grain = int(random.bounded(2 * kGrain + 1)) - kGrain;
            if (v < hill)
                line[x] = qRgb(channel(60 + 120 * v + grain), channel(110 + 100 * v + grain),
                               channel(200 + 40 * qSin(u * 3.0) + grain));
            else
                line[x] = qRgb(channel(40 + 60 * u + 30 * qSin(v * 40.0) + grain),
                               channel(90 + 70 * (1.0 - v) + 20 * qSin(u * 50.0) + grain), channel(30 + grain));
        }
    }
    return image;
}

} // namespace

QImage makeFrame(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

Settings settingsFor(const QString& picture, int imageMode, int mode)
{
    Settings settings = Settings::defaults();
    settings.colorBackground = Qt::black;
    settings.filenameImage = picture;
    settings.imageMode = imageMode;
    settings.mode = mode;
    return settings;
}

void drawFrame(QImage& image, FrameComposer& composer, const Settings& settings)
{
    // Whole, as after a change of settings or size: the same moment again would draw nothing.
    composer.invalidate();
    composer.compose(image, busyMoment(), settings);
}

QDateTime busyMoment()
{
    return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
}

QString picture(const QSize& size, const char* format)
{
    static QHash<QString, QString> made;
    // For example "jpg1920x1080", which also makes the file name picture-jpg1920x1080.jpg unique
    // in the directory.
    const QString key = QString::fromLatin1(format) + QString::fromStdString(sizeName(size));
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    if (!pictureDir().isValid()) {
        std::fprintf(stderr, "vespera_bench: no temporary directory for the pictures\n");
        std::exit(1);
    }
    const QString path = pictureDir().filePath(QStringLiteral("picture-%1.%2").arg(key, QLatin1String(format)));
    QImageWriter writer(path, format);
    // Only the exact name "jpg" gets the fixed quality; other formats keep the writer's default.
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(kJpegQuality);
    if (!writer.write(photoLike(size))) {
        std::fprintf(stderr, "vespera_bench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    // Remembered only after a successful write, since a failure has already ended the process.
    made.insert(key, path);
    return path;
}

std::string sizeName(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

} // namespace benchframe
