// What BMP and TGA share: the decimated decode takes every factor-th stored
// row (in file order) and pixel of the full image; the preview that the full
// decode makes in the same pass equals the decimated decode, for factors 1,
// 2, 4 and 8 on every size from 1 x 1 to 17 x 17, for every depth, coding
// and orientation; and files cut at every byte fail cleanly, loading only
// when nothing but part of the last row is missing.

#include "BmpTgaTestSupport.h"

#include "document/fileformat/bmp/BmpFileStruct.h"
#include "document/fileformat/bmp/FileFormatBMP.h"
#include "document/fileformat/framework/PreviewReduction.h"
#include "document/fileformat/tga/FileFormatTGA.h"
#include "document/fileformat/tga/TgaFileStruct.h"

#include "datastorage/base/jobs/Progress.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <set>

using namespace BmpTga;
using namespace TestSupport;

namespace {

TestSandbox sandbox({.prefix = "ilvex-bmptgapreview-test", .untranslated = true});
struct AppName {
    static constexpr const char* value = "BmpTgaPreviewTest";
};
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<OfflineApplication<AppName>>("doc_bmptgapreview_test"));

// A file variant: how it is built for a size, and in which order it stores
// its rows.
struct Variant {
    std::string name;
    std::function<QByteArray(int w, int h)> build;
    bool topDown;
    bool zeroAlphaOpaque; // BMP alpha: a plane whose alpha is all zero is made opaque
};

std::vector<Variant> BmpVariants()
{
    std::vector<Variant> out;
    auto pixels = [](int w, int h, int bits, bool rle, unsigned seed) {
        std::mt19937 rng(seed);
        QByteArray data;
        const int rowBytes = ((w * bits + 7) / 8 + 3) / 4 * 4;
        for (int k = 0; k < h; ++k) {
            QByteArray row(rowBytes, '\0');
            for (int i = 0; i < (w * bits + 7) / 8; ++i)
                row[i] = char(rng());
            if (bits == 32)
                for (int x = 0; x < w; ++x)
                    row[4 * x + 3] = char((x + k) % 2 ? 0 : 1 + x);
            if (!rle) {
                data += row;
                continue;
            }
            // Runs of one pixel each (some of two), an end of line per row.
            for (int x = 0; x < w;) {
                const int n = x + 1 < w && rng() % 3 == 0 ? 2 : 1;
                data.append(char(n)).append(char(rng() % 16));
                x += n;
            }
            data.append('\0').append('\0');
        }
        if (rle)
            data.append('\0').append('\1');
        return data;
    };
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
            for (bool rle : {false, true}) {
                if (rle && bits != 8)
                    continue;
                Variant v;
                v.name = "BMP " + std::to_string(bits) + (rle ? " RLE8" : "") + (topDown ? " top-down" : "");
                v.topDown = topDown;
                v.zeroAlphaOpaque = bits == 16 || bits == 32;
                v.build = [=](int w, int h) {
                    Bmp b;
                    b.width = w;
                    b.height = topDown ? -h : h;
                    b.bits = std::uint16_t(bits);
                    b.compression = rle ? 1 : 0;
                    if (bits <= 8) {
                        std::mt19937 rng{unsigned(bits)};
                        for (int i = 0; i < 1 << bits; ++i)
                            b.palette += Entries({std::uint32_t(rng() & 0xFFFFFF)});
                    }
                    b.pixels = pixels(w, h, bits, rle, unsigned(w * 31 + h));
                    return b.File();
                };
                out.push_back(v);
            }
    return out;
}

