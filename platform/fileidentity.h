#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

/// What tells one version of a file from another without reading it: a
/// rewrite, a replacement under the same name or a touch changes at least
/// one field.
struct FileIdentity
{
    bool exists = false;      // the name leads to something
    bool regularFile = false; // a plain file, not a directory, pipe or device
    qint64 size = 0;
    qint64 modifiedNs = 0; // last write, in nanoseconds of the system's epoch
    qint64 changedNs = 0;  // last status change where the system keeps one, else 0
    quint64 fileId = 0;    // inode or file index on its volume
    quint64 volume = 0;    // device or volume serial number

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.exists == b.exists && a.regularFile == b.regularFile && a.size == b.size
               && a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs && a.fileId == b.fileId
               && a.volume == b.volume;
    }
    friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};

/// Returns the identity of the file a native path names, following symbolic links; exists is false when there is none.
FileIdentity fileIdentity(const QString& path);

} // namespace platform
