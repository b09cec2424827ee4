#include "app/arguments.h"

#include "clock/facetable.h"

namespace {

// The host passes its request as "/s", "/p HANDLE", "/c"...: only the
// character after the dash or slash counts, in either case.
constexpr int kSelectorIndex = 1;
constexpr int kFullScreenCount = 2; // program and selector, nothing more
constexpr int kPreviewCount = 3;    // program, selector and host handle at least

constexpr int kUsageError = 2;
constexpr int kWindowError = 1;

QString selectorOf(const QStringList& arguments)
{
    const QString& first = arguments.at(1);
    if (first.size() <= kSelectorIndex)
        return QString();
    return first.mid(kSelectorIndex, 1).toLower();
}

Arguments invalid(const QString& error, int exitCode)
{
    Arguments result;
    result.run = Arguments::Run::Invalid;
    result.error = error;
    result.exitCode = exitCode;
    return result;
}

Arguments hosted(quint32 window)
{
    Arguments result;
    result.run = Arguments::Run::Hosted;
    result.hostWindow = window;
    return result;
}

// A hosted run in the window the text names; source says where the text
// came from, for the message when it names none.
Arguments hostedIn(const QString& text, const QString& source)
{
    const quint32 window = Arguments::parseWindowId(text);
    if (window == 0)
        return invalid(QStringLiteral("%1 '%2' is not a window id (hex 0x... or decimal, not 0)").arg(source, text),
                       kWindowError);
    return hosted(window);
}

// The options of X11 screen-saver programs; each is matched exactly, and
// arguments after it are left alone, as hosts may add their own.
bool parseLinuxOption(const QStringList& arguments, const QString& screensaverWindow, Arguments* result)
{
    const QString& first = arguments.at(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        result->run = Arguments::Run::Help;
    } else if (first == QLatin1String("--version")) {
        result->run = Arguments::Run::Version;
    } else if (first == QLatin1String("--xscreensaver")) {
        result->run = Arguments::Run::AddToXScreenSaver;
    } else if (first == QLatin1String("--root") || first == QLatin1String("-root")) {
        // The host names its window in the environment; without it the
        // clock goes on the desktop background.
        *result = screensaverWindow.isEmpty()
            ? hosted(0)
            : hostedIn(screensaverWindow, QStringLiteral("XSCREENSAVER_WINDOW"));
    } else if (first == QLatin1String("--window-id") || first == QLatin1String("-window-id")) {
        *result = arguments.size() < 3
            ? invalid(QStringLiteral("%1 needs a window id; try '--help'").arg(first), kUsageError)
            : hostedIn(arguments.at(2), first);
    } else if (first.startsWith(QLatin1String("--"))) {
        *result = invalid(QStringLiteral("unknown option '%1'; try '--help'").arg(first), kUsageError);
    } else {
        return false;
    }
    return true;
}

// The value of one digit in the base, or -1 when it is none.
int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

Arguments Arguments::parse(const QStringList& arguments)
{
    return parse(arguments, QString());
}

Arguments Arguments::parse(const QStringList& arguments, const QString& screensaverWindow)
{
    Arguments result;
    if (arguments.size() < kFullScreenCount)
        return result;
    if (parseLinuxOption(arguments, screensaverWindow, &result)) {
        result.program = arguments.at(0);
        return result;
    }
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

QString Arguments::usage(const QString& program)
{
    return QStringLiteral(
               "Usage: %1 [RUN]\n"
               "A clock screen saver: the local date and time in one of its %2 faces:\n"
               "%3.\n"
               "\n"
               "Runs:\n"
               "  (nothing), /c            the settings dialog with a live preview\n"
               "  /s                       full screen on every monitor until a key, a click or\n"
               "                           a mouse move\n"
               "  /p ID                    a preview inside the X11 window ID (decimal)\n"
               "  --root, -root            for screen-saver hosts: the clock in the window that\n"
               "                           XSCREENSAVER_WINDOW names (hex 0x... or decimal), or\n"
               "                           without it on the desktop background of every monitor\n"
               "  --window-id ID, -window-id ID\n"
               "                           the clock in the X11 window ID (hex 0x... or decimal)\n"
               "  --xscreensaver           add %1 to XScreenSaver's list of screen savers\n"
               "                           (the programs: entry in ~/.xscreensaver) and end\n"
               "  -h, --help               show this help\n"
               "  --version                show the version\n"
               "\n"
               "Of any other first argument only the second character counts, in either case:\n"
               "s is full screen, p a preview, anything else the settings dialog.\n"
               "SIGTERM, SIGINT and SIGHUP end any run normally.\n"
               "\n"
               "Settings: $XDG_CONFIG_HOME/%1.conf (usually ~/.config/%1.conf),\n"
               "written only when the settings dialog closes.\n")
        .arg(program, QString::number(facetable::faces().size()), facetable::wordList());
}

quint32 Arguments::parseWindowId(const QString& text)
{
    // Digits only: no sign, no spaces, no octal; the hosts write 0x400008
    // or 4194305.
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const int base = hex ? 16 : 10;
    const QString digits = hex ? text.mid(2) : text;
    if (digits.isEmpty())
        return 0;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return 0;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xffffffffu)
            return 0;
    }
    return quint32(value);
}
