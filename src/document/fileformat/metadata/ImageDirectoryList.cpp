/*
 * Walks the IFD containers under "TMP", their SubIFDs and the camera preview, and turns those it
 * can measure into one sorted list. Start fills in a record's path and a provisional offset,
 * Measure completes it or rejects it, and SortKey decides the order. Directories without a usable
 * type stay at kind 0 until after the sort, because their kind depends on the size of the first
 * record. The two ByKind functions filter that finished list.
 */
#include "document/fileformat/metadata/ImageDirectoryList.h"

#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <tuple>

namespace Ilvex::Document::FileFormat {

namespace {

// The named entry with at least one value or attribute; null when absent.
DataNodePtr Entry(const ContainerNodePtr& directory, const char* name)
{
    // An empty entry does not end the search; a later one of the same name can still match.
    for (const DataNodePtr& d : directory->data)
        if (d->name == name && !d->IsEmpty())
            return d;
    return nullptr;
}

std::int64_t Value0(const DataNodePtr& entry) { return GetDataNodeValue(entry, 0).toLongLong(); }

// Width and height from the JPEG header at the offset; false when it is
// not a readable JPEG. The file stream's position is kept.
bool MeasureJpeg(BaseReadWrite& stream, std::uint32_t offset, int* width, int* height)
{
    // The position is restored on failure too, and only after jpeg has been destroyed at the end
    // of the try block.
    const std::int64_t back = stream.Pos();
    bool ok = false;
    try {
        JpegFileStruct jpeg(stream, offset);
        ok = jpeg.ReadHeaderWith(0, true) == 1;
        *width = int(jpeg.GetWidth());
        *height = int(jpeg.GetHeight());
    } catch (...) {
        // ok may already be true when GetWidth or GetHeight throws, so it is reset here.
        ok = false;
    }
    stream.Seek(back);
    return ok;
}

// The measuring rule; false drops the record.
bool Measure(BaseReadWrite& stream, const ContainerNodePtr& directory, ImageDirectoryInfo& info)
{
    // Size is looked for in three ways, in order: the directory's own width and height, the header
    // of an embedded JPEG, and last a record with no size at all.
    if (DataNodePtr page = Entry(directory, "PageNumber"))
        info.page = std::int32_t(Value0(page));
    if (DataNodePtr compression = Entry(directory, "Compression"))
        info.compression = std::int32_t(Value0(compression));
    // NewSubfileType is taken over as bits, so its value 5 means reduced and mask together. The
    // older SubfileType is a plain number, consulted only when the new entry is absent or empty.
    // With neither, kind stays 0.
    if (DataNodePtr newType = Entry(directory, "NewSubfileType"))
        info.kind = std::uint32_t(Value0(newType));
    else if (DataNodePtr oldType = Entry(directory, "SubfileType"))
        info.kind = Value0(oldType) == 2 ? ImageKindReduced : ImageKindPage;
    const DataNodePtr width = Entry(directory, "ImageWidth");
    const DataNodePtr height = Entry(directory, "ImageLength");
    if (width && height) {
        info.width = std::int32_t(Value0(width));
        info.height = std::int32_t(Value0(height));
        // For compression 6 the offset moves from the directory to its first strip, where the
        // image data starts.
        if (info.compression == 6)
            if (DataNodePtr strips = Entry(directory, "StripOffsets"))
                info.offset = std::uint32_t(Value0(strips));
        return true;
    }
    const DataNodePtr thumb = Entry(directory, "JPEGInterchangeFormat");
    // The length only has to be present; its value is not used.
    if (thumb && Entry(directory, "JPEGInterchangeFormatLength")) {
        info.offset = std::uint32_t(Value0(thumb));
        if (!MeasureJpeg(stream, info.offset, &info.width, &info.height))
            return false;
        info.compression = 6;
        return true;
    }
    // Relies on the offset that Start took from the "IFD" attribute. Width and height stay 0 in
    // such a record.
    if (info.compression != 0 && info.offset != 0) {
        info.kind = ImageKindUnmeasured;
        return true;
    }
    return false;
}

ImageDirectoryInfo Start(const QByteArray& path, const ContainerNodePtr& directory)
{
    ImageDirectoryInfo info;
    info.path = path;
    info.offset = GetContainerNodeAttribute(directory, "IFD").toUInt();
    return info;
}

// A strict weak order agreeing with the listing rules wherever those are
// consistent: pages (and masks, and unclassified directories) first by page,
// then reduced copies, then unmeasured data; within a class the larger area
// first.
auto SortKey(const ImageDirectoryInfo& r)
{
    // Kind 4 alone sorts with the pages, but 5 sorts with the reduced copies, and 3 counts as a
    // page because that bit is tested first.
    std::uint32_t k = r.kind;
    if (k == 0 || k == ImageKindMask)
        k |= ImageKindPage;
    int cls = 3;
    if (k & ImageKindPage)
        cls = 0;
    else if (k & ImageKindReduced)
        cls = 1;
    else if (k & ImageKindUnmeasured)
        cls = 2;
    const std::int64_t page = cls == 0 ? r.page : 0;
    const std::uint32_t area = std::uint32_t(r.width) * std::uint32_t(r.height);
    // The complement puts larger areas first in an ascending sort: 4000 x 3000 gives 4282967295,
    // 160 x 120 gives 4294948095. The page number is compared earlier, so a small page 0 still
    // precedes a large page 1.
    return std::make_tuple(cls, page, ~area);
}

} // namespace

QList<ImageDirectoryInfo> ListImageDirectories(BaseReadWrite& stream, const ContainerNodePtr& root)
{
    std::vector<ImageDirectoryInfo> list;
    const ContainerNodePtr tmp = GetChildContainer(root, "TMP");
    for (const ContainerNodePtr& ifd : tmp->containers) {
        if (!ifd->name.startsWith("IFD"))
            continue;
        for (const ContainerNodePtr& sub : ifd->containers) {
            if (!sub->name.startsWith("SubIFD"))
                continue;
            ImageDirectoryInfo info = Start("/TMP/" + ifd->name + "/" + sub->name, sub);
            if (!Measure(stream, sub, info))
                continue;
            // A SubIFD of kind 0 becomes a page at once, whereas a top-level directory waits for
            // the comparison after the sort.
            if (info.kind == 0)
                info.kind = ImageKindPage;
            list.push_back(info);
        }
        ImageDirectoryInfo info = Start("/TMP/" + ifd->name, ifd);
        if (Measure(stream, ifd, info))
            list.push_back(info);
    }
    const ContainerNodePtr preview = GetContainerByPath(root, "TMP/MakerNote/PreviewImage");
    const DataNodePtr previewStart = Entry(preview, "JPEGInterchangeFormat");
    if (previewStart && Entry(preview, "JPEGInterchangeFormatLength")) {
        ImageDirectoryInfo info;
        info.path = "/TMP/MakerNote/PreviewImage";
        // The preview's position comes from the entry's "Offset" attribute, not from its value as
        // in Measure.
        info.offset = GetDataNodeAttribute(previewStart, "Offset").toUInt();
        if (MeasureJpeg(stream, info.offset, &info.width, &info.height)) {
            info.compression = 6;
            info.kind = ImageKindReduced;
            list.push_back(info);
        }
    }
    // Being stable, the sort keeps equal keys in the order found, with SubIFDs ahead of the
    // directory that holds them.
    std::stable_sort(list.begin(), list.end(),
                     [](const ImageDirectoryInfo& a, const ImageDirectoryInfo& b) { return SortKey(a) < SortKey(b); });
    // With untyped directories of 6000 x 4000 and 1500 x 1000 on the same page, the first becomes
    // a page and the second a reduced copy. A first record of kind 0 matches itself and so becomes
    // a page.
    for (ImageDirectoryInfo& r : list)
        if (r.kind == 0)
            r.kind = r.width == list.front().width && r.height == list.front().height ? ImageKindPage
                                                                                      : ImageKindReduced;
    return QList<ImageDirectoryInfo>(list.begin(), list.end());
}

// One shared bit is enough: a record of kind 5 is found by the reduced mask and by the mask for
// masks. Each call builds the list anew and reads the JPEG headers again.
QList<QByteArray> GetDirectoryPathsByKind(BaseReadWrite& stream, const ContainerNodePtr& root, std::uint32_t mask)
{
    QList<QByteArray> out;
    for (const ImageDirectoryInfo& r : ListImageDirectories(stream, root))
        if (r.kind & mask)
            out << r.path;
    return out;
}

// Uses the same filter and order as GetDirectoryPathsByKind, so for equal arguments size n belongs
// to path n. Unmeasured records give 0 x 0.
QList<QSize> GetDirectorySizesByKind(BaseReadWrite& stream, const ContainerNodePtr& root, std::uint32_t mask)
{
    QList<QSize> out;
    for (const ImageDirectoryInfo& r : ListImageDirectories(stream, root))
        if (r.kind & mask)
            out << QSize(r.width, r.height);
    return out;
}

} // namespace Ilvex::Document::FileFormat
