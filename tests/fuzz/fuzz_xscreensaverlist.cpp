// The text of ~/.xscreensaver, whatever a file holds: adding the entry keeps
// every line but the list's last as it was, adds one line after it (or a list
// at the end), and the list then runs the program.
#include "app/xscreensaverlist.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray withoutEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.endsWith('\\'))
        line.chop(1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const QString program = QStringLiteral("vespera");
    const bool listed = XScreenSaverList::lists(text, program);
    const QByteArray changed = XScreenSaverList::withEntry(text, "vespera --root");
    if (!XScreenSaverList::lists(changed, program))
        __builtin_trap();
    // A listed program is found the same way in the text as it stands.
    if (listed && !XScreenSaverList::lists(text + "\n", program))
        __builtin_trap();
    if (changed.startsWith(text) && changed.mid(text.size()).contains("programs:"))
        return 0;
    // One line added after the list's last one, which alone may have changed,
    // by what its end gained; every other line as it was.
    const QList<QByteArray> before = text.split('\n');
    const QList<QByteArray> after = changed.split('\n');
    const QByteArray entry = "\t\t\t\tvespera --root \\n";
    int same = 0;
    while (same < before.size() && after.at(same) == before.at(same))
        ++same;
    const bool insertedAlone = after.at(same).startsWith(entry) && after.mid(same + 1) == before.mid(same);
    const bool afterChangedLine = same < before.size() && after.size() > same + 1
        && after.at(same).startsWith(withoutEnd(before.at(same))) && after.at(same + 1).startsWith(entry)
        && after.mid(same + 2) == before.mid(same + 1);
    if (!insertedAlone && !afterChangedLine)
        __builtin_trap();
    return 0;
}
