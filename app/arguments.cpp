#include "app/arguments.h"

namespace {

// The host passes its request as "/s", "/p HANDLE", "/c"...: only the
// character after the dash or slash counts, in either case.
constexpr int kSelectorIndex = 1;
constexpr int kFullScreenCount = 2; // program and selector, nothing more
constexpr int kPreviewCount = 3;    // program, selector and host handle at least

QString selectorOf(const QStringList& arguments)
{
    const QString& first = arguments.at(1);
    if (first.size() <= kSelectorIndex)
        return QString();
    return first.mid(kSelectorIndex, 1).toLower();
}

} // namespace

Arguments Arguments::parse(const QStringList& arguments)
{
    Arguments result;
    if (arguments.size() < kFullScreenCount)
        return result;
    const QString selector = selectorOf(arguments);
    if (arguments.size() == kFullScreenCount && selector == QLatin1String("s")) {
        result.run = Run::FullScreen;
    } else if (arguments.size() >= kPreviewCount && selector == QLatin1String("p")) {
        result.run = Run::Preview;
        // toUInt gives 0 for anything that is not an unsigned 32-bit decimal number.
        result.hostWindow = arguments.at(2).toUInt(nullptr, 10);
    }
    return result;
}

Arguments Arguments::parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}