std::vector<Variant> TgaVariants()
{
    struct Kind {
        int type, depth;
    };
    std::vector<Variant> out;
    for (const Kind& kind : {Kind{1, 8}, Kind{2, 24}, Kind{2, 32}, Kind{2, 16}, Kind{3, 8}, Kind{3, 16}, Kind{9, 8},
                             Kind{10, 24}, Kind{10, 32}, Kind{11, 16}})
        for (int descriptor : {0x00, 0x20, 0x30}) {
            Variant v;
            v.name = "TGA type " + std::to_string(kind.type) + " depth " + std::to_string(kind.depth) + " descriptor "
                + std::to_string(descriptor);
            v.topDown = (descriptor & 0x20) != 0;
            v.zeroAlphaOpaque = false;
            v.build = [=](int w, int h) {
                std::mt19937 rng(unsigned(w * 17 + h));
                const bool mapped = (kind.type & 3) == 1;
                std::vector<QByteArray> stored;
                for (int i = 0; i < w * h; ++i) {
                    QByteArray p;
                    const int repeat = rng() % 4 == 0 && !stored.empty();
                    if (repeat) {
                        stored.push_back(stored.back());
                        continue;
                    }
                    for (int k = 0; k < (kind.depth + 7) / 8; ++k)
                        p.append(char(mapped ? rng() % 20 : rng()));
                    stored.push_back(p);
                }
                QByteArray map;
                if (mapped)
                    for (int i = 0; i < 20; ++i)
                        map.append(char(rng())).append(char(rng())).append(char(rng()));
                return TgaHeader(kind.type, w, h, kind.depth, descriptor, mapped ? 1 : 0, 0, mapped ? 20 : 0,
                                 mapped ? 24 : 0)
                    + map + TgaRows(stored, w, h, descriptor, kind.type > 7) + TgaFooter;
            };
            out.push_back(v);
        }
    return out;
}

// Every factor-th row in file order and every factor-th pixel of each.
Bytes Decimated(const Bytes& full, int w, int h, unsigned f, bool topDown, bool zeroAlphaOpaque)
{
    const int rw = int(ReducedSide(std::uint32_t(w), f)), rh = int(ReducedSide(std::uint32_t(h), f));
    Bytes out(std::size_t(rw) * std::size_t(rh) * 4);
    for (int j = 0; j < rh; ++j) {
        const int y = topDown ? j * int(f) : h - 1 - j * int(f);
        const int r = topDown ? j : rh - 1 - j;
        for (int i = 0; i < rw; ++i)
            std::memcpy(&out[(std::size_t(r) * rw + i) * 4], &full[(std::size_t(y) * w + i * f) * 4], 4);
    }
    bool allZero = zeroAlphaOpaque;
    for (std::size_t i = 3; allZero && i < out.size(); i += 4)
        allZero = out[i] == 0;
    if (allZero)
        for (std::size_t i = 3; i < out.size(); i += 4)
            out[i] = 255;
    return out;
}

// The format's two decoders on one file, through its stream structure.
struct Decoders {
    bool bmp;
    QByteArray file;
    Bytes Reduced(unsigned f) const
    {
        QByteArray copy = file;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        Plane plane;
        if (bmp) {
            BmpFileStruct s(&device);
            s.ReadHeaders();
            s.ReadScaled(plane, f, nullptr);
        } else {
            TgaFileStruct s(&device);
            s.ReadHeader();
            s.DecodeReduced(plane, f, nullptr);
        }
        return Rgba(plane);
    }
    std::pair<Bytes, Bytes> WithPreview(std::uint32_t limit) const
    {
        QByteArray copy = file;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        Plane plane, preview;
        if (bmp) {
            BmpFileStruct s(&device);
            s.ReadHeaders();
            s.ReadWithPreview(plane, preview, limit, nullptr);
        } else {
            TgaFileStruct s(&device);
            s.ReadHeader();
            s.DecodeWithPreview(plane, preview, limit, nullptr);
        }
        return {Rgba(plane), Rgba(preview)};
    }
};

