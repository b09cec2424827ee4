#include "clock/facetable.h"

#include "faces/qtvisualabacus.h"
#include "faces/qtvisualbar.h"
#include "faces/qtvisualcircular.h"
#include "faces/qtvisualdate.h"
#include "faces/qtvisualdatetime.h"
#include "faces/qtvisualpie.h"
#include "faces/qtvisualtime.h"
#include "faces/qtvisualwatch.h"

#include <QStringList>

namespace facetable {

namespace {
template <typename Visual>
QtVisual* maker(QObject* parent)
{
    return new Visual(parent);
}
} // namespace

const QVector<Face>& faces()
{
    // A new face is one file pair and one row here. The build reads these rows
    // too, for the face list of the manual page, the package and XScreenSaver's
    // description: keep each on one line.
    static const QVector<Face> table{
        {0, QStringLiteral("Abacus"), QStringLiteral("abacus"), maker<QtVisualAbacus>},
        {1, QStringLiteral("Bar"), QStringLiteral("bar"), maker<QtVisualBar>},
        {2, QStringLiteral("Circular"), QStringLiteral("circular"), maker<QtVisualCircular>},
        {3, QStringLiteral("Date"), QStringLiteral("date"), maker<QtVisualDate>},
        {4, QStringLiteral("DateTime"), QStringLiteral("date and time"), maker<QtVisualDateTime>},
        {5, QStringLiteral("Pie"), QStringLiteral("pie"), maker<QtVisualPie>},
        {6, QStringLiteral("Time"), QStringLiteral("time"), maker<QtVisualTime>},
        {7, QStringLiteral("Watch"), QStringLiteral("watch"), maker<QtVisualWatch>},
    };
    return table;
}

const Face* find(int mode)
{
    for (const Face& face : faces()) {
        if (face.mode == mode)
            return &face;
    }
    return nullptr;
}

QString wordList()
{
    QStringList words;
    for (const Face& face : faces())
        words << face.words;
    const QString last = words.takeLast();
    return words.isEmpty() ? last : words.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QtVisual* make(int mode, QObject* parent)
{
    const Face* face = find(mode);
    if (!face)
        face = find(kDefaultMode);
    return face->make(parent);
}

} // namespace facetable
