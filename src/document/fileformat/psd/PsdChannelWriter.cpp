// Writing channel image data: the merged image of the image data section
// and the data of every layer channel. Rows are encoded one at a time from
// a single row buffer, and the row byte-count tables are reserved with
// placeholders and filled in by seeking back, so memory stays at one row
// whatever the image height.

#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/stream/BaseCodec.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

enum class Samples { Bytes, Words, Floats };

float ClampUnit(float v)
{
    // NaN goes to 0 as well.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The byte count of a row packed with PackBits at its worst (one header
// byte per 128 literal bytes).
std::uint64_t WorstPackedRow(std::uint64_t width, int elementSize)
{
    const std::uint64_t bytes = width * std::uint64_t(elementSize);
    return bytes + (bytes + 127) / 128;
}

int ElementSize(Samples kind)
{
    return kind == Samples::Bytes ? 1 : kind == Samples::Words ? 2 : 4;
}

// One row of w samples of channel at y into row.
void FetchRow(const DataStorage::DataChannel& channel, int y, int w, Samples kind, std::vector<std::uint8_t>& row)
{
    const std::size_t bytes = std::size_t(w) * std::size_t(ElementSize(kind));
    row.resize(bytes);
    DataStorage::getData(channel, IRect(0, y, w, y + 1), row.data(), unsigned(bytes));
}

// A fetched colour row blended over white with its alpha row, as readers of
// a merged image with transparency take it: c a + white (1 - a), rounded
// half up. white is the channel's white in plane terms (the full value, none
// of an ink, the neutral of a Lab chroma channel) as a fraction. Where the
// alpha is 0 or full the colour stays as it is: over white both show the
// same, those readers leave such samples alone, and the colour of a fully
// transparent pixel comes back unchanged.
template <typename T>
void BlendIntegersOverWhite(T* v, const T* alpha, int w, std::uint64_t max, double white)
{
    const std::uint64_t W = std::uint64_t(white * double(max) + 0.5);
    for (int x = 0; x < w; ++x) {
        const std::uint64_t a = alpha[x];
        if (a == 0 || a == max)
            continue;
        v[x] = T((v[x] * a + W * (max - a) + max / 2) / max);
    }
}

void BlendRowOverWhite(std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& alpha, int w, Samples kind,
                       double white)
{
    switch (kind) {
    case Samples::Bytes:
        BlendIntegersOverWhite(row.data(), alpha.data(), w, 255, white);
        break;
    case Samples::Words:
        BlendIntegersOverWhite(reinterpret_cast<std::uint16_t*>(row.data()),
                               reinterpret_cast<const std::uint16_t*>(alpha.data()), w, 65535, white);
        break;
    case Samples::Floats: {
        auto* v = reinterpret_cast<float*>(row.data());
        const auto* al = reinterpret_cast<const float*>(alpha.data());
        const float W = float(white);
        for (int x = 0; x < w; ++x) {
            const float a = ClampUnit(al[x]);
            if (a == 0.0f || a == 1.0f)
                continue;
            v[x] = ClampUnit(v[x]) * a + W * (1.0f - a);
        }
        break;
    }
    }
}

// The fetched row converted and through the codec; the bytes the codec
// wrote.
std::int64_t EncodeFetched(PsdFileStruct& s, int w, Samples kind, bool invert, std::vector<std::uint8_t>& row)
{
    switch (kind) {
    case Samples::Bytes:
        if (invert)
            for (std::uint8_t& v : row)
                v = std::uint8_t(v ^ 0xff);
        return s.EncodeBytes(row.data(), w);
    case Samples::Words: {
        auto* words = reinterpret_cast<std::uint16_t*>(row.data());
        if (invert)
            for (int x = 0; x < w; ++x)
                words[x] = std::uint16_t(words[x] ^ 0xffff);
        return s.EncodeWords(words, w);
    }
    case Samples::Floats: {
        auto* floats = reinterpret_cast<float*>(row.data());
        for (int x = 0; x < w; ++x)
            floats[x] = ClampUnit(floats[x]);
        return s.EncodeFloats(floats, w);
    }
    }
    return 0;
}

// One row of w samples of channel at y, converted, through the codec; the
// bytes the codec wrote.
std::int64_t EncodeRow(PsdFileStruct& s, const DataStorage::DataChannel& channel, int y, int w, Samples kind,
                       bool invert, std::vector<std::uint8_t>& row)
{
    FetchRow(channel, y, w, kind, row);
    return EncodeFetched(s, w, kind, invert, row);
}

// One layer channel: the compression code, the table with compression 1,
// the rows and the codec's flush; the bytes written.
std::uint64_t WriteLayerChannel(PsdFileStruct& s, const DataStorage::DataChannel& channel, int compression,
                                Samples kind, bool invert)
{
    const int w = channel.width();
    const int h = w < 1 ? 0 : std::max(channel.height(), 0);
    const int es = kind == Samples::Bytes ? 1 : kind == Samples::Words ? 2 : 4;
    // PSD keeps 16 bits per row count: a row that could pack to more goes
    // raw.
    if (compression == 1 && !s.IsPsb() && WorstPackedRow(std::uint64_t(std::max(w, 0)), es) > 65535)
        compression = 0;
    s.SetCompression(compression);
    s.WriteWord(std::uint16_t(compression));
    const int countWidth = s.IsPsb() ? 4 : 2;
    const std::int64_t table = s.Pos();
    if (compression == 1)
        for (int y = 0; y < h; ++y)
            countWidth == 4 ? s.WriteDword(0) : s.WriteWord(0);
    std::vector<std::uint32_t> counts;
    if (compression == 1)
        counts.reserve(std::size_t(h));
    std::vector<std::uint8_t> row;
    std::uint64_t data = 0;
    for (int y = 0; y < h; ++y) {
        const std::int64_t n = EncodeRow(s, channel, y, w, kind, invert, row);
        data += std::uint64_t(std::max<std::int64_t>(n, 0));
        if (compression == 1)
            counts.push_back(std::uint32_t(n));
    }
    if (s.GetCodec())
        data += std::uint64_t(std::max<std::int64_t>(s.GetCodec()->Finish(), 0));
    if (compression != 1)
        return data + 2;
    const std::int64_t end = s.Pos();
    if (!s.Seek(table))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    for (const std::uint32_t c : counts)
        countWidth == 4 ? s.WriteDword(c) : s.WriteWord(std::uint16_t(c));
    if (!s.Seek(end))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return data + std::uint64_t(h) * std::uint64_t(countWidth) + 2;
}

// The merged image: code, table, the rows of every written channel.
void WriteMerged(PsdFileStruct& s, const DataStorage::PixelPlane& plane, bool transparency, int compression,
                 DataStorage::BaseProgressData* progress, Samples kind, bool cmyk)
{
    if (compression != 0 && compression != 1)
        compression = 0;
    s.SetCompression(compression);
    s.WriteWord(std::uint16_t(compression));
    const std::uint32_t mask = plane.channelMask(transparency ? 0x3fffe : 0x1ffe);
    std::vector<ChannelId> ids;
    for (int id = 1; id <= 17; ++id)
        if (mask & (1u << id))
            ids.push_back(ChannelId(id));
    const int w = plane.width();
    const int h = plane.height();
    const std::uint64_t rows = std::uint64_t(ids.size()) * std::uint64_t(std::max(h, 0));

    auto* staged = dynamic_cast<DataStorage::ProgressData*>(progress);
    DataStorage::ProgressStage stage(staged && !staged->simple ? staged : nullptr);
    if (progress) {
        QMutexLocker lock(&progress->mutex);
        if (staged)
            staged->setTotal(int(std::min<std::uint64_t>(rows, 0x7fffffff)));
        else
            progress->total = int(std::min<std::uint64_t>(rows, 0x7fffffff));
        progress->done = 0;
    }

    const int countWidth = s.IsPsb() ? 4 : 2;
    const std::int64_t table = s.Pos();
    if (compression == 1)
        for (std::uint64_t r = 0; r < rows; ++r)
            countWidth == 4 ? s.WriteDword(0) : s.WriteWord(0);
    std::vector<std::uint32_t> counts;
    if (compression == 1)
        counts.reserve(std::size_t(rows));
    std::vector<std::uint8_t> row, alphaRow;
    const DataStorage::DataChannel empty(ISize(std::max(w, 0), 1), plane.commonType());
    // With transparency in RGB the colours go blended over white, the way
    // readers of the merged image take them there (they undo the blend); the
    // other modes and the alpha itself are written as they are.
    const DataStorage::DataChannel* alpha =
        s.WritesMergedOverWhite() && (mask & (1u << ChannelId_Alpha)) ? plane.channel(ChannelId_Alpha) : nullptr;
    if (alpha && alpha->type() != plane.commonType())
        alpha = nullptr;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const DataStorage::DataChannel* channel = plane.channel(ids[k]);
        const bool invert = cmyk && k < 4;
        const double white = PsdMergedWhite(ids[k]);
        const bool blend = alpha && white >= 0.0;
        for (int y = 0; y < h; ++y) {
            FetchRow(channel ? *channel : empty, channel ? y : 0, w, kind, row);
            if (blend) {
                FetchRow(*alpha, y, w, kind, alphaRow);
                BlendRowOverWhite(row, alphaRow, w, kind, white);
            }
            const std::int64_t n = EncodeFetched(s, w, kind, invert, row);
            if (compression == 1)
                counts.push_back(std::uint32_t(n));
            StepProgress(progress);
        }
    }
    if (compression != 1)
        return;
    if (!s.Seek(table))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    for (const std::uint32_t c : counts)
        countWidth == 4 ? s.WriteDword(c) : s.WriteWord(std::uint16_t(c));
}

