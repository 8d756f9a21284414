#pragma once

// Every difference between the LibRaw releases the RAW format builds
// against, in one place. The code is written for the 0.21 series; Debian
// ships 0.20, which lacks the thumbnail list, knows no H.265 thumbnails and
// takes a mutable buffer. Include only from .cpp files: it brings in
// LibRaw's whole header.

#include <libraw/libraw.h>

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace Ilvex::Document::FileFormat::LibRawCompat {

#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
constexpr int kThumbnailH265 = LIBRAW_THUMBNAIL_H265;
#else
// 0.20 never reports it; the refusal row is kept for files read by 0.21.
constexpr int kThumbnailH265 = 6;
#endif

// Whether data holds a TIFF directory entry that LibRaw reads as a 6 x 6
// colour filter pattern without the 6 x 6 repeat size before it: a CFA
// pattern (33422) or Kodak pattern (64777) of 36 values. In the 0.20 build
// the loop that reads those values never ends: it writes on past the 6 x 6
// table until it crashes. Every byte position is looked at, in both byte
// orders, as the library follows directories to wherever the file points.
bool HasUnterminatedCfaPattern(const QByteArray& data);

// open_buffer on the bytes of data, which must outlive every later call on
// the object (LibRaw reads from them in place). A file that the library
// could not read without crashing is refused as unsupported.
inline int OpenBuffer(LibRaw& raw, const QByteArray& data)
{
    if (HasUnterminatedCfaPattern(data))
        return LIBRAW_FILE_UNSUPPORTED;
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
    return raw.open_buffer(data.constData(), std::size_t(data.size()));
#else
    return raw.open_buffer(const_cast<char*>(data.constData()), std::size_t(data.size()));
#endif
}

// The largest raw data LibRaw allocates, in MB (0.21 moved the limit from
// the processing parameters to the raw parameters).
inline void SetMaxRawMemory(LibRaw& raw, unsigned megabytes)
{
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
    raw.imgdata.rawparams.max_raw_memory_mb = megabytes;
#else
    raw.imgdata.params.max_raw_memory_mb = megabytes;
#endif
}

struct ThumbnailSize {
    int width = 0;
    int height = 0;
};

// The sizes of the thumbnails the file holds, in the file's order. 0.20
// knows only the one it picked: its size, or nothing when the file has none.
inline std::vector<ThumbnailSize> ThumbnailSizes(const LibRaw& raw)
{
    std::vector<ThumbnailSize> sizes;
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
    const libraw_thumbnail_list_t& list = raw.imgdata.thumbs_list;
    for (int i = 0; i < list.thumbcount && i < LIBRAW_THUMBNAIL_MAXCOUNT; ++i)
        sizes.push_back({int(list.thumblist[i].twidth), int(list.thumblist[i].theight)});
#else
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    if (thumb.twidth > 0 && thumb.theight > 0)
        sizes.push_back({int(thumb.twidth), int(thumb.theight)});
#endif
    return sizes;
}

} // namespace Ilvex::Document::FileFormat::LibRawCompat
