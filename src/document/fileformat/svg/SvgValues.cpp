/*
 * Wraps file references in QVariants and gives stored values back as bytes, either streamed
 * through a DataSource or read whole into one array. Making and testing a reference both go
 * through the one registration function, so the type id exists before it is compared. Both source
 * classes let a caller put back bytes it has read ahead, the file one on its own stack and the
 * memory one through QBuffer.
 */
#include "document/fileformat/svg/SvgValues.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"

#include <QBuffer>
#include <QIODevice>
#include <QPair>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace SVG {

namespace {

QPair<qint64, qint64> RefAsPair(const FileDataRef& ref)
{
    return {qint64(ref.offset), qint64(ref.length)};
}

} // namespace

int FileDataRefTypeId()
{
    static std::atomic<int> id{0};
    static std::once_flag once;
    // Concurrent first callers wait here until the id is stored, so none of them returns the
    // initial 0. Qt refuses a second registration of the same converter, which is why this runs
    // once.
    std::call_once(once, [] {
        const int registered = qRegisterMetaType<FileDataRef>("Ilvex::Document::FileFormat::SVG::FileDataRef");
        QMetaType::registerConverter<FileDataRef, QPair<qint64, qint64>>(RefAsPair);
        id.store(registered);
    });
    return id.load();
}

QVariant MakeFileDataRef(std::int64_t offset, std::int64_t length)
{
    FileDataRefTypeId();
    return QVariant::fromValue(FileDataRef{offset, length});
}

bool HoldsFileDataRef(const QVariant& value, FileDataRef* ref)
{
    // Compares the exact type, not convertibility; on a mismatch *ref keeps its old content.
    if (value.userType() != FileDataRefTypeId())
        return false;
    if (ref)
        *ref = value.value<FileDataRef>();
    return true;
}

} // namespace SVG

DataSource::~DataSource() = default;

DataSourceFile::DataSourceFile(QIODevice* device, std::int64_t start, std::int64_t length)
    : device_(device), start_(start), length_(length), next_(start)
{
}

bool DataSourceFile::AtEnd()
{
    return putBack_.isEmpty() && (!device_ || next_ >= start_ + length_);
}

bool DataSourceFile::GetChar(char* byte)
{
    // Bytes put back come out last in, first out, and leave next_ alone: putting back 'b' and then
    // 'a' delivers 'a', then 'b'.
    if (!putBack_.isEmpty()) {
        *byte = putBack_.back();
        putBack_.chop(1);
        return true;
    }
    if (!device_ || next_ >= start_ + length_)
        return false;
    // Refills only when next_ lies outside the cached block, and seeks each time because others
    // may have moved the shared device since. A range of 20000 bytes at offset 100 is read as
    // 16384 bytes, then 3616 from offset 16484.
    if (next_ < blockStart_ || next_ >= blockStart_ + block_.size()) {
        constexpr std::int64_t kBlockBytes = 16 * 1024;
        if (!device_->seek(next_))
            return false;
        block_ = device_->read(std::min(kBlockBytes, start_ + length_ - next_));
        blockStart_ = next_;
        if (block_.isEmpty())
            return false;
    }
    *byte = block_[int(next_ - blockStart_)];
    ++next_;
    return true;
}

void DataSourceFile::UngetChar(char byte)
{
    putBack_.append(byte);
}

// The buffer points at bytes_, which therefore has to be declared before it and outlive it.
DataSourceMem::DataSourceMem(const QByteArray& bytes) : bytes_(bytes), buffer_(std::make_unique<QBuffer>(&bytes_))
{
    buffer_->open(QIODevice::ReadOnly);
}

DataSourceMem::~DataSourceMem()
{
    buffer_.reset();
}

bool DataSourceMem::AtEnd()
{
    return buffer_->atEnd();
}

bool DataSourceMem::GetChar(char* byte)
{
    return buffer_->getChar(byte);
}

void DataSourceMem::UngetChar(char byte)
{
    buffer_->ungetChar(byte);
}

std::unique_ptr<DataSource> OpenValueSource(SvgFileStruct& context, const QVariant& value)
{
    SVG::FileDataRef ref;
    if (SVG::HoldsFileDataRef(value, &ref)) {
        context.Seek(ref.offset);
        return std::make_unique<DataSourceFile>(context.Device(), ref.offset, ref.length);
    }
    if (value.canConvert<QByteArray>())
        return std::make_unique<DataSourceMem>(value.toByteArray());
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// A reference of length 0 gives an empty but non-null array, while one that fails the range check
// gives a null one. In a file of 1000 bytes, offset 900 with length 200 fails, as only 100 bytes
// remain.
QByteArray ReadValueBytes(SvgFileStruct& context, const QVariant& value)
{
    SVG::FileDataRef ref;
    if (!SVG::HoldsFileDataRef(value, &ref))
        return value.toByteArray();
    // A reference longer than the file cannot be read in full; asking the
    // size first keeps a damaged length from allocating gigabytes.
    if (ref.length <= 0 || ref.offset < 0 || ref.length > context.Size() - ref.offset || ref.length >= (std::int64_t(1) << 31) - 64)
        return ref.length == 0 ? QByteArray("") : QByteArray();
    // The range check keeps the length below 2^31 - 64, so the cast to int loses nothing.
    QByteArray bytes(int(ref.length), '\0');
    std::int64_t offset = ref.offset;
    if (context.ReadBytesAt(bytes.data(), ref.length, &offset) != ref.length)
        return {};
    return bytes;
}

} // namespace Ilvex::Document::FileFormat
