#include "platform/residentmemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// A clock holds its pages of library code from start-up (plugins, fonts, settings, the time zone) for as long as
// it runs, though it draws with a small part of them; on a machine whose memory monitor samples every resident
// page, each wake costs in proportion to them. Dropping the program's view of a page that is the file's own is
// safe: the next read maps the same bytes again from the file cache. A private copy of a page (a library's
// relocated data, however read-only now) is the only place its contents live and is never dropped.

namespace platform {

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool fileOwnPages = false;
};

// Reads the program's mappings, each marked whether every page it holds is the file's own, not a private copy.
std::vector<Mapping> readMappings()
{
    std::vector<Mapping> mappings;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return mappings;
    char* line = nullptr;
    size_t capacity = 0;
    bool candidate = false;
    while (getline(&line, &capacity, smaps) >= 0) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char permissions[8] = {};
        unsigned long long offset = 0;
        char device[32] = {};
        unsigned long long inode = 0;
        int pathAt = 0;
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %llx %31s %llu %n", &start, &end, permissions, &offset,
                        device, &inode, &pathAt) == 6) {
            // A file's mapping that cannot be written; device files are not the file cache's.
            candidate = inode != 0 && permissions[1] != 'w' && std::strncmp(line + pathAt, "/dev/", 5) != 0;
            mappings.push_back({start, end, false});
            continue;
        }
        unsigned long long privateCopiesKib = 0;
        if (candidate && !mappings.empty() && std::sscanf(line, "Anonymous: %llu kB", &privateCopiesKib) == 1)
            mappings.back().fileOwnPages = privateCopiesKib == 0;
    }
    std::free(line);
    std::fclose(smaps);
    return mappings;
}

} // namespace

bool releaseStartupMemory()
{
    const std::vector<Mapping> mappings = readMappings();
    for (const Mapping& mapping : mappings) {
        if (mapping.fileOwnPages)
            madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED);
    }
    malloc_trim(0);
    return !mappings.empty();
}

} // namespace platform
