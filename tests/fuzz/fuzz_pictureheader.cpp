// The opening bytes of a picture file, as read before its reader decodes it.
#include "clock/pictureheader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const pictureheader::Facts facts =
        pictureheader::inspect(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // A picture that streams holds no buffer of the whole picture.
    if (facts.bufferBytesPerPixel < 0 || facts.minimumFileSize < 0
        || ((facts.streamsScaled || facts.streamsClipped) && facts.bufferBytesPerPixel != 0))
        __builtin_trap();
    return 0;
}
