#include "platform/cpuidname.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr quint32 kExtendedBase = 0x80000000u;
constexpr quint32 kBrandFirst = 0x80000002u;
constexpr quint32 kBrandLast = 0x80000004u;
constexpr int kBrandBytesPerLeaf = 16;

// Stores a register as four little-endian bytes, the order in which the
// brand string's characters are packed.
void storeLittleEndian(quint32 value, char* target)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

} // namespace

QString processorNameFromCpuid(const CpuidFunction& cpuid)
{
    const quint32 highest = cpuid(kExtendedBase).eax;
    // 48 bytes of brand text and 16 that stay zero, so the text always ends.
    std::array<char, 64> buffer{};
    if (highest >= kExtendedBase) {
        // Leaves past the brand string carry nothing for the name; stopping
        // there also keeps the counter from wrapping when the highest leaf
        // reads 0xFFFFFFFF.
        const quint32 last = std::min(highest, kBrandLast);
        for (quint32 leaf = kExtendedBase; leaf <= last; ++leaf) {
            const CpuidRegisters regs = cpuid(leaf);
            if (leaf < kBrandFirst)
                continue;
            char* target = buffer.data() + (leaf - kBrandFirst) * kBrandBytesPerLeaf;
            storeLittleEndian(regs.eax, target);
            storeLittleEndian(regs.ebx, target + 4);
            storeLittleEndian(regs.ecx, target + 8);
            storeLittleEndian(regs.edx, target + 12);
        }
    }
    // fromUtf8 of a plain char pointer stops at the first zero byte.
    return QString::fromUtf8(buffer.data()).trimmed();
}

} // namespace platform
