#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QString>
#include <QVector>

class QPaintDevice;

/// Fitting one line of text into its place: text whose glyphs fit (to the pixel) is left exactly as
/// QPainter::drawText(place, flags, text) draws it; other text is drawn smaller and moved, just
/// enough for its glyphs to lie inside the place with a small margin. Text that the font, or
/// the fonts the toolkit falls back to in its style, lacks glyphs for is drawn upright where that
/// gives it more of them: italic fallback faces often lack scripts that the upright ones have.
namespace textfit {

/// One glyph as drawText draws it: its index in its font, its pen position and its bounding box.
struct Glyph
{
    quint32 index = 0;
    QPointF position;
    QRectF ink;
};

/// How to draw one line: hand drawText the font, the rectangle and the flags it was fitted with.
struct Line
{
    QFont font;
    QRectF rect;
    /// The bounding box of the glyphs as drawn so, italic overhang included; null for empty text.
    QRectF ink;
    /// True when the font or the rectangle differ from what was asked for.
    bool changed = false;
    /// Every glyph of the line, in the order drawText draws them.
    QVector<Glyph> glyphs;
    /// The same glyphs in runs of one font each, ready to draw.
    QVector<QGlyphRun> runs;
};

/// Returns the glyphs that drawText(rect, flags, text) draws with the font on the device, in runs of one
/// font each, at the places it draws them.
QVector<QGlyphRun> glyphRunsOf(const QFont& font, const QPaintDevice* device, const QRectF& rect, int flags,
                               const QString& text);

/// Returns every glyph of the runs, run after run, each with its bounding box at its place.
QVector<Glyph> glyphsOf(const QVector<QGlyphRun>& runs);

/// Returns the bounding box of the glyphs that drawText(rect, flags, text) draws with the font on the device;
/// missingGlyphs, when given, receives how many characters it draws as the font's box for a missing glyph.
QRectF inkOf(const QFont& font, const QPaintDevice* device, const QRectF& rect, int flags, const QString& text,
             int* missingGlyphs = nullptr);

/// Returns how to draw the text so that its glyphs stay inside place, upright where the font's own
/// style lacks glyphs that the upright style has; a place too small for any text leaves it at its size.
Line fit(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text);

} // namespace textfit
