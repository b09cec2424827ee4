/*
 * Checks how text was painted, from the text items that a RecordingDevice kept. compareFittedLine
 * draws the same line again through referenceText, measures those glyphs with inkBox and so
 * decides whether the recorded items must match exactly or must have been made to fit. The
 * comparing functions use QtTest macros, which on failure return from the function they stand in,
 * so the caller carries on after a failed compareTextItems.
 */
#include "support/recordedtext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace testsupport {

QRectF withinPixel(const QRectF& place)
{
    return place.adjusted(-1, -1, 1, 1);
}

QString joinedText(const QVector<PaintOp>& texts)
{
    QString result;
    for (const PaintOp& op : texts)
        result += op.text;
    return result;
}

void compareTextItems(const QVector<PaintOp>& actual, const QVector<PaintOp>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].text, expected[i].text);
        VESPERA_FUZZY_COMPARE(actual[i].position, expected[i].position);
        VESPERA_FUZZY_COMPARE(actual[i].logicalClipRect(), expected[i].logicalClipRect());
    }
}

QRectF inkBox(const QVector<PaintOp>& texts, const RecordingDevice& device)
{
    QRectF box;
    for (const PaintOp& op : texts) {
        // Each glyph's own box: QFontMetricsF::boundingRect adds up rounded advances and drifts.
        QTextLayout layout(op.text, op.font, const_cast<RecordingDevice*>(&device));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            continue;
        // Layout positions count from the top of the line, while op.position lies on the baseline,
        // so the ascent is taken off: with ascent 12, a glyph at y 12 of an item drawn at y 100
        // lands on 100.
        const QPointF baselineStart(0, line.ascent());
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QVector<quint32> glyphs = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            for (int g = 0; g < glyphs.size(); ++g) {
                const QRectF glyph = run.rawFont().boundingRect(glyphs[g]);
                if (!glyph.isEmpty())
                    box |= glyph.translated(positions[g] - baselineStart + op.position);
            }
        }
    }
    return box;
}

qreal lineHeight(const QFont& font, const RecordingDevice& device)
{
    return QFontMetricsF(font, const_cast<RecordingDevice*>(&device)).height();
}

void compareFittedLine(const QVector<PaintOp>& actual, const RecordingDevice& device, const QRectF& place, int flags,
                       const QString& text, const QFont& font)
{
    QCOMPARE(joinedText(actual), text);
    const QVector<PaintOp> reference = device.referenceText(place, flags, text, font);
    const QRectF referenceInk = inkBox(reference, device);
    // The reference decides the case, not the recorded text: when its ink fits, a font that was
    // made smaller without need fails here.
    if (withinPixel(place).contains(referenceInk)) {
        compareTextItems(actual, reference);
        for (const PaintOp& op : actual)
            QCOMPARE(op.font, reference.first().font);
        return;
    }
    const QRectF ink = inkBox(actual, device);
    QVERIFY2(place.contains(ink), qPrintable(QStringLiteral("%1: glyphs %2 outside %3")
                                                 .arg(text, describe(ink), describe(place))));
    for (const PaintOp& op : actual)
        QVERIFY(lineHeight(op.font, device) <= lineHeight(font, device));
}

} // namespace testsupport
