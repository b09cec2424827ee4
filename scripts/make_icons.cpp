// Draws the program's icons into resources/icon/. Build and run by hand:
//   g++ -std=c++17 -fPIC scripts/make_icons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons resources/icon
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

static QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Two capital letters A: a green sans-serif one and a black italic serif one.
static QImage fontIcon()
{
    QImage image = canvas(64);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(44);
    sans.setBold(true);
    p.setFont(sans);
    p.setPen(QColor(0x2e, 0x9d, 0x3a));
    p.drawText(QRectF(0, 4, 34, 60), Qt::AlignCenter, QStringLiteral("A"));
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(44);
    serif.setItalic(true);
    p.setFont(serif);
    p.setPen(Qt::black);
    p.drawText(QRectF(28, 4, 36, 60), Qt::AlignCenter, QStringLiteral("A"));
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