void CheckVariants(const std::vector<Variant>& variants, bool bmp)
{
    for (const Variant& v : variants)
        for (int w = 1; w <= 17; ++w)
            for (int h = 1; h <= 17; ++h) {
                SCOPED_TRACE(v.name + " " + std::to_string(w) + " x " + std::to_string(h));
                const Decoders decoders{bmp, v.build(w, h)};
                const Bytes full = decoders.Reduced(1);
                ASSERT_EQ(full.size(), std::size_t(w * h * 4));
                for (unsigned f : {2u, 4u, 8u})
                    ASSERT_EQ(decoders.Reduced(f), Decimated(full, w, h, f, v.topDown, v.zeroAlphaOpaque)) << f;
                // Every factor the rule gives for some limit.
                std::set<std::uint32_t> seen;
                for (std::uint32_t limit = 1; limit <= 18; ++limit) {
                    const std::uint32_t f = ReductionFactor(std::uint32_t(w), std::uint32_t(h), limit);
                    if (!seen.insert(f).second)
                        continue;
                    const auto [plane, preview] = decoders.WithPreview(limit);
                    ASSERT_EQ(plane, full) << limit;
                    ASSERT_EQ(preview, decoders.Reduced(f)) << "factor " << f;
                }
            }
}

TEST(OnePassPreview, BmpPreviewEqualsTheDecimatedDecode)
{
    CheckVariants(BmpVariants(), true);
}

TEST(OnePassPreview, TgaPreviewEqualsTheDecimatedDecode)
{
    CheckVariants(TgaVariants(), false);
}

TEST(OnePassPreview, FormatEntriesAgreeWithTheStructures)
{
    // LoadPlane with and without a thumbnail, LoadReduced and LoadThumbnail.
    for (bool bmp : {true, false}) {
        const std::vector<Variant> variants = bmp ? BmpVariants() : TgaVariants();
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            const Decoders decoders{bmp, v.build(37, 21)};
            std::unique_ptr<FileFormatBase> format;
            if (bmp)
                format = std::make_unique<FileFormatBMP>();
            else
                format = std::make_unique<FileFormatTGA>();
            const Loaded plain = Load(*format, decoders.file);
            const Loaded withThumbnail = Load(*format, decoders.file, true);
            ASSERT_TRUE(plain.ok && withThumbnail.ok);
            EXPECT_EQ(plain.Pixels(), decoders.Reduced(1));
            EXPECT_EQ(withThumbnail.Pixels(), plain.Pixels());
            EXPECT_EQ(withThumbnail.thumbnail.size(), QSize(37, 21));
            for (unsigned f : {3u, 4u}) {
                QByteArray copy = decoders.file;
                QBuffer device(&copy);
                Plane reduced;
                ProfileRef profile;
                const bool ok = bmp
                    ? static_cast<FileFormatBMP&>(*format).LoadReduced(&device, reduced, profile, f, nullptr)
                    : static_cast<FileFormatTGA&>(*format).LoadReduced(&device, reduced, profile, f, nullptr);
                ASSERT_TRUE(ok);
                EXPECT_TRUE(profile);
                EXPECT_EQ(Rgba(reduced), decoders.Reduced(f));
            }
            QByteArray copy = decoders.file;
            QBuffer device(&copy);
            QImage thumbnail;
            ASSERT_TRUE(format->LoadThumbnail(&device, thumbnail, 9, nullptr));
            EXPECT_EQ(thumbnail.size(), QSize(9, 5));
        }
    }
}

