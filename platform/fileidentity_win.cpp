// FILE_BASIC_INFO and GetFileInformationByHandleEx need Windows Vista or later.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/fileidentity.h"

#include <QDir>

#include <string>

namespace platform {

namespace {
// FILETIME and LARGE_INTEGER times count 100 ns steps since 1601.
qint64 nanoseconds(quint32 high, quint32 low)
{
    return qint64((quint64(high) << 32) | low) * 100;
}
} // namespace

FileIdentity fileIdentity(const QString& path)
{
    FileIdentity identity;
    if (path.isEmpty())
        return identity;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // Attribute access only, sharing everything, so that a writer or a
    // deleter is never blocked; backup semantics allow opening directories.
    const HANDLE file = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
        identity.exists = true;
        identity.regularFile = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0
                               && GetFileType(file) == FILE_TYPE_DISK;
        identity.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        identity.modifiedNs = nanoseconds(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
        identity.fileId = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        identity.volume = info.dwVolumeSerialNumber;
        FILE_BASIC_INFO basic;
        if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)))
            identity.changedNs = qint64(basic.ChangeTime.QuadPart) * 100;
    }
    CloseHandle(file);
    return identity;
}

} // namespace platform
