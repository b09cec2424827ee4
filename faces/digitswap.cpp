#include "faces/digitswap.h"

#include "faces/keptuntilexit.h"

#include <QPaintDevice>
#include <QRawFont>

#include <array>

namespace digitswap {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Printable ASCII lays out left to right, a glyph a character, with no marks to combine: outside it,
// direction and clusters may move glyphs away from their characters.
bool printableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
}

// How the font draws digits beside the characters that stand beside them in a line.
struct DigitGlyphs
{
    bool uniform = false;
    QRawFont raw;
    std::array<quint32, 10> glyph{};
    // Each digit's ink around its origin, as the line's glyphs have it: worked out once, not every second.
    std::array<QRectF, 10> ink{};
};

struct DigitsKey
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    QString neighbours;

    bool operator==(const DigitsKey& other) const
    {
        return dpiX == other.dpiX && dpiY == other.dpiY && neighbours == other.neighbours && font == other.font;
    }
};

uint qHash(const DigitsKey& key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.neighbours, seed) ^ ::qHash((key.dpiX << 16) ^ key.dpiY, seed);
}

// Lays out every digit after every digit and every digit on either side of each neighbour, once as it is and
// once with each digit a nought: the font draws digits uniformly when the two give the same glyphs at the same
// places but for the digits, and each digit is always the same glyph. Kerning, ligatures or alternates that
// touch a digit, or digits of different widths, show as a difference.
DigitGlyphs measure(const QFont& font, const QPaintDevice* device, const QString& neighbours)
{
    DigitGlyphs result;
    QString probe;
    QString noughts;
    const QString contexts = QString(QChar()) + neighbours;
    for (const QChar context : contexts) {
        for (int a = 0; a < 10; ++a) {
            for (int b = 0; b < 10; ++b) {
                for (const QChar c : {QChar('0' + a), context, QChar('0' + b), context}) {
                    if (c.isNull())
                        continue;
                    probe.append(c);
                    noughts.append(isDigit(c) ? QLatin1Char('0') : c);
                }
            }
        }
    }
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    const QVector<QGlyphRun> runs = textfit::glyphRunsOf(font, device, QRectF(), flags, probe);
    const QVector<QGlyphRun> nought = textfit::glyphRunsOf(font, device, QRectF(), flags, noughts);
    if (runs.size() != 1 || nought.size() != 1 || runs[0].rawFont() != nought[0].rawFont())
        return result;
    const QVector<quint32> glyphs = runs[0].glyphIndexes();
    const QVector<quint32> noughtGlyphs = nought[0].glyphIndexes();
    if (glyphs.size() != probe.size() || noughtGlyphs.size() != probe.size()
        || runs[0].positions() != nought[0].positions())
        return result;
    std::array<bool, 10> seen{};
    for (int i = 0; i < probe.size(); ++i) {
        if (glyphs[i] == 0)
            return result;
        if (!isDigit(probe[i])) {
            if (glyphs[i] != noughtGlyphs[i])
                return result;
            continue;
        }
        const int digit = probe[i].unicode() - '0';
        if (seen[digit] && result.glyph[digit] != glyphs[i])
            return result;
        seen[digit] = true;
        result.glyph[digit] = glyphs[i];
    }
    for (int i = 0; i < probe.size(); ++i) {
        if (isDigit(probe[i]) && noughtGlyphs[i] != result.glyph[0])
            return result;
    }
    result.uniform = true;
    result.raw = runs[0].rawFont();
    for (int digit = 0; digit < 10; ++digit)
        result.ink[size_t(digit)] = result.raw.boundingRect(result.glyph[size_t(digit)]);
    return result;
}

const DigitGlyphs& digitGlyphs(const QFont& font, const QPaintDevice* device, const QString& neighbours)
{
    // A clock shows a few lines in one or two fonts; a change of font or format starts anew.
    constexpr int kKept = 32;
    QHash<DigitsKey, DigitGlyphs>& kept = keptUntilExit<DigitsKey, DigitGlyphs>();
    const DigitsKey key{font, device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0, neighbours};
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        if (kept.size() >= kKept)
            kept.clear();
        found = kept.insert(key, measure(font, device, neighbours));
    }
    return *found;
}

} // namespace

std::optional<textfit::Line> swapped(const textfit::Line& laid, const QString& laidText, const QString& text,
                                     const QPaintDevice* device, const QRectF& room)
{
    if (laid.changed || laid.runs.size() != 1 || text.size() != laidText.size() || text.isEmpty())
        return std::nullopt;
    // The characters beside the changing digits, each once, in a fixed order so that a line keeps its key.
    QString neighbours;
    for (int i = 0; i < text.size(); ++i) {
        const QChar was = laidText[i];
        const QChar is = text[i];
        if (!printableAscii(was) || !printableAscii(is) || isDigit(was) != isDigit(is)
            || (!isDigit(was) && was != is))
            return std::nullopt;
        if (!isDigit(is))
            continue;
        for (const int j : {i - 1, i + 1}) {
            if (j >= 0 && j < text.size() && !isDigit(text[j]) && !neighbours.contains(text[j]))
                neighbours.append(text[j]);
        }
    }
    std::sort(neighbours.begin(), neighbours.end());
    const QGlyphRun& run = laid.runs.first();
    QVector<quint32> glyphs = run.glyphIndexes();
    if (glyphs.size() != text.size() || laid.glyphs.size() != text.size())
        return std::nullopt;
    const DigitGlyphs& digits = digitGlyphs(laid.font, device, neighbours);
    if (!digits.uniform || digits.raw != run.rawFont())
        return std::nullopt;
    textfit::Line line = laid;
    line.ink = QRectF();
    for (int i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0)
            return std::nullopt;
        textfit::Glyph& glyph = line.glyphs[i];
        if (isDigit(text[i])) {
            // The laid line's own glyph there must be its digit's, which also says glyphs and characters pair up.
            if (glyphs[i] != digits.glyph[size_t(laidText[i].unicode() - '0')])
                return std::nullopt;
            const size_t digit = size_t(text[i].unicode() - '0');
            glyphs[i] = digits.glyph[digit];
            glyph.index = glyphs[i];
            glyph.ink = digits.ink[digit].translated(glyph.position);
        }
        if (!glyph.ink.isEmpty())
            line.ink |= glyph.ink;
    }
    QGlyphRun changed = run;
    changed.setGlyphIndexes(glyphs);
    line.runs = {changed};
    // Glyphs that no longer fit make the line smaller: that is fitting's to work out.
    if (line.ink.isEmpty() || !room.contains(line.ink))
        return std::nullopt;
    return line;
}

} // namespace digitswap
