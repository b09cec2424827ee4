// What the program gives back once started: a file's own pages, read again from the file when used; never a
// page whose only copy is the program's.
#include "platform/residentmemory.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kPages = 16;
// The page a row writes before the release, and what it writes there.
constexpr int kWrittenPage = 3;
constexpr char kWritten = 0x5a;

enum class Kind { FileReadOnly, FileShared, CopyMadeReadOnly, FileWritable, Anonymous };

// Resident kilobytes of the mapping at start, from the program's own list of its mappings.
qint64 residentKib(const void* start)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray header = QByteArray::number(quintptr(start), 16) + '-';
    bool inMapping = false;
    // The kernel's files have no size: read to the end rather than up to it.
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith(header))
            inMapping = true;
        else if (inMapping && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Maps between two inaccessible pages, which keep the memory allocator's own mappings from joining it.
char* mapAlone(size_t size, int protection, int flags, int fd)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* reserved = mmap(nullptr, size + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(reserved) + page;
    if (mmap(start, size, protection, flags | MAP_FIXED, fd, 0) == MAP_FAILED) {
        munmap(reserved, size + 2 * page);
        return nullptr;
    }
    return start;
}

void unmapAlone(char* start, size_t size)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    munmap(start - page, size + 2 * page);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestResidentMemory : public QObject
{
    Q_OBJECT

private slots:
    void releaseKeepsContents_data();
    void releaseKeepsContents();
};

void TestResidentMemory::releaseKeepsContents_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("dropped");

    // Library code and read-only data, and the toolkit's font caches.
    QTest::newRow("read-only view of a file") << Kind::FileReadOnly << true;
    QTest::newRow("shared read-only view of a file") << Kind::FileShared << true;
    // A library's data relocated at start and then made read-only: the program's copy is the only one.
    QTest::newRow("private copy made read-only") << Kind::CopyMadeReadOnly << false;
    QTest::newRow("writable view of a file, written") << Kind::FileWritable << false;
    QTest::newRow("anonymous memory, written") << Kind::Anonymous << false;
}

void TestResidentMemory::releaseKeepsContents()
{
    QFETCH(Kind, kind);
    QFETCH(bool, dropped);

    const long pageSize = sysconf(_SC_PAGESIZE);
    QByteArray contents(kPages * pageSize, Qt::Uninitialized);
    for (int i = 0; i < contents.size(); ++i)
        contents[i] = char(i * 7 + i / pageSize);
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(contents), qint64(contents.size()));
    QVERIFY(file.flush());

    const bool written = kind != Kind::FileReadOnly && kind != Kind::FileShared;
    const int protection = written ? PROT_READ | PROT_WRITE : PROT_READ;
    const int flags = kind == Kind::Anonymous ? MAP_PRIVATE | MAP_ANONYMOUS
                      : kind == Kind::FileShared ? MAP_SHARED
                                                 : MAP_PRIVATE;
    const int fd = kind == Kind::Anonymous ? -1 : file.handle();
    char* memory = mapAlone(contents.size(), protection, flags, fd);
    QVERIFY(memory);
    if (kind == Kind::Anonymous)
        std::memcpy(memory, contents.constData(), contents.size());
    QByteArray expected = contents;
    if (written) {
        memory[kWrittenPage * pageSize + 1] = kWritten;
        expected[int(kWrittenPage * pageSize + 1)] = kWritten;
    }
    if (kind == Kind::CopyMadeReadOnly)
        QCOMPARE(mprotect(memory, contents.size(), PROT_READ), 0);
    // Every page touched, as start-up touched them.
    QCOMPARE(QByteArray(memory, contents.size()), expected);
    const qint64 before = residentKib(memory);
    QCOMPARE(before, qint64(contents.size() / 1024));

    QVERIFY(platform::releaseStartupMemory());

    const qint64 after = residentKib(memory);
    QCOMPARE(after, dropped ? 0 : before);
    QCOMPARE(QByteArray(memory, contents.size()), expected);
    unmapAlone(memory, contents.size());
}

VESPERA_TEST_MAIN(TestResidentMemory)
#include "tst_residentmemory.moc"
