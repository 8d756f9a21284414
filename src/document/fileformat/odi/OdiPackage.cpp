/*
 * Puts QIODevice faces on minizip in both directions and finds the picture's name in
 * "content.xml". For reading, a ZipArchive owns the unzip handle and gives out one FileInZip at a
 * time, because minizip keeps a single current member per handle. For writing, CreateZipOnDevice
 * routes minizip's file calls to a QIODevice, and a NewFileInZip feeds one member into the
 * resulting handle. Members borrow their handle, so they must be closed before the archive is.
 * FindImageHref joins the parts: it reads the XML through a member and walks it along
 * OdiImagePath.
 */
#include "document/fileformat/odi/OdiPackage.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Ilvex::Document::FileFormat {

const std::array<const char*, 5> OdiImagePath = {"office:document-content", "office:body", "office:image",
                                                 "draw:frame", "draw:image"};

// ---- reading ------------------------------------------------------------------------

ZipArchive::ZipArchive(const QByteArray& path)
    : handle_(unzOpen(path.constData()))
{
    // Throwing here means the destructor never sees a null handle.
    if (!handle_)
        throw std::runtime_error("Not open zip file!");
}

ZipArchive::~ZipArchive()
{
    unzClose(static_cast<unzFile>(handle_));
}

// The slot is freed when the last shared_ptr to the member goes, not when the member is closed. A
// caller has to drop its pointer before asking for the next member, or it gets null.
std::shared_ptr<FileInZip> ZipArchive::OpenFile(const QByteArray& name)
{
    if (!open_.expired())
        return nullptr;
    auto member = std::make_shared<FileInZip>(this, name);
    if (!member->open(QIODevice::ReadOnly))
        return nullptr;
    open_ = member;
    return member;
}

FileInZip::FileInZip(ZipArchive* archive, const QByteArray& name)
    : archive_(archive)
    , name_(name)
{
}

FileInZip::~FileInZip()
{
    if (isOpen())
        FileInZip::close();
}

bool FileInZip::open(OpenMode mode)
{
    // ReadWrite contains the WriteOnly bit, so it is refused as well.
    if (mode & WriteOnly)
        return false;
    // Unbuffered keeps QIODevice from reading ahead, so its position follows what minizip has
    // delivered, which seek relies on.
    if (!QIODevice::open(mode | Unbuffered))
        return false;
    auto* handle = static_cast<unzFile>(archive_->Handle());
    unz_file_info64 info{};
    if (name_.isEmpty() || unzLocateFile(handle, name_.constData(), 0) != UNZ_OK) {
        QIODevice::close();
        return false;
    }
    if (unzOpenCurrentFile(handle) != UNZ_OK) {
        QIODevice::close();
        return false;
    }
    // Set before the next check, so that the close on its failure path also closes minizip's
    // member.
    current_ = true;
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        FileInZip::close();
        return false;
    }
    // The declared size is unsigned 64-bit; without the cap a value above LLONG_MAX would turn
    // negative.
    size_ = qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(LLONG_MAX)));
    return true;
}

void FileInZip::close()
{
    if (current_)
        unzCloseCurrentFile(static_cast<unzFile>(archive_->Handle()));
    current_ = false;
    size_ = 0;
    QIODevice::close();
}

qint64 FileInZip::size() const
{
    return isOpen() ? size_ : 0;
}

// Positions run from 0 to size - 1, so a 100-byte member accepts 99 and refuses 100. Deflated data
// has no random access, hence a jump back restarts the member and reads up to the target: from
// 10000 to 5000 it reopens, then skips 4096 and 904 bytes. On failure the position is not
// restored.
bool FileInZip::seek(qint64 pos)
{
    if (!isOpen() || pos < 0 || pos >= size_)
        return false;
    qint64 current = QIODevice::pos();
    if (pos < current) {
        auto* handle = static_cast<unzFile>(archive_->Handle());
        unzCloseCurrentFile(handle);
        current_ = unzOpenCurrentFile(handle) == UNZ_OK;
        if (!current_)
            return false;
        // Resets QIODevice's own position to match the restarted member; the reads below then
        // advance it, so no final seek is needed.
        QIODevice::seek(0);
        current = 0;
    }
    char sink[4096];
    while (current < pos) {
        const qint64 want = std::min<qint64>(pos - current, sizeof sink);
        if (read(sink, want) != want)
            return false;
        current += want;
    }
    return true;
}

qint64 FileInZip::readData(char* data, qint64 maxSize)
{
    if (!current_)
        return -1;
    // minizip returns the count as an int, so one call must not ask for more than INT_MAX.
    // QIODevice accepts the shorter result.
    const auto count = unsigned(std::min<qint64>(maxSize, INT_MAX));
    const int got = unzReadCurrentFile(static_cast<unzFile>(archive_->Handle()), data, count);
    return got < 0 ? -1 : got;
}

qint64 FileInZip::writeData(const char*, qint64)
{
    return -1;
}

// ---- writing ------------------------------------------------------------------------

namespace {

// minizip's file functions over a QIODevice; the device is the stream.
voidpf DeviceOpen(voidpf opaque, const void*, int)
{
    // Whatever this returns comes back to the other functions as their stream, so the device
    // itself is the stream.
    return opaque;
}

uLong DeviceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    const qint64 got = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer), qint64(size));
    // minizip expects an unsigned count, so QIODevice's -1 has to become 0.
    return got > 0 ? uLong(got) : 0;
}

uLong DeviceWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    const qint64 done = static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buffer), qint64(size));
    return done > 0 ? uLong(done) : 0;
}

