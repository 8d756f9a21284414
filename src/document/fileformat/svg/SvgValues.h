#pragma once

// Values the SVG reader's XML parser keeps, and the two ways to read them
// back. The parser copies no text: character data, comments, CDATA content
// and attribute values longer than 256 bytes stay in the file as a byte range
// (FileDataRef); shorter attribute values are kept as the bytes between their
// quotes. A value that held an entity or character reference is kept in
// memory, expanded by the parser, whatever its length (the check bounds the
// total). A stored value is a QVariant holding one of those, or a double
// (the version of the XML declaration). Nothing here decodes characters.
//
// References are read back only after the whole file has been tokenized, one
// source at a time: a file source moves the device position that the reading
// context's stream also uses.

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <memory>

class QBuffer;
class QIODevice;

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;

namespace SVG {

// Byte offset and byte count of a value in the file of the reading context
// that made it; meaningful only while that context and its device exist.
struct FileDataRef {
    std::int64_t offset = 0;
    std::int64_t length = 0;

    bool operator==(const FileDataRef& other) const { return offset == other.offset && length == other.length; }
};

// The meta-type id, registered on first use (with the view as a pair of two
// 64-bit integers).
int FileDataRefTypeId();
QVariant MakeFileDataRef(std::int64_t offset, std::int64_t length);
// Whether the value holds a reference; *ref receives it when it does.
bool HoldsFileDataRef(const QVariant& value, FileDataRef* ref = nullptr);

// Values up to this many bytes are held in memory.
constexpr int MaxInlineValueBytes = 256;

} // namespace SVG

// A character source, byte by byte.
class DataSource {
public:
    virtual ~DataSource();
    virtual bool AtEnd() = 0;
    // The next byte; false when no byte is left.
    virtual bool GetChar(char* byte) = 0;
    // The next GetChar delivers the byte again.
    virtual void UngetChar(char byte) = 0;
};

// A byte range of the file, read from the reading context's device (not
// owned) in blocks. Never delivers bytes beyond start + length; bytes put
// back come first, also at the end of the range.
class DataSourceFile final : public DataSource {
public:
    DataSourceFile(QIODevice* device, std::int64_t start, std::int64_t length);
    bool AtEnd() override;
    bool GetChar(char* byte) override;
    void UngetChar(char byte) override;

private:
    QIODevice* device_;
    std::int64_t start_;
    std::int64_t length_;
    // The next offset to read, and the block read last with its offset.
    std::int64_t next_;
    QByteArray block_;
    std::int64_t blockStart_ = 0;
    QByteArray putBack_;
};

// Bytes held in memory (shared with the stored value).
class DataSourceMem final : public DataSource {
public:
    explicit DataSourceMem(const QByteArray& bytes);
    ~DataSourceMem() override;
    bool AtEnd() override;
    bool GetChar(char* byte) override;
    void UngetChar(char byte) override;

private:
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
};

// A source over the value: a file range for a reference (the device then
// stands at its offset), memory for anything that converts to bytes;
// otherwise "Read error!".
std::unique_ptr<DataSource> OpenValueSource(SvgFileStruct& context, const QVariant& value);
// The value's bytes: a reference is read in one request with the stream
// position restored, and gives an empty array when not all of it can be read.
QByteArray ReadValueBytes(SvgFileStruct& context, const QVariant& value);

} // namespace Ilvex::Document::FileFormat

Q_DECLARE_METATYPE(Ilvex::Document::FileFormat::SVG::FileDataRef)
