#include "support/recordedtext.h"

namespace testsupport {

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

} // namespace testsupport