TEST(Progress, OneStepPerRowAndACancelStopsLoadsAndSaves)
{
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "BMP" : "TGA");
        const QByteArray file = (bmp ? BmpVariants() : TgaVariants()).front().build(5, 9);
        std::unique_ptr<FileFormatBase> format;
        if (bmp)
            format = std::make_unique<FileFormatBMP>();
        else
            format = std::make_unique<FileFormatTGA>();
        // A plain progress object counts the rows of the decode.
        DataStorage::BaseProgressData counter;
        QByteArray copy = file;
        QBuffer device(&copy);
        Plane plane;
        ProfileRef profile;
        MetaData::ptr_t none;
        ASSERT_TRUE(format->LoadPlane(&device, plane, profile, none, nullptr, &counter));
        EXPECT_EQ(counter.total.load(), 9);
        EXPECT_EQ(counter.done.load(), 9);
        // A staged one gets its stage back when the load ends.
        DataStorage::ProgressData stages;
        ASSERT_TRUE(format->LoadPlane(&device, plane, profile, none, nullptr, &stages));
        EXPECT_EQ(stages.stageDepth(), 0);
        // Cancelled: the load and the save stop with the same message.
        DataStorage::ProgressData cancelled;
        cancelled.cancel = true;
        EXPECT_FALSE(format->LoadPlane(&device, plane, profile, none, nullptr, &cancelled));
        EXPECT_EQ(format->ErrorText(), "Canceled by user");
        EXPECT_EQ(cancelled.stageDepth(), 0);
        SaveOptionsRef options = format->CreateSaveOptions(ColorSpace_RGB, DataStorage::ChannelType_UInt8,
                                                           plane.size(), 0, 0, QString());
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        options->plane = plane;
        options->device = &target;
        EXPECT_FALSE(format->Save(options, &cancelled));
        EXPECT_EQ(format->ErrorText(), "Canceled by user");
    }
}

// Where the pixels of the last stored row of a bitmap without run-length
// coding end (its fill to 32 bits not counted).
std::int64_t LastPixelsEnd(const QByteArray& file)
{
    const int bits = Le16(file, 28);
    const std::int64_t pixelBytes = (std::int64_t(Le32(file, 18)) * bits + 7) / 8;
    const std::int64_t rowBytes = (pixelBytes + 3) / 4 * 4;
    const std::int32_t height = std::int32_t(Le32(file, 22));
    return Le32(file, 10) + (std::abs(height) - 1) * rowBytes + pixelBytes;
}

TEST(CutFiles, EveryLengthFailsCleanlyOrLoadsOnlyWithTheLastRowShort)
{
    const std::set<QString> messages = {"Read error!", "Bad File Format", "Damaged file!"};
    for (bool bmp : {true, false}) {
        for (const Variant& v : bmp ? BmpVariants() : TgaVariants()) {
            SCOPED_TRACE(v.name);
            const QByteArray file = v.build(13, 7);
            const bool coded = bmp && Le32(file, 30) == 1;
            // The 16-bit fields are read value by value: a short last row fails too.
            const bool whole = bmp && Le16(file, 28) == 16;
            // The footer of a TGA is not needed; cuts go into the pixels.
            const int end = bmp ? file.size() : file.size() - 26;
            for (int length = 0; length < end; ++length) {
                const QByteArray cut = file.left(length);
                std::unique_ptr<FileFormatBase> format;
                if (bmp)
                    format = std::make_unique<FileFormatBMP>();
                else
                    format = std::make_unique<FileFormatTGA>();
                const Loaded plain = Load(*format, cut);
                const Loaded withThumbnail = Load(*format, cut, true);
                ASSERT_EQ(plain.ok, withThumbnail.ok) << length;
                if (!plain.ok) {
                    ASSERT_TRUE(messages.count(plain.error)) << length << " " << plain.error.toStdString();
                    ASSERT_EQ(withThumbnail.error, plain.error) << length;
                }
                // A TGA without its footer may have been cut anywhere, an
                // image ID running into its pixels as well: it fails.
                if (whole || !bmp) {
                    ASSERT_FALSE(plain.ok) << length;
                } else if (!coded) {
                    // The last row may lack its fill, never its pixels.
                    ASSERT_EQ(plain.ok, length >= LastPixelsEnd(file)) << length;
                }
                // The other readers of the file only have to survive it.
                QByteArray copy = cut;
                QBuffer device(&copy);
                QImage thumbnail;
                format->LoadThumbnail(&device, thumbnail, 4, nullptr);
                ImageInfo info;
                format->GetImageInfo(&device, info);
                format->GetThumbnailSizes(&device);
            }
        }
    }
}

} // namespace
