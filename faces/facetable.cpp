#include "clock/facetable.h"

#include "faces/qtvisualabacus.h"
#include "faces/qtvisualbar.h"
#include "faces/qtvisualcircular.h"
#include "faces/qtvisualdate.h"
#include "faces/qtvisualdatetime.h"
#include "faces/qtvisualpie.h"
#include "faces/qtvisualtime.h"
#include "faces/qtvisualwatch.h"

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
    // A new face is one file pair and one row here.
    static const QVector<Face> table{
        {0, QStringLiteral("Abacus"), maker<QtVisualAbacus>},
        {1, QStringLiteral("Bar"), maker<QtVisualBar>},
        {2, QStringLiteral("Circular"), maker<QtVisualCircular>},
        {3, QStringLiteral("Date"), maker<QtVisualDate>},
        {4, QStringLiteral("DateTime"), maker<QtVisualDateTime>},
        {5, QStringLiteral("Pie"), maker<QtVisualPie>},
        {6, QStringLiteral("Time"), maker<QtVisualTime>},
        {7, QStringLiteral("Watch"), maker<QtVisualWatch>},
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

QtVisual* make(int mode, QObject* parent)
{
    const Face* face = find(mode);
    if (!face)
        face = find(kDefaultMode);
    return face->make(parent);
}

} // namespace facetable
