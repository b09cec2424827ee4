// Draws the program's icons into resources/icon/: the font and toolkit
// buttons' icons, and the application icon as SVG, as PNG at every size of
// the desktop's icon theme and as a Windows icon. Needs the toolkit's SVG
// image plug-in (Debian package qt5-image-formats-plugins or libqt5svg5).
// Build and run by hand:
//   g++ -std=c++17 -fPIC scripts/make_icons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons resources/icon
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

static QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The outline of one glyph, scaled to the given cap height with its baseline
// at y = 0 and its left ink edge at x = 0.
static QPainterPath glyph(const QFont& font, qreal capHeight)
{
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("A"));
    const QRectF ink = path.boundingRect();
    const qreal scale = capHeight / -ink.top();
    return QTransform::fromScale(scale, scale).translate(-ink.left(), 0).map(path);
}

// Two capital letters A side by side: a green sans-serif one and a black
// italic serif one, which overlaps it and cuts a thin gap into it.
static QImage fontIcon()
{
    constexpr qreal capHeight = 36;
    constexpr qreal baseline = 50;
    constexpr qreal margin = 1;
    constexpr qreal gap = 1.5;
    QImage image = canvas(64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(100);
    sans.setBold(true);
    sans.setStretch(QFont::Condensed);
    QPainterPath green = glyph(sans, capHeight).translated(margin, baseline);

    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(100);
    serif.setItalic(true);
    serif.setBold(true);
    QPainterPath black = glyph(serif, capHeight);
    black.translate(image.width() - margin - black.boundingRect().right(), baseline);

    QPainterPathStroker halo;
    halo.setWidth(2 * gap);
    halo.setJoinStyle(Qt::RoundJoin);
    green = green.subtracted(halo.createStroke(black).united(black));

    p.setBrush(QColor(0x2e, 0x9d, 0x3a));
    p.drawPath(green);
    p.setBrush(Qt::black);
    p.drawPath(black);
    return image;
}

// A green rounded badge with a white "Qt" for the toolkit's About box button.
static QImage toolkitIcon()
{
    QImage image = canvas(600);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath badge;
    badge.moveTo(90, 20);
    badge.lineTo(580, 20);
    badge.lineTo(580, 510);
    badge.lineTo(510, 580);
    badge.lineTo(20, 580);
    badge.lineTo(20, 90);
    badge.closeSubpath();
    p.fillPath(badge, QColor(0x41, 0xcd, 0x52));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(300);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(20, 20, 560, 560), Qt::AlignCenter, QStringLiteral("Qt"));
    return image;
}

// The application icon, as SVG: a dark dial with marks and two hands. Sizes
// up to 32 pixels get four marks and bolder strokes, which stay visible there.
// Every bitmap of the icon is rendered from this text, so that they all show
// the same artwork.
static QByteArray appIconSvg(bool small)
{
    const int marks = small ? 4 : 12;
    const int markWidth = small ? 24 : 10;
    const int markInner = small ? 76 : 86;
    const int hourWidth = small ? 30 : 14;
    const int minuteWidth = small ? 22 : 10;
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                     "  <title>Vespera</title>\n"
                     "  <circle cx=\"128\" cy=\"128\" r=\"120\" fill=\"#10143c\"/>\n"
                     "  <g stroke-linecap=\"round\" transform=\"translate(128 128)\">\n";
    svg += QStringLiteral("    <g stroke=\"#c0c0c0\" stroke-width=\"%1\">\n").arg(markWidth).toUtf8();
    for (int i = 0; i < marks; ++i) {
        svg += QStringLiteral("      <line x1=\"%1\" y1=\"0\" x2=\"104\" y2=\"0\" transform=\"rotate(%2)\"/>\n")
                   .arg(markInner)
                   .arg(360 / marks * i)
                   .toUtf8();
    }
    svg += "    </g>\n";
    svg += QStringLiteral("    <line x1=\"-10\" y1=\"0\" x2=\"60\" y2=\"0\" transform=\"rotate(-150)\" "
                          "stroke=\"#ffc840\" stroke-width=\"%1\"/>\n")
               .arg(hourWidth)
               .toUtf8();
    svg += QStringLiteral("    <line x1=\"-12\" y1=\"0\" x2=\"88\" y2=\"0\" transform=\"rotate(-30)\" "
                          "stroke=\"#ffffff\" stroke-width=\"%1\"/>\n")
               .arg(minuteWidth)
               .toUtf8();
    svg += "  </g>\n</svg>\n";
    return svg;
}

// The icon at one size, rendered from its SVG by the toolkit's SVG reader.
static QImage appIcon(int side)
{
    QBuffer buffer;
    buffer.setData(appIconSvg(side <= 32));
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(side, side));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A Windows icon holding every size as PNG, as Windows reads it since Vista.
static QByteArray windowsIcon(const QList<int>& sides)
{
    QList<QByteArray> pngs;
    for (const int side : sides) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        appIcon(side).save(&png, "PNG");
        pngs << png.data();
    }
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sides.size());
    quint32 offset = 6 + 16 * quint32(sides.size());
    for (int i = 0; i < sides.size(); ++i) {
        // A side of 256 is written as 0.
        out << quint8(sides[i] % 256) << quint8(sides[i] % 256) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.writeRawData(png.constData(), png.size());
    return ico;
}

static bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icon"));
    // The sizes of the desktop's icon theme; 256 is also the program's own.
    const QList<int> sides{16, 24, 32, 48, 64, 128, 256};
    bool ok = fontIcon().save(dir.filePath(QStringLiteral("font.png")))
        && toolkitIcon().save(dir.filePath(QStringLiteral("qt.png")))
        && writeFile(dir.filePath(QStringLiteral("vespera.svg")), appIconSvg(false))
        && writeFile(dir.filePath(QStringLiteral("vespera.ico")), windowsIcon(sides))
        && appIcon(256).save(dir.filePath(QStringLiteral("vespera.png")));
    for (const int side : sides.mid(0, sides.size() - 1))
        ok = ok && appIcon(side).save(dir.filePath(QStringLiteral("vespera-%1.png").arg(side)));
    return ok ? 0 : 1;
}