ZPOS64_T DeviceTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

long DeviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = device->size();
    // The offset arrives unsigned. Converting it back to signed restores a negative step: from
    // base 100, an offset that was -4 before the conversion leads to 96.
    return device->seek(base + qint64(offset)) ? 0 : -1;
}

// The device stays open: its owner closes it.
int DeviceClose(voidpf, voidpf)
{
    return 0;
}

int DeviceError(voidpf, voidpf)
{
    // Failures reach minizip through short counts and the seek result instead.
    return 0;
}

} // namespace

void* CreateZipOnDevice(QIODevice* device)
{
    // A sequential device will not do, because minizip goes back to fill in a member's checksum
    // and sizes once its data is written. The device must also stay open until zipClose, as the
    // handle keeps using it.
    if (!device || !device->isWritable() || device->isSequential() || !device->seek(0))
        return nullptr;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = DeviceOpen;
    functions.zread_file = DeviceRead;
    functions.zwrite_file = DeviceWrite;
    functions.ztell64_file = DeviceTell;
    functions.zseek64_file = DeviceSeek;
    functions.zclose_file = DeviceClose;
    functions.zerror_file = DeviceError;
    functions.opaque = device;
    // The name is only handed to the open function, which ignores it.
    return zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
}

NewFileInZip::NewFileInZip(void* zipHandle, const QByteArray& name, int compress)
    : zip_(zipHandle)
    , name_(name)
    , compress_(compress)
{
}

NewFileInZip::~NewFileInZip()
{
    if (isOpen())
        NewFileInZip::close();
}

bool NewFileInZip::open(OpenMode mode)
{
    if (!QIODevice::open(mode))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(time.second());
    info.tmz_date.tm_min = uInt(time.minute());
    info.tmz_date.tm_hour = uInt(time.hour());
    info.tmz_date.tm_mday = uInt(date.day());
    // QDate counts months from 1 and minizip from 0, so December's 12 becomes 11. The year is
    // passed in full.
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_year = uInt(date.year());
    const int method = compress_ ? Z_DEFLATED : 0;
    const int level = compress_ ? 1 : 0;
    member_ = zipOpenNewFileInZip(static_cast<zipFile>(zip_), name_.constData(), &info, nullptr, 0, nullptr, 0,
                                  nullptr, method, level)
              == ZIP_OK;
    // Keeps isOpen in step with member_, so a member that minizip refused does not look open.
    if (!member_)
        QIODevice::close();
    return member_;
}

void NewFileInZip::close()
{
    if (member_)
        zipCloseFileInZip(static_cast<zipFile>(zip_));
    member_ = false;
    QIODevice::close();
}

qint64 NewFileInZip::readData(char*, qint64)
{
    return -1;
}

qint64 NewFileInZip::writeData(const char* data, qint64 maxSize)
{
    if (!member_)
        return -1;
    qint64 done = 0;
    while (done < maxSize) {
        // minizip takes an unsigned length, so large blocks are split at 1 GiB: 2.5 GiB goes out
        // as 1, 1 and 0.5. A refused chunk fails the whole write, even if earlier ones were taken.
        const auto chunk = unsigned(std::min<qint64>(maxSize - done, 1 << 30));
        if (zipWriteInFileInZip(static_cast<zipFile>(zip_), data + done, chunk) != ZIP_OK)
            return -1;
        done += chunk;
    }
    return maxSize;
}

// ---- the picture's name ----------------------------------------------------------------

QByteArray FindImageHrefIn(const QByteArray& content)
{
    QXmlStreamReader xml(content);
    // With namespaces off, names keep their prefix as written and need no declaration, which is
    // what OdiImagePath and the "xlink:href" lookup expect.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartDocument) {
    }
    if (xml.tokenType() != QXmlStreamReader::StartDocument)
        return {};
    // Counts the path elements matched so far and so also indexes the next one wanted. Elements
    // that do not match leave it alone, so unrelated siblings are passed over.
    std::size_t level = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (level < OdiImagePath.size() && xml.qualifiedName() == QLatin1String(OdiImagePath[level])) {
                ++level;
                if (level == OdiImagePath.size()) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    if (attributes.hasAttribute(QStringLiteral("xlink:href")))
                        return attributes.value(QStringLiteral("xlink:href")).toString().toLocal8Bit();
                    // A picture element without a reference ends the search.
                    return {};
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The innermost matched element closed before the next one turned up. With level 4,
            // the end of "draw:frame" stops the search, so a second frame is not considered.
            if (level > 0 && xml.qualifiedName() == QLatin1String(OdiImagePath[level - 1]))
                return {};
        }
    }
    return {};
}

QByteArray FindImageHref(ZipArchive& archive)
{
    QByteArray content;
    {
        const std::shared_ptr<FileInZip> member = archive.OpenFile("content.xml");
        if (!member)
            return {};
        char buffer[16384];
        // The limit is tested between chunks: 64 reads of 16384 bytes reach exactly 1 MiB, which
        // is allowed, and one more byte goes over it and is refused below. The buffer thus never
        // exceeds the limit by more than one chunk.
        while (content.size() <= kOdiContentLimit) {
            const qint64 got = member->read(buffer, sizeof buffer);
            if (got <= 0)
                break;
            content.append(buffer, int(got));
        }
        // The block ends right after this to release the pointer: the caller opens the picture
        // next, and OpenFile would refuse while this member lives.
        member->close();
    }
    if (content.size() > kOdiContentLimit)
        return {};
    return FindImageHrefIn(content);
}

} // namespace Ilvex::Document::FileFormat
