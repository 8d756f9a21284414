#pragma once

// The zip side of OpenDocument image packages, through minizip: an archive
// opened for reading with at most one member open at a time, the member as
// a random-access read-only QIODevice, a new member as a write-only one,
// and the lookup of the picture member through "content.xml".
//
// Nothing here trusts the sizes a package declares: members are read until
// their data ends, "content.xml" only up to 1 MiB, and the picture name is
// looked up as a member name, never as a path.

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <memory>

namespace Ilvex::Document::FileFormat {

class FileInZip;

// The element path from the document to its picture, compared as written.
extern const std::array<const char*, 5> OdiImagePath;

// The largest "content.xml" read.
constexpr qint64 kOdiContentLimit = 1 << 20;

class ZipArchive {
public:
    // Throws std::runtime_error "Not open zip file!" when minizip cannot
    // open the path (8-bit local encoding).
    explicit ZipArchive(const QByteArray& path);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // The member opened for reading; null when it is missing, cannot be
    // opened or another member is still open.
    std::shared_ptr<FileInZip> OpenFile(const QByteArray& name);

    void* Handle() const { return handle_; }

private:
    void* handle_;
    std::weak_ptr<FileInZip> open_;
};

class FileInZip : public QIODevice {
public:
    FileInZip(ZipArchive* archive, const QByteArray& name);
    ~FileInZip() override;

    bool open(OpenMode mode) override;
    void close() override;
    // The declared uncompressed size while open, else 0. Only seek and
    // atEnd go by it; no buffer is sized from it.
    qint64 size() const override;
    // Forward by reading, backward by reopening the member.
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    ZipArchive* archive_; // not owned
    QByteArray name_;
    qint64 size_ = 0;
    bool current_ = false; // minizip's current member is ours and open
};

// A new zip archive written through the device from its position 0 (which
// must be open for writing and seekable): what the device refuses, it
// keeps the cause of, as for any other format's save. The handle for
// zipOpenNewFileInZip and zipClose; null when minizip cannot start it.
void* CreateZipOnDevice(QIODevice* device);

class NewFileInZip : public QIODevice {
public:
    // compress: deflate at level 1, else stored.
    NewFileInZip(void* zipHandle, const QByteArray& name, int compress);
    ~NewFileInZip() override;

    bool open(OpenMode mode) override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void* zip_; // not owned
    QByteArray name_;
    int compress_;
    bool member_ = false;
};

// The picture member's name from "content.xml", or empty.
QByteArray FindImageHref(ZipArchive& archive);
// The same search on the bytes of a "content.xml".
QByteArray FindImageHrefIn(const QByteArray& content);

} // namespace Ilvex::Document::FileFormat
