#include "clock/settingstable.h"

#include <QSettings>
#include <QStringList>

namespace settingstable {

namespace {

// A value holding an unquoted comma comes back from the store as a list;
// joining it again keeps texts such as a hand-edited font usable.
QString text(const QVariant& stored)
{
    if (stored.type() == QVariant::StringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

// The stored forms: texts, whole numbers and true/false only, so that nothing
// in the file needs the toolkit's serialized objects.
QVariant encode(bool value)
{
    return value;
}

QVariant encode(int value)
{
    return value;
}

QVariant encode(const QString& value)
{
    return value;
}

QVariant encode(const QColor& value)
{
    return value.name();
}

QVariant encode(const QFont& value)
{
    return value.toString();
}

// A picture's name is any text, an empty one included.
QString decodeText(const QVariant& stored, const QString&)
{
    return text(stored);
}

// The kinds of value a store hands back for texts, numbers and switches.
bool isStoredForm(const QVariant& stored)
{
    switch (stored.type()) {
    case QVariant::String:
    case QVariant::StringList:
    case QVariant::ByteArray:
    case QVariant::Bool:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return true;
    default:
        return false;
    }
}

bool decodeBool(const QVariant& stored, bool fallback)
{
    if (stored.type() == QVariant::Bool)
        return stored.toBool();
    const QString value = text(stored).trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    return fallback;
}

// Whole numbers only: "3.7", "abc" or one beyond the range of int are not a face or a layout.
int decodeInt(const QVariant& stored, int fallback)
{
    bool ok = false;
    const int value = text(stored).trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

QColor decodeColor(const QVariant& stored, const QColor& fallback)
{
    QColor colour(text(stored).trimmed());
    if (!colour.isValid())
        return fallback;
    // The stored form is #rrggbb: a text that names more (an alpha as in
    // #AARRGGBB, 12 or 16 bits a channel as in #rrrgggbbb) is read as the
    // opaque 8-bit colour that saving keeps, so that what is drawn is what the
    // next run reads back (and no alpha of 0 hides the clock).
    return QColor(colour.red(), colour.green(), colour.blue());
}

QString decodePattern(const QVariant& stored, const QString& fallback)
{
    const QString pattern = text(stored);
    return pattern.size() <= kMaxPatternLength ? pattern : fallback;
}

// A size outside the range makes every frame either invisible or a slow
// fill of giant glyph outlines.
QFont clampedFont(QFont font)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(qBound(kMinFontSize, font.pixelSize(), kMaxFontSize));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(qBound<qreal>(kMinFontSize, font.pointSizeF(), kMaxFontSize));
    return font;
}

QFont decodeFont(const QVariant& stored, const QFont& fallback)
{
    QFont font = fallback;
    if (!font.fromString(text(stored)))
        return fallback;
    font = clampedFont(font);
    // The stored form keeps six significant digits of the point size: a size
    // such as 12.3456789 is used as the 12.3457 that the next run reads back.
    font.fromString(font.toString());
    return font;
}

// Only the values the dialog offers: another number would name a choice
// that a later version may give a different meaning.
int decodeScreens(const QVariant& stored, int fallback)
{
    const int value = decodeInt(stored, fallback);
    return value == Settings::kEveryScreen || value == Settings::kPrimaryScreen ? value : fallback;
}

} // namespace

const QVector<Key>& keys()
{
    static const QVector<Key> table{
#define VESPERA_SETTING_KEY(type, member, key, codec, fallback)                                                      \
    {QStringLiteral(#key), [](const Settings& s) { return encode(s.member); },                                \
     [](const QVariant& v, const Settings& f, Settings& s) { s.member = decode##codec(v, f.member); }},
        VESPERA_SETTINGS(VESPERA_SETTING_KEY)
#undef VESPERA_SETTING_KEY
    };
    return table;
}

void load(const QSettings& store, const Settings& defaults, Settings& settings)
{
    for (const Key& key : keys()) {
        // A missing key leaves the value as it was.
        if (!store.contains(key.name))
            continue;
        const QVariant stored = store.value(key.name);
        // The registry decodes a text spelled as a serialized object
        // (@Variant(…), @DateTime(…)) into that object, which no key's stored
        // form is: it takes the default, as it does in a settings file.
        key.decode(isStoredForm(stored) ? stored : key.encode(defaults), defaults, settings);
    }
}

void save(const Settings& settings, QSettings& store)
{
    for (const Key& key : keys())
        store.setValue(key.name, key.encode(settings));
}

Settings sanitized(const Settings& settings, const Settings& defaults)
{
    Settings result = settings;
    for (const Key& key : keys())
        key.decode(key.encode(settings), defaults, result);
    return result;
}

} // namespace settingstable