Samples KindOf(const DataStorage::DataChannel& channel)
{
    switch (channel.type()) {
    case DataStorage::ChannelType_UInt16:
        return Samples::Words;
    case DataStorage::ChannelType_Float:
        return Samples::Floats;
    default:
        return Samples::Bytes;
    }
}

} // namespace

std::uint64_t PsdFileStruct::WriteChannel8(const DataStorage::DataChannel& channel, int compression, bool invert)
{
    return WriteLayerChannel(*this, channel, compression, Samples::Bytes, invert);
}

std::uint64_t PsdFileStruct::WriteChannel16(const DataStorage::DataChannel& channel, int compression, bool invert)
{
    return WriteLayerChannel(*this, channel, compression, Samples::Words, invert);
}

std::uint64_t PsdFileStruct::WriteChannel32(const DataStorage::DataChannel& channel, int compression)
{
    return WriteLayerChannel(*this, channel, compression, Samples::Floats, false);
}

std::uint64_t PsdFileStruct::WriteLayerChannels(int compression)
{
    std::uint64_t total = 0;
    for (PsdLayerRecord& record : layerRecords) {
        for (PsdChannelEntry& entry : record.channels) {
            if (!entry.data) {
                SetCompression(0);
                WriteWord(0);
                entry.length = 2;
            } else {
                const bool invert =
                    colorSpace == 3 && entry.channelId != ChannelId_Alpha && entry.channelId != ChannelId_Mask;
                const DataStorage::DataChannel& channel = *entry.data;
                switch (KindOf(channel)) {
                case Samples::Words:
                    entry.length = WriteChannel16(channel, compression, invert);
                    break;
                case Samples::Floats:
                    entry.length = WriteChannel32(channel, compression);
                    break;
                default:
                    entry.length = WriteChannel8(channel, compression, invert);
                    break;
                }
            }
            total += entry.length;
        }
    }
    return total;
}

void PsdFileStruct::WriteMerged8(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                                 DataStorage::BaseProgressData* progress)
{
    WriteMerged(*this, plane, transparency, compression, progress, Samples::Bytes, false);
}

void PsdFileStruct::WriteMergedCmyk8(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                                     DataStorage::BaseProgressData* progress)
{
    WriteMerged(*this, plane, transparency, compression, progress, Samples::Bytes, true);
}

void PsdFileStruct::WriteMerged16(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                                  DataStorage::BaseProgressData* progress)
{
    WriteMerged(*this, plane, transparency, compression, progress, Samples::Words, false);
}

void PsdFileStruct::WriteMergedCmyk16(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                                      DataStorage::BaseProgressData* progress)
{
    WriteMerged(*this, plane, transparency, compression, progress, Samples::Words, true);
}

void PsdFileStruct::WriteMerged32(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                                  DataStorage::BaseProgressData* progress)
{
    WriteMerged(*this, plane, transparency, compression, progress, Samples::Floats, false);
}

} // namespace Ilvex::Document::FileFormat
