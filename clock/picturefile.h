#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

/// A picture file as its reader sees it: read only, unbuffered, and noting
/// when the reader asks for bytes at the file's end. A reader finishes a
/// complete picture without doing so; one that does ran out of data, which is
/// how a truncated JPEG or GIF shows, whose readers return what they decoded
/// without reporting an error.
class PictureFile : public QIODevice
{
    Q_OBJECT

public:
    PictureFile(const QString& path, QObject* parent);

    /// Opens the file for reading; any other mode fails.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;

    /// Returns whether a read asked for bytes at the end of the file, or failed, since the last forgetOverrun().
    bool overran() const { return m_overran; }
    /// Forgets earlier reads at the end: finding a picture's format and size may look there.
    void forgetOverrun() { m_overran = false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QFile m_file;
    bool m_overran = false;
};
