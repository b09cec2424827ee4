// Draws the program's icons into resources/icon/. Build and run by hand:
//   g++ -std=c++17 -fPIC scripts/make_icons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons resources/icon
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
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

// The application icon: a dark dial with twelve marks and two hands.
static QImage appIcon()
{
    QImage image = canvas(256);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x14, 0x3c));
    p.drawEllipse(QRectF(8, 8, 240, 240));
    p.translate(128, 128);
    p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 10, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.rotate(30 * i);
        p.drawLine(QPointF(86, 0), QPointF(104, 0));
        p.restore();
    }
    p.setPen(QPen(QColor(0xff, 0xc8, 0x40), 14, Qt::SolidLine, Qt::RoundCap));
    p.save();
    p.rotate(-150);
    p.drawLine(QPointF(-10, 0), QPointF(60, 0));
    p.restore();
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.save();
    p.rotate(-30);
    p.drawLine(QPointF(-12, 0), QPointF(88, 0));
    p.restore();
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icon"));
    const bool ok = fontIcon().save(dir.filePath(QStringLiteral("font.png")))
        && toolkitIcon().save(dir.filePath(QStringLiteral("qt.png")))
        && appIcon().save(dir.filePath(QStringLiteral("vespera.png")));
    return ok ? 0 : 1;
}
