// The BMP format against independent readers and writers: files that
// ImageMagick, netpbm and stb_image_write make decode to their pixels (and
// to what stb_image decodes from them); hand-made files reach what the tools
// do not write (run-length escapes, top-down rows, three-mask bit fields,
// core headers, palette corner cases); broken headers fail with their
// message; the profile and metadata the headers give; our saves read back
// in ImageMagick, bmptopnm and stb_image with the header fields they must
// carry.

#include "BmpTgaTestSupport.h"

#include "document/fileformat/bmp/FileFormatBMP.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/registry/ProfileRegistry.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <QLoggingCategory>
#include <QSettings>

#include <climits>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

using namespace BmpTga;
using namespace TestSupport;

namespace {

TestSandbox sandbox({.prefix = "ilvex-bmpformat-test", .untranslated = true});
struct AppName {
    static constexpr const char* value = "BmpFormatTest";
};
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<OfflineApplication<AppName>>("doc_bmpformat_test"));

// stb_image's decode as RGBA; empty when it refuses the file.
Bytes StbRgba(const QByteArray& file, int* width = nullptr, int* height = nullptr)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.constData()), file.size(), &w, &h,
                                            &n, 4);
    if (!pixels)
        return {};
    Bytes out(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return out;
}

void ToBuffer(void* context, void* data, int size)
{
    static_cast<QByteArray*>(context)->append(static_cast<const char*>(data), size);
}

bool IsRunLength(const QByteArray& file)
{
    return Le32(file, 14) >= 40 && (Le32(file, 30) == 1 || Le32(file, 30) == 2);
}

// ---- files of other programs ----

TEST(BmpToolFiles, DecodeToThePicturesPixelsAndToWhatStbReads)
{
    Tools t;
    const Picture pic;
    t.Write("in.ppm", pic.Ppm());
    t.Write("in.pgm", pic.Pgm());
    struct Case {
        const char* name;
        const char* program;
        QStringList args; // ImageMagick: arguments after the input; netpbm: options, input last
        const char* input;
        bool gray;
        int tolerance; // 5- and 6-bit fields against the 8-bit picture
        int bits;
    };
    const Case cases[] = {
        {"IM 24-bit", "convert", {"BMP3:%1"}, "in.ppm", false, 0, 24},
        {"IM 4-bit palette", "convert", {"-type", "Palette", "BMP3:%1"}, "in.ppm", false, 0, 4},
        {"IM 8-bit run-length", "convert", {"-type", "Palette", "-compress", "RLE", "BMP3:%1"}, "in.ppm", false, 0, 8},
        {"IM core 24-bit", "convert", {"BMP2:%1"}, "in.ppm", false, 0, 24},
        {"IM core 4-bit", "convert", {"-type", "Palette", "BMP2:%1"}, "in.ppm", false, 0, 4},
        {"IM RGB565", "convert", {"-define", "bmp:subtype=RGB565", "%1"}, "in.ppm", false, 9, 16},
        {"IM RGB555", "convert", {"-define", "bmp:subtype=RGB555", "%1"}, "in.ppm", false, 9, 16},
        {"IM 124-byte sRGB", "convert", {"%1"}, "in.ppm", false, 0, 24},
        {"netpbm 24-bit", "ppmtobmp", {"-bpp=24"}, "in.ppm", false, 0, 24},
        {"netpbm 8-bit", "ppmtobmp", {"-bpp=8"}, "in.ppm", false, 0, 8},
        {"netpbm 4-bit", "ppmtobmp", {"-bpp=4"}, "in.ppm", false, 0, 4},
        {"netpbm core", "ppmtobmp", {"-os2", "-bpp=8"}, "in.ppm", false, 0, 8},
        {"netpbm grey", "ppmtobmp", {"-bpp=8"}, "in.pgm", true, 0, 8},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Tools::Have(c.program))
            continue;
        ASSERT_TRUE(t.Produce(c.program, c.args, c.input, "out.bmp"));
        const QByteArray file = t.Read("out.bmp");
        ASSERT_GT(file.size(), 26);
        const int headerSize = int(Le32(file, 14));
        EXPECT_EQ(headerSize == 12 ? Le16(file, 24) : Le16(file, 28), c.bits);
        FileFormatBMP format;
        const Loaded loaded = Load(format, file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.plane.channelMask(), c.gray && c.bits == 8 ? GrayAlpha : RGBA);
        ASSERT_EQ(loaded.plane.width(), pic.width);
        ASSERT_EQ(loaded.plane.height(), pic.height);
        const Bytes ours = loaded.Pixels();
        const Bytes expected = pic.Rgba(c.gray);
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], expected[i], c.tolerance) << "sample " << i;
        ++checked;
        // stb_image reads the uncompressed layouts (its core-header palettes
        // go astray); ImageMagick reads back what it wrote.
        if (IsRunLength(file) || headerSize == 12) {
            if (QLatin1String(c.program) == QLatin1String("convert")) {
                EXPECT_EQ(ours, t.MagickRgba("out.bmp"));
            }
            continue;
        }
        const Bytes stb = StbRgba(file);
        ASSERT_FALSE(stb.empty()) << stbi_failure_reason();
        EXPECT_EQ(ours, stb);
    }
    if (checked == 0)
        GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}


TEST(BmpToolFiles, StbWrittenFilesAndImageMagicksAlphaDecode)
{
    const Picture pic;
    // stb_image_write: 24 bits for three components, 32 bits with alpha for four.
    Bytes rgba = pic.Rgba();
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = std::uint8_t(i * 7);
    for (int components : {3, 4}) {
        SCOPED_TRACE(components);
        Bytes source;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            source.insert(source.end(), rgba.begin() + std::ptrdiff_t(i),
                          rgba.begin() + std::ptrdiff_t(i + components));
        QByteArray file;
        ASSERT_TRUE(stbi_write_bmp_to_func(ToBuffer, &file, pic.width, pic.height, components, source.data()));
        FileFormatBMP format;
        const Loaded loaded = Load(format, file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.Pixels(), components == 4 ? rgba : pic.Rgba());
        EXPECT_EQ(loaded.Pixels(), StbRgba(file));
    }
    Tools t;
    if (!Tools::Have("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    // ImageMagick's ARGB8888 keeps the alpha the picture was given.
    t.Write("in.ppm", pic.Ppm());
    ASSERT_TRUE(t.Run("convert", {t.Path("in.ppm"), "-alpha", "set", "-channel", "A", "-fx", "(i%5)/4", "+channel",
                                  "-define", "bmp:subtype=ARGB8888", t.Path("a.bmp")}));
    const QByteArray file = t.Read("a.bmp");
    FileFormatBMP format;
    const Loaded loaded = Load(format, file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(Le16(file, 28), 32);
    EXPECT_EQ(loaded.Pixels(), t.MagickRgba("a.bmp"));
    EXPECT_EQ(loaded.Pixels(), StbRgba(file));
}

// ---- hand-made files ----

TEST(BmpHandMade, DecodeTable)
{
    const QByteArray pal4 = Entries({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0x708090, 0xA0B0C0,
                                     0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777, 0xFFFFFF});
    struct Case {
        const char* name;
        Bmp bmp;
        Bytes expected; // RGBA rows from the top
        bool gray = false;
    };
    std::vector<Case> cases;
    {
        // Runs, a literal with its fill byte, end of line, a delta of two
        // pixels and one row, end of bitmap; rows bottom-up, width 6.
        Bmp b;
        b.width = 6;
        b.height = 4;
        b.bits = 8;
        b.compression = 1;
        b.colorsUsed = 16;
        b.palette = pal4;
        b.pixels = Raw({3, 1, 0, 3, 2, 4, 5, 0, 0, 0, 0, 2, 2, 1, 2, 7, 0, 0, 4, 9, 0, 1});
        const std::uint32_t k = 0x000000FF, r = 0xFF0000FF, g = 0x00FF00FF, e = 0x102030FF, f = 0x405060FF,
                            a = 0xA0B0C0FF, n = 0x222222FF;
        cases.push_back({"RLE8 escapes", b,
                         Pixels({n, n, n, n, k, k, k, k, a, a, k, k, k, k, k, k, k, k, r, r, r, g, e, f}), false});
    }
    {
        // The same escapes in half bytes, width 7, with the word fill of a
        // literal of three half bytes.
        Bmp b;
        b.width = 7;
        b.height = 3;
        b.bits = 4;
        b.compression = 2;
        b.colorsUsed = 16;
        b.palette = pal4;
        b.pixels = Raw({4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 1, 3, 0x9a, 0, 0, 0, 1});
        const std::uint32_t k = 0x000000FF, r = 0xFF0000FF, g = 0x00FF00FF, u = 0x0000FFFF, e = 0x102030FF,
                            f = 0x405060FF, n = 0x222222FF, m = 0x333333FF;
        cases.push_back({"RLE4 escapes", b,
                         Pixels({k, n, m, n, k, k, k, k, k, k, k, k, k, k, r, g, r, g, u, e, f}), false});
    }
    {
        Bmp b; // top-down, 32 bits with alpha
        b.width = 2;
        b.height = -2;
        b.bits = 32;
        b.pixels = Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        cases.push_back({"top-down 32-bit", b, Pixels({0x03020104, 0x07060508, 0x0B0A090C, 0x0F0E0D10})});
    }
    {
        Bmp b; // all alpha bytes zero: opaque
        b.width = 2;
        b.bits = 32;
        b.pixels = Raw({1, 2, 3, 0, 5, 6, 7, 0});
        cases.push_back({"32-bit alpha all zero", b, Pixels({0x030201FF, 0x070605FF})});
        b.pixels = Raw({1, 2, 3, 0, 5, 6, 7, 1});
        cases.push_back({"32-bit alpha kept", b, Pixels({0x03020100, 0x07060501})});
    }
    {
        Bmp b; // 5-5-5 words
        b.width = 2;
        b.bits = 16;
        b.pixels = Raw({0xFF, 0x7F, 0x1F, 0x00});
        cases.push_back({"16-bit plain", b, Pixels({0xFFFFFFFF, 0x0000FFFF})});
        // a 40-byte header with three masks: 5-6-5, no alpha
        b.compression = 3;
        b.masks = Raw({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
        b.pixels = Raw({0x00, 0xF8, 0xE0, 0x07});
        cases.push_back({"16-bit three masks", b, Pixels({0xFF0000FF, 0x00FF00FF})});
    }
    {
        Bmp b;
        b.width = 1;
        b.bits = 24;
        b.pixels = Raw({0x10, 0x20, 0x30, 0});
        cases.push_back({"24-bit", b, Pixels({0x302010FF})});
    }
    {
        Bmp b; // 1 bit, most significant first
        b.width = 8;
        b.bits = 1;
        b.palette = Entries({0x0A0B0C, 0xD0E0F0});
        b.pixels = Raw({0x80, 0, 0, 0});
        const std::uint32_t z = 0x0A0B0CFF, o = 0xD0E0F0FF;
        cases.push_back({"1-bit", b, Pixels({o, z, z, z, z, z, z, z})});
    }
    {
        Bmp b; // 4 bits, high half first
        b.width = 2;
        b.bits = 4;
        b.palette = pal4;
        b.pixels = Raw({0x1F, 0, 0, 0});
        cases.push_back({"4-bit", b, Pixels({0xFF0000FF, 0xFFFFFFFF})});
    }
    {
        Bmp b; // two palette entries, an index beyond them is opaque black
        b.width = 3;
        b.bits = 8;
        b.colorsUsed = 2;
        b.palette = Entries({0x112233, 0x445566});
        b.pixels = Raw({1, 5, 0, 0});
        cases.push_back({"index beyond the palette", b, Pixels({0x445566FF, 0x000000FF, 0x112233FF})});
    }
    {
        Bmp b; // the core header: 16-bit sizes, three-byte palette entries
        b.headerSize = 12;
        b.width = 3;
        b.height = 2;
        b.bits = 8;
        QByteArray palette = Entries({0x010203, 0x040506, 0x070809}, 3);
        palette.append(QByteArray(3 * 253, '\x7f'));
        b.palette = palette;
        b.pixels = Raw({0, 1, 2, 0, 2, 1, 0, 0});
        const std::uint32_t a = 0x010203FF, c = 0x040506FF, d = 0x070809FF;
        cases.push_back({"core header", b, Pixels({d, c, a, a, c, d})});
    }
    {
        Bmp b; // a 124-byte header: the palette follows at offset 138
        b.headerSize = 124;
        b.width = 2;
        b.bits = 8;
        b.colorsUsed = 2;
        b.palette = Entries({0x123456, 0x654321});
        b.pixels = Raw({1, 0, 0, 0});
        cases.push_back({"124-byte header palette", b, Pixels({0x654321FF, 0x123456FF})});
    }
    {
        Bmp b; // 16 grey entries are not enough for a grey plane
        b.width = 2;
        b.bits = 4;
        b.palette = GrayPalette(16);
        b.pixels = Raw({0x3C, 0, 0, 0});
        cases.push_back({"4-bit grey palette", b, Pixels({0x030303FF, 0x0C0C0CFF})});
        b.bits = 8;
        b.palette = GrayPalette(256);
        b.pixels = Raw({0x80, 0x07, 0, 0});
        cases.push_back({"8-bit grey palette", b, Pixels({0x808080FF, 0x070707FF}), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.bmp.File();
        FileFormatBMP format;
        const Loaded loaded = Load(format, file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.plane.channelMask(), c.gray ? GrayAlpha : RGBA);
        EXPECT_EQ(loaded.Pixels(), c.expected);
        // The run-length files agree with ImageMagick's reading of them
        // (which wants more bytes than the file needs).
        if (IsRunLength(file) && Tools::Have("convert")) {
            Tools t;
            Bmp padded = c.bmp;
            padded.tail = QByteArray(64, '\0');
            t.Write("in.bmp", padded.File());
            EXPECT_EQ(loaded.Pixels(), t.MagickRgba("in.bmp"));
        }
    }
}

TEST(BmpHandMade, BrokenHeadersFailWithTheirMessage)
{
    Bmp good;
    good.width = 2;
    good.height = 2;
    good.pixels = QByteArray(16, '\x40');
    struct Case {
        const char* name;
        std::function<void(Bmp&)> change;
        std::function<void(QByteArray&)> patch;
        const char* message;
    };
    const Case cases[] = {
        {"width 0", [](Bmp& b) { b.width = 0; }, {}, "Damaged file!"},
        {"height 0", [](Bmp& b) { b.height = 0; }, {}, "Damaged file!"},
        {"height -2^31", [](Bmp& b) { b.height = INT_MIN; }, {}, "Damaged file!"},
        {"header of 20 bytes", [](Bmp& b) { b.headerSize = 20; }, {}, "Damaged file!"},
        {"negative width", [](Bmp& b) { b.width = -3; }, {}, "Image is too large!"},
        {"too many pixels", [](Bmp& b) { b.width = 100000; b.height = 100000; }, {}, "Image is too large!"},
        {"2 bits", [](Bmp& b) { b.bits = 2; b.palette = Entries({0, 0, 0, 0}); }, {},
         "Unsupported bit depth: 2-bit BMP"},
        {"3 bits", [](Bmp& b) { b.bits = 3; b.palette = Entries({0, 0, 0, 0, 0, 0, 0, 0}); }, {},
         "Unsupported color space!"},
        // Header sizes no bitmap has: Pillow refuses them too.
        {"header of 66 bytes", [](Bmp& b) { b.headerSize = 66; }, {}, "Damaged file!"},
        {"header of 41 bytes", [](Bmp& b) { b.headerSize = 41; }, {}, "Damaged file!"},
        {"header of 100 bytes", [](Bmp& b) { b.headerSize = 100; }, {}, "Damaged file!"},
        {"header of 128 bytes", [](Bmp& b) { b.headerSize = 128; }, {}, "Damaged file!"},
        // OS/2 2.x's own codes, and the Windows codes of embedded images.
        {"OS/2 RLE24", [](Bmp& b) { b.headerSize = 64; b.compression = 4; b.pixels = Raw({2, 1, 2, 3, 0, 1}); }, {},
         "Unsupported compression: RLE24"},
        {"OS/2 Huffman 1D", [](Bmp& b) { b.headerSize = 64; b.bits = 1; b.compression = 3; b.palette = Entries({0, 0}); },
         {}, "Unsupported compression: Huffman 1D"},
        {"JPEG", [](Bmp& b) { b.compression = 4; }, {}, "Unsupported compression: JPEG"},
        {"PNG", [](Bmp& b) { b.compression = 5; }, {}, "Unsupported compression: PNG"},
        {"CMYK", [](Bmp& b) { b.compression = 11; }, {}, "Unsupported compression: 11"},
        {"not BM", {}, [](QByteArray& f) { f[1] = 'A'; }, "Bad File Format"},
        {"one byte", {}, [](QByteArray& f) { f.truncate(1); }, "Bad File Format"},
        {"palette cut", [](Bmp& b) { b.bits = 8; b.palette = Entries({1, 2}); b.pixels.clear(); }, {}, "Read error!"},
        {"first row cut", {}, [](QByteArray& f) { f.chop(9); }, "Read error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b = good;
        if (c.change)
            c.change(b);
        QByteArray file = b.File();
        if (c.patch)
            c.patch(file);
        FileFormatBMP format;
        for (bool thumbnail : {false, true}) {
            const Loaded loaded = Load(format, file, thumbnail);
            EXPECT_FALSE(loaded.ok);
            EXPECT_EQ(loaded.error.toStdString(), c.message);
        }
    }
    // A file cut inside its last row loads; the missing bytes keep the row
    // before's content.
    QByteArray file = good.File();
    file.chop(2);
    FileFormatBMP format;
    const Loaded loaded = Load(format, file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.Pixels(), Pixels({0x404040FF, 0x404040FF, 0x404040FF, 0x404040FF}));
}

// ---- damaged run-length rows ----

namespace {

// Palette entry i: red i * 53, green i * 91, blue i * 37 (modulo 256).
QByteArray IndexPalette(int colours)
{
    QByteArray out;
    for (int i = 0; i < colours; ++i)
        out += Entries({std::uint32_t((i * 53 % 256) << 16 | (i * 91 % 256) << 8 | (i * 37 % 256))});
    return out;
}

// A run-length bitmap of palette indices (rows from the top), 8 or 4 bits,
// with an end of line after every row and the end of the bitmap after the
// last: runs where indices repeat, absolute runs of 3 to 255 otherwise (of
// an even count for 4 bits, as Pillow reads no odd ones), single runs for
// the rest.
Bmp RunLengthBitmap(const std::vector<std::vector<int>>& rows, int bits, int colours)
{
    Bmp b;
    b.width = int(rows.front().size());
    b.height = int(rows.size());
    b.bits = std::uint16_t(bits);
    b.compression = bits == 8 ? 1 : 2;
    b.colorsUsed = std::uint32_t(colours);
    b.palette = IndexPalette(colours);
    const auto value = [bits](int index) { return char(bits == 8 ? index : index * 17); };
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const std::vector<int>& r = *row;
        const int n = int(r.size());
        for (int i = 0; i < n;) {
            int run = 1;
            while (i + run < n && run < 255 && r[std::size_t(i + run)] == r[std::size_t(i)])
                ++run;
            if (run > 1) {
                b.pixels.append(char(run)).append(value(r[std::size_t(i)]));
                i += run;
                continue;
            }
            int j = i + 1;
            while (j < n && j - i < 255 && !(j + 1 < n && r[std::size_t(j + 1)] == r[std::size_t(j)]))
                ++j;
            int length = j - i;
            if (bits == 4)
                length &= ~1;
            if (length < 3) {
                b.pixels.append(char(1)).append(value(r[std::size_t(i)]));
                ++i;
                continue;
            }
            QByteArray data;
            for (int k = 0; k < length; ++k) {
                const int index = r[std::size_t(i + k)];
                if (bits == 8)
                    data.append(char(index));
                else if (k % 2 == 0)
                    data.append(char(index << 4));
                else
                    data[data.size() - 1] = char(data[data.size() - 1] | index);
            }
            if (data.size() % 2)
                data.append('\0');
            b.pixels.append('\0').append(char(length)).append(data);
            i += length;
        }
        b.pixels.append('\0').append(row + 1 == rows.rend() ? '\1' : '\0');
    }
    return b;
}

// The RGBA pixels of palette indices (rows from the top) in IndexPalette.
Bytes IndexRgba(const std::vector<std::vector<int>>& rows)
{
    Bytes out;
    for (const std::vector<int>& row : rows)
        for (int i : row)
            out.insert(out.end(), {std::uint8_t(i * 53), std::uint8_t(i * 91), std::uint8_t(i * 37), 255});
    return out;
}

// The rows of two RGBA images of that width that differ.
int RowsThatDiffer(const Bytes& a, const Bytes& b, int width)
{
    const std::size_t row = std::size_t(width) * 4;
    int count = 0;
    for (std::size_t at = 0; at + row <= std::min(a.size(), b.size()); at += row)
        count += !std::equal(a.begin() + std::ptrdiff_t(at), a.begin() + std::ptrdiff_t(at + row),
                             b.begin() + std::ptrdiff_t(at));
    return count;
}

// The reports of a partial load, collected while it lives: the "notice"
// category, which the program's built-in rules show.
class FormatWarnings {
public:
    FormatWarnings() = default;
    FormatWarnings(const FormatWarnings&) = delete;
    FormatWarnings& operator=(const FormatWarnings&) = delete;
    bool Contain(const char* text) const { return MessageCapture::contains(QString::fromLatin1(text)); }
    std::string Texts() const { return MessageCapture::texts().join('|').toStdString(); }

private:
    MessageCapture capture_{{.category = "notice", .type = QtWarningMsg, .forwardOthers = true}};
};

// The load with the thumbnail and the reduced decode at factor 1 give the
// pixels of the plain load.
void ExpectOtherPassesAlike(FileFormatBMP& format, const QByteArray& file, const Bytes& pixels)
{
    EXPECT_EQ(Load(format, file, true).Pixels(), pixels);
    QByteArray copy = file;
    QBuffer device(&copy);
    Plane reduced;
    ProfileRef profile;
    ASSERT_TRUE(format.LoadReduced(&device, reduced, profile, 1, nullptr));
    EXPECT_EQ(Rgba(reduced), pixels);
}

} // namespace

TEST(BmpHandMade, HeaderSizesAndMasksReadAsTheirLayoutSays)
{
    // Each header size's fields where its layout puts them: the OS/2 2.x
    // headers (16 bytes, or 64 whose last 24 are OS/2's own) with the
    // palette right after them, the masks of 52 and 56-byte headers, and
    // the four masks after a 40-byte header of compression 6 (alpha bit
    // fields). Pillow reads the 64-byte files and ImageMagick the 56-byte
    // ones; neither reads the 16-byte header, the 52-byte one or
    // compression 6.
    struct Case {
        const char* name;
        Bmp bmp;
        std::uint32_t headerField; // written over the size field, 0 to keep it
        Bytes expected;            // RGBA rows from the top
        const char* peer;          // "pillow", "magick" or null
    };
    const QByteArray colours = Entries({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    const std::uint32_t red = 0xFF0000FF, green = 0x00FF00FF, blue = 0x0000FFFF, yellow = 0xFFFF00FF;
    // Two rows: red, green below blue, yellow.
    const QByteArray indices = Raw({0, 1, 0, 0, 2, 3, 0, 0});
    const Bytes picture = Pixels({blue, yellow, red, green});
    std::vector<Case> cases;
    {
        Bmp b;
        b.headerSize = 64;
        b.width = 2;
        b.height = 2;
        b.bits = 8;
        b.colorsUsed = 4;
        b.palette = colours;
        b.pixels = indices;
        cases.push_back({"OS/2 64 bytes, 8-bit palette", b, 0, picture, "pillow"});
        b.bits = 4;
        b.pixels = Raw({0x01, 0, 0, 0, 0x23, 0, 0, 0});
        cases.push_back({"OS/2 64 bytes, 4-bit palette", b, 0, picture, "pillow"});
        b.bits = 8;
        b.headerSize = 16;
        b.colorsUsed = 0;
        b.palette = colours + QByteArray(252 * 4, '\0');
        b.pixels = indices;
        cases.push_back({"OS/2 16 bytes, 8-bit palette", b, 0, picture, nullptr});
        b.bits = 24;
        b.palette.clear();
        b.pixels = Raw({0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0});
        cases.push_back({"OS/2 16 bytes, 24 bits", b, 0, Pixels({0x030201FF, 0x060504FF, 0x102030FF, 0x405060FF}),
                         nullptr});
    }
    {
        // Red in the low byte, alpha in the high one: other masks than the
        // default order of 32-bit rows.
        Bmp b;
        b.width = 2;
        b.bits = 32;
        b.compression = 6;
        b.masks = Raw({0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF});
        b.pixels = Raw({0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0xFF});
        const Bytes pixels = Pixels({0x10203080, 0x405060FF});
        cases.push_back({"compression 6, 32 bits", b, 0, pixels, nullptr});
        b.compression = 3;
        cases.push_back({"56 bytes, three masks and alpha", b, 56, pixels, "magick"});
        b.masks.chop(4);
        // ImageMagick takes an alpha mask from the pixels here.
        cases.push_back({"52 bytes, three masks", b, 52, Pixels({0x102030FF, 0x405060FF}), nullptr});
        // 4-4-4-4 words: alpha in the low four bits.
        b.bits = 16;
        b.compression = 6;
        b.masks = Raw({0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0});
        b.pixels = Raw({0x38, 0xF1, 0x0F, 0x00});
        cases.push_back({"compression 6, 16 bits", b, 0, Pixels({0xFF113388, 0x000000FF}), nullptr});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = c.bmp.File();
        if (c.headerField)
            Put32(file, 14, c.headerField);
        FileFormatBMP format;
        const Loaded loaded = Load(format, file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.Pixels(), c.expected);
        ExpectOtherPassesAlike(format, file, loaded.Pixels());
        if (c.peer && std::string(c.peer) == "magick" && Tools::Have("convert")) {
            Tools t;
            t.Write("in.bmp", file);
            EXPECT_EQ(loaded.Pixels(), t.MagickRgba("in.bmp"));
        }
        if (c.peer && std::string(c.peer) == "pillow" && QFile::exists(QStringLiteral("/usr/bin/python3"))) {
            const std::map<QString, Bytes> pillow = PillowRgba({{"in.bmp", file}});
            ASSERT_TRUE(pillow.count("in.bmp"));
            EXPECT_EQ(loaded.Pixels(), pillow.at("in.bmp"));
        }
    }
}

TEST(BmpDamaged, RunLengthRowsTakenUpAgainAtTheirEndOfLine)
{
    // Four rows of ten pixels from the top; the file codes them from the
    // bottom up: runs of 4, 3 and 3 (8 bytes), ten runs of one (22 bytes),
    // two absolute runs (18 bytes in RLE8, 12 in RLE4), a run of 10 and the
    // end of the bitmap.
    const std::vector<std::vector<int>> rows = {
        {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
        {4, 5, 6, 7, 8, 1, 2, 3, 4, 5},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {1, 1, 1, 1, 2, 2, 2, 3, 3, 3},
    };
    const auto coded = [](int bits) {
        const bool eight = bits == 8;
        QByteArray data = eight ? Raw({4, 1, 3, 2, 3, 3, 0, 0}) : Raw({4, 0x11, 3, 0x22, 3, 0x33, 0, 0});
        for (int i = 1; i <= 10; ++i)
            data += Raw({1, std::uint8_t(eight ? i : i << 4)});
        data += Raw({0, 0});
        data += eight ? Raw({0, 5, 4, 5, 6, 7, 8, 0, 0, 5, 1, 2, 3, 4, 5, 0})
                      : Raw({0, 4, 0x45, 0x67, 0, 6, 0x81, 0x23, 0x45, 0});
        data += Raw({0, 0, 10, std::uint8_t(eight ? 9 : 0x99), 0, 1});
        return data;
    };
    struct Case {
        const char* name;
        // Changes the coded rows; null for a valid file.
        std::function<void(QByteArray&, int bits)> damage;
        std::vector<std::vector<int>> expected8, expected4;
        // Whether Pillow reads the damaged rows so: it lets an absolute run
        // run on into the next row, and a row full before a lost end of line
        // takes up the codes of the next.
        bool likePillow = true;
    };
    const std::vector<int> ones(10, 1);
    const Case cases[] = {
        {"valid", {}, rows, rows},
        {"a run past the row's end, the row's codes after it", [](QByteArray& d, int) { d[0] = char(20); },
         {rows[0], rows[1], rows[2], ones}, {rows[0], rows[1], rows[2], ones}},
        // The first run of one of the second row becomes an absolute run
        // over the codes behind it.
        {"an absolute run past the row's end, the row's codes after it",
         [](QByteArray& d, int bits) {
             d[8] = '\0';
             d[9] = char(bits == 8 ? 13 : 17);
         },
         {rows[0], rows[1], {13, 2, 3, 4, 5, 6, 7, 8, 9, 10}, rows[3]}, rows, false},
        {"the end of line of a full row turned into a run", [](QByteArray& d, int) { d[6] = char(0x80); }, rows, rows,
         false},
    };
    std::map<QString, QByteArray> files;
    std::map<QString, Bytes> decoded;
    for (const Case& c : cases) {
        for (int bits : {8, 4}) {
            SCOPED_TRACE(std::string(c.name) + (bits == 8 ? " (RLE8)" : " (RLE4)"));
            Bmp b;
            b.width = 10;
            b.height = 4;
            b.bits = std::uint16_t(bits);
            b.compression = bits == 8 ? 1 : 2;
            b.colorsUsed = 16;
            b.palette = IndexPalette(16);
            b.pixels = coded(bits);
            if (c.damage)
                c.damage(b.pixels, bits);
            const QByteArray file = b.File();
            const FormatWarnings warnings;
            FileFormatBMP format;
            const Loaded loaded = Load(format, file);
            ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
            EXPECT_EQ(loaded.Pixels(), IndexRgba(bits == 8 ? c.expected8 : c.expected4));
            // The load says the file was damaged, and only then.
            EXPECT_EQ(warnings.Contain("damaged"), bool(c.damage)) << warnings.Texts();
            // The pass with the preview and the decimated decode take the rows up alike.
            ExpectOtherPassesAlike(format, file, loaded.Pixels());
            if (c.likePillow) {
                const QString name = QStringLiteral("%1.bmp").arg(files.size());
                files[name] = file;
                decoded[name] = loaded.Pixels();
            }
        }
    }
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        const std::map<QString, Bytes> pillow = PillowRgba(files);
        EXPECT_EQ(pillow.size(), files.size());
        for (const auto& [name, rgba] : pillow) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(decoded.at(name), rgba);
        }
    }
}

// Rows as GIMP codes them: the last row one absolute run closed by the end
// of the bitmap with no end of line before it, its data free to begin with
// two zero bytes (what reads as an end of line), and in 4 bits whole bytes,
// so that a row of odd width ends one half byte past its last pixel. Such
// files read whole and without a word; Pillow reads them alike where it
// reads them (not at odd 4-bit widths), and the same codes with a real
// fault are still said.
TEST(BmpRunLength, RowsAsGimpCodesThemReadWhole)
{
    struct Case {
        const char* name;
        int bits, width;
        // Palette indices, rows from the top.
        std::vector<std::vector<int>> rows;
        // Coded from the bottom row up.
        Bytes codes;
        bool damaged = false;
        bool pillow = true;
    };
    const std::vector<std::vector<int>> eight = {{0, 0, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}};
    const std::vector<std::vector<int>> four = {{0, 0, 0, 0, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7, 1}};
    const std::vector<std::vector<int>> odd = {{0, 0, 0, 0, 5, 6, 7}, {4, 4, 4, 4, 4, 4, 4}, {1, 1, 1, 1, 2, 2, 3}};
    const Case cases[] = {
        {"RLE8, the last row's data from two zero bytes", 8, 8, eight,
         {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 8, 0, 0, 3, 4, 5, 6, 7, 8, 0, 1}},
        {"RLE4, the last row's data from two zero bytes", 4, 8, four,
         {0, 8, 0x12, 0x34, 0x56, 0x71, 0, 0, 0, 8, 0x00, 0x00, 0x23, 0x45, 0, 1}},
        {"RLE4 of odd width, runs one half byte past the row", 4, 7, odd,
         {4, 0x11, 2, 0x22, 2, 0x30, 0, 0, 8, 0x44, 0, 0, 0, 7, 0x00, 0x00, 0x56, 0x70, 0, 1}, false, false},
        // The same last row with one pixel more than the row holds: said.
        {"RLE8, the last row's absolute run past the row", 8, 8, eight,
         {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9, 0, 0, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1}, true, false},
        // Two half bytes past an odd row are no byte's fill: said.
        {"RLE4 of odd width, a run two half bytes past the row", 4, 7, odd,
         {4, 0x11, 2, 0x22, 3, 0x30, 0, 0, 8, 0x44, 0, 0, 0, 7, 0x00, 0x00, 0x56, 0x70, 0, 1}, true, false},
    };
    std::map<QString, QByteArray> files;
    std::map<QString, Bytes> decoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = c.width;
        b.height = int(c.rows.size());
        b.bits = std::uint16_t(c.bits);
        b.compression = c.bits == 8 ? 1 : 2;
        b.colorsUsed = 16;
        b.palette = IndexPalette(16);
        b.pixels = Raw(c.codes);
        const QByteArray file = b.File();
        const FormatWarnings warnings;
        FileFormatBMP format;
        const Loaded loaded = Load(format, file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.Pixels(), IndexRgba(c.rows));
        EXPECT_EQ(warnings.Contain("damaged"), c.damaged) << warnings.Texts();
        ExpectOtherPassesAlike(format, file, loaded.Pixels());
        if (c.pillow) {
            const QString name = QStringLiteral("%1.bmp").arg(files.size());
            files[name] = file;
            decoded[name] = loaded.Pixels();
        }
    }
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        const std::map<QString, Bytes> pillow = PillowRgba(files);
        EXPECT_EQ(pillow.size(), files.size());
        for (const auto& [name, rgba] : pillow) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(decoded.at(name), rgba);
        }
    }
}

TEST(BmpDamaged, FlippedBitsSpoilOnlyTheirRows)
{
    // A 90 x 200 picture of runs, with a row of noise (absolute runs) in
    // every five, and eight bits of its coded rows flipped.
    const int width = 90, height = 200;
    for (int bits : {8, 4}) {
        SCOPED_TRACE(bits == 8 ? "RLE8" : "RLE4");
        const int colours = bits == 8 ? 40 : 16;
        std::mt19937 random(2);
        std::vector<std::vector<int>> rows(height, std::vector<int>(width));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[std::size_t(y)][std::size_t(x)] = y % 5 ? (x / 9 + y / 7) % colours : int(random() % colours);
        Bmp b = RunLengthBitmap(rows, bits, colours);
        const QByteArray valid = b.File();
        for (int k = 0; k < 8; ++k) {
            const int at = int(random() % std::uint32_t(b.pixels.size()));
            b.pixels[at] = char(b.pixels[at] ^ (1 << (random() % 8)));
        }
        const QByteArray damaged = b.File();
        const Bytes source = IndexRgba(rows);
        FileFormatBMP format;
        EXPECT_EQ(Load(format, valid).Pixels(), source);
        const FormatWarnings warnings;
        const Loaded loaded = Load(format, damaged);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_TRUE(warnings.Contain("damaged")) << warnings.Texts();
        const int wrong = RowsThatDiffer(loaded.Pixels(), source, width);
        EXPECT_LE(wrong, 8);
        // No more rows spoiled than Pillow spoils, where it reads the files.
        if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
            const std::map<QString, Bytes> pillow = PillowRgba({{"valid.bmp", valid}, {"damaged.bmp", damaged}});
            ASSERT_TRUE(pillow.count("valid.bmp"));
            EXPECT_EQ(pillow.at("valid.bmp"), source);
            if (pillow.count("damaged.bmp")) {
                EXPECT_LE(wrong, RowsThatDiffer(pillow.at("damaged.bmp"), source, width));
            }
        }
    }
}

namespace {

// A 150 x 200 picture of 40 colours as a binary PPM: bands of runs that
// change every few rows, with a row of noise in every seven.
QByteArray BandedPpm(int width, int height)
{
    std::mt19937 random(5);
    QByteArray ppm = QByteArray("P6\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y % 7 == 3 ? int(random() % 40) : (x / (5 + y % 4) + y / 3) % 40;
            ppm.append(char(i * 53 % 256)).append(char(i * 91 % 256)).append(char(i * 37 % 256));
        }
    return ppm;
}

} // namespace

TEST(BmpDamaged, FlippedBitsInImageMagicksRunsSpoilOnlyTheirRows)
{
    // ImageMagick codes every stored row (its fill included) as runs of at
    // most 255, an end of line after each: a count flipped to zero opens an
    // escape, an end of line, the end of the bitmap or an absolute run over
    // the codes behind it.
    if (!Tools::Have("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const int width = 150, height = 200;
    Tools t;
    t.Write("in.ppm", BandedPpm(width, height));
    ASSERT_TRUE(t.Produce("convert", {"-type", "Palette", "-compress", "RLE", "BMP3:%1"}, "in.ppm", "out.bmp"));
    const QByteArray valid = t.Read("out.bmp");
    ASSERT_EQ(Le16(valid, 28), 8);
    ASSERT_EQ(Le32(valid, 30), 1u);
    FileFormatBMP format;
    Bytes source;
    {
        const FormatWarnings warnings;
        const Loaded loaded = Load(format, valid);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        source = loaded.Pixels();
        EXPECT_EQ(ColorOnly(source), ColorOnly(t.MagickRgba("out.bmp")));
        EXPECT_FALSE(warnings.Contain("damaged")) << warnings.Texts();
    }
    const int data = int(Le32(valid, 10));
    std::map<QString, QByteArray> files;
    std::map<QString, Bytes> decoded;
    for (unsigned seed = 1; seed <= 7; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        QByteArray damaged = valid;
        for (int k = 0; k < 8; ++k) {
            const int at = data + int(random() % std::uint32_t(valid.size() - data));
            damaged[at] = char(damaged[at] ^ (1 << (random() % 8)));
        }
        const FormatWarnings warnings;
        const Loaded loaded = Load(format, damaged);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const int wrong = RowsThatDiffer(loaded.Pixels(), source, width);
        EXPECT_LE(wrong, 10);
        // Every one of these has counts changed: rows taken up again, and said so.
        EXPECT_TRUE(warnings.Contain("damaged")) << warnings.Texts();
        // The pass with the preview and the decimated decode agree.
        ExpectOtherPassesAlike(format, damaged, loaded.Pixels());
        const QString name = QStringLiteral("seed%1.bmp").arg(seed);
        files[name] = damaged;
        decoded[name] = loaded.Pixels();
    }
    // No more rows spoiled than Pillow spoils, give or take two, where it reads the files.
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        const std::map<QString, Bytes> pillow = PillowRgba(files);
        for (const auto& [name, rgba] : pillow) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_LE(RowsThatDiffer(decoded.at(name), source, width), RowsThatDiffer(rgba, source, width) + 2);
        }
    }
}

namespace {

// The run codes and absolute runs of run-length data, with the stored row
// (in file order) each belongs to, up to the end of the bitmap.
struct Code {
    int at, row;
    bool run;
};

std::vector<Code> CodesOf(const QByteArray& data, int bits)
{
    std::vector<Code> out;
    int row = 0;
    for (int i = 0; i + 1 < data.size();) {
        const int count = std::uint8_t(data[i]), value = std::uint8_t(data[i + 1]);
        if (count != 0) {
            out.push_back({i, row, true});
            i += 2;
        } else if (value == 0) {
            ++row;
            i += 2;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            i += 4;
        } else {
            out.push_back({i, row, false});
            i += 2 + (bits == 8 ? (value + 1) & ~1 : ((value + 3) & ~3) / 2);
        }
    }
    return out;
}

} // namespace

TEST(BmpDamaged, Rle4DamageSpoilsOnlyItsRowsAsInImageMagick)
{
    // 4-bit run-length files of our own encoder (no peer here writes them):
    // runs, absolute runs over rows of noise, an end of line after every
    // row. ImageMagick decodes the clean files as we do; under damage it
    // starts every row at its end of line, and we lose no more rows than it
    // does (give or take one), at most eight, and say so.
    if (!Tools::Have("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    struct Picture {
        int width, height;
    };
    int worst = 0, worstOverMagick = INT_MIN, trials = 0;
    for (const Picture& size : {Picture{90, 200}, Picture{61, 111}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        std::mt19937 random(11);
        std::vector<std::vector<int>> rows(std::size_t(size.height), std::vector<int>(std::size_t(size.width)));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                rows[std::size_t(y)][std::size_t(x)] = y % 5 ? (x / (3 + y % 6) + y / 7) % 16 : int(random() % 16);
        const Bmp clean = RunLengthBitmap(rows, 4, 16);
        const Bytes source = IndexRgba(rows);
        Tools t;
        // ImageMagick wants more bytes than the data needs.
        const auto magick = [&](Bmp b) {
            b.tail = QByteArray(64, '\0');
            t.Write("in.bmp", b.File());
            return t.MagickRgba("in.bmp");
        };
        FileFormatBMP format;
        {
            const FormatWarnings warnings;
            EXPECT_EQ(Load(format, clean.File()).Pixels(), source);
            EXPECT_FALSE(warnings.Contain("damaged")) << warnings.Texts();
        }
        ASSERT_EQ(magick(clean), source);
        const std::vector<Code> codes = CodesOf(clean.pixels, 4);
        // The offset of the code in the middle of the data among the runs
        // (of at least two pixels, for one made shorter) or the absolute runs.
        const auto middle = [&](bool run, int least = 1) {
            std::vector<int> found;
            for (const Code& c : codes)
                if (c.run == run && (!run || std::uint8_t(clean.pixels[c.at]) >= least))
                    found.push_back(c.at);
            EXPECT_FALSE(found.empty());
            return found.empty() ? 0 : found[found.size() / 2];
        };
        struct Damage {
            std::string name;
            std::function<void(QByteArray&)> apply;
            // Whether the damaged codes are still a sound bitmap (of other
            // pixels): a row that ends early reads as ImageMagick reads it.
            bool sound = false;
        };
        std::vector<Damage> damages = {
            {"a run longer by 5", [&](QByteArray& d) { d[middle(true)] = char(std::uint8_t(d[middle(true)]) + 5); }},
            {"a run shorter by 1",
             [&](QByteArray& d) { d[middle(true, 2)] = char(std::uint8_t(d[middle(true, 2)]) - 1); }, true},
            {"a run's count lost", [&](QByteArray& d) { d[middle(true)] = '\0'; }},
            {"an absolute run longer by 4",
             [&](QByteArray& d) { d[middle(false) + 1] = char(std::uint8_t(d[middle(false) + 1]) + 4); }},
        };
        for (unsigned seed = 1; seed <= 12; ++seed)
            damages.push_back({"8 flipped bits, seed " + std::to_string(seed), [seed](QByteArray& d) {
                                   std::mt19937 flips(seed);
                                   for (int k = 0; k < 8; ++k) {
                                       const int at = int(flips() % std::uint32_t(d.size()));
                                       d[at] = char(d[at] ^ (1 << (flips() % 8)));
                                   }
                               }});
        for (const Damage& damage : damages) {
            SCOPED_TRACE(damage.name);
            Bmp b = clean;
            damage.apply(b.pixels);
            const QByteArray file = b.File();
            const FormatWarnings warnings;
            const Loaded loaded = Load(format, file);
            const Bytes peer = magick(b);
            const int theirs = peer.empty() ? size.height : RowsThatDiffer(peer, source, size.width);
            if (!loaded.ok) {
                // A refusal is no silent load: the bitmap ended before its rows.
                EXPECT_EQ(loaded.error.toStdString(), "Damaged file!");
                continue;
            }
            const int wrong = RowsThatDiffer(loaded.Pixels(), source, size.width);
            ++trials;
            worst = std::max(worst, wrong);
            worstOverMagick = std::max(worstOverMagick, wrong - theirs);
            EXPECT_LE(wrong, 8);
            EXPECT_LE(wrong, theirs + 1) << "ImageMagick loses " << theirs;
            if (damage.sound) {
                EXPECT_EQ(loaded.Pixels(), peer);
            } else if (wrong > 0) {
                EXPECT_TRUE(warnings.Contain("damaged")) << warnings.Texts();
            }
            ExpectOtherPassesAlike(format, file, loaded.Pixels());
        }
    }
    std::printf("RLE4 damage: %d loads, at most %d rows wrong, at most %d more than ImageMagick\n", trials, worst,
                worstOverMagick);
}

TEST(BmpDamaged, AHeaderTallerThanItsDataFails)
{
    // Files of 30 x 20 whose header says more rows than their data holds:
    // run-length data whose end of the bitmap leaves whole rows, and rows
    // without coding that end early. Pillow and ImageMagick refuse them.
    const int width = 30, height = 20;
    Tools t;
    QByteArray ppm = QByteArray("P6\n30 20\n255\n");
    for (int i = 0; i < width * height; ++i)
        ppm.append(char(i % 7 * 30)).append(char(i / 30 * 10)).append(char(i % 3 * 80));
    t.Write("in.ppm", ppm);
    struct Case {
        const char* name;
        QStringList args;
        int bits, compression;
    };
    std::vector<Case> cases = {
        {"RLE8", {"-type", "Palette", "-compress", "RLE", "BMP3:%1"}, 8, 1},
        {"8 bits", {"-type", "Palette", "-compress", "None", "BMP3:%1"}, 8, 0},
        {"24 bits", {"-type", "TrueColor", "-compress", "None", "BMP3:%1"}, 24, 0},
    };
    // Our own saves: run-length grey and 24 bits.
    std::map<std::string, QByteArray> valid;
    if (Tools::Have("convert"))
        for (const Case& c : cases) {
            ASSERT_TRUE(t.Produce("convert", c.args, "in.ppm", "out.bmp")) << c.name;
            valid[std::string("ImageMagick ") + c.name] = t.Read("out.bmp");
        }
    {
        Bmp b;
        b.width = width;
        b.height = height;
        b.bits = 8;
        b.compression = 1;
        b.colorsUsed = 16;
        b.palette = IndexPalette(16);
        for (int y = 0; y < height; ++y)
            b.pixels += Raw({std::uint8_t(width), std::uint8_t(y % 16), 0, 0});
        b.pixels += Raw({0, 1});
        valid["hand-made RLE8"] = b.File();
        b.bits = 24;
        b.compression = 0;
        b.colorsUsed = 0;
        b.palette.clear();
        b.pixels = QByteArray(height * width * 3 + height * 2, '\x40');
        valid["hand-made 24 bits"] = b.File();
    }
    for (const auto& [name, file] : valid) {
        SCOPED_TRACE(name);
        FileFormatBMP format;
        const Loaded whole = Load(format, file);
        ASSERT_TRUE(whole.ok) << whole.error.toStdString();
        const bool coded = Le32(file, 30) != 0;
        for (const std::uint32_t rows : {21u, 200u, 65535u}) {
            SCOPED_TRACE(rows);
            QByteArray taller = file;
            Put32(taller, 22, rows);
            const Loaded loaded = Load(format, taller);
            EXPECT_FALSE(loaded.ok);
            EXPECT_EQ(loaded.error.toStdString(), coded ? "Damaged file!" : "Read error!");
            EXPECT_FALSE(Load(format, taller, true).ok);
            QBuffer device(&taller);
            Plane reduced;
            ProfileRef profile;
            EXPECT_FALSE(format.LoadReduced(&device, reduced, profile, 1, nullptr));
        }
        if (!coded) {
            // The last row may lack its fill to 32 bits, not its pixels.
            const int bits = Le16(file, 28);
            const int pixelBytes = (width * bits + 7) / 8;
            const int fill = (pixelBytes + 3) / 4 * 4 - pixelBytes;
            const int end = int(Le32(file, 10)) + height * (pixelBytes + fill);
            ASSERT_LE(end, file.size());
            const Loaded withoutFill = Load(format, file.left(end - fill));
            EXPECT_TRUE(withoutFill.ok) << withoutFill.error.toStdString();
            EXPECT_EQ(withoutFill.Pixels(), whole.Pixels());
            EXPECT_EQ(Load(format, file.left(end - fill - 1)).error.toStdString(), "Read error!");
        }
    }
    // Through the manager the load fails with the file's own message.
    QByteArray taller = valid.begin()->second;
    Put32(taller, 22, 65535);
    t.Write("taller.bmp", taller);
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    DocumentList documents;
    EXPECT_FALSE(manager.Load(t.Path("taller.bmp"), documents, nullptr));
    EXPECT_FALSE(manager.ErrorText().isEmpty());
}

// A grey palette tagged sRGB (GIMP's grey BMP: a V5 header, no profile)
// has the samples of sRGB's tone: the working grey profile, the file's own,
// no notice of a profile dropped and none missing. Pillow reads the pixels.
TEST(BmpProfile, SrgbTagOfAGreyPaletteIsTheGreyProfile)
{
    Bmp b;
    b.headerSize = 124;
    b.width = 4;
    b.height = 2;
    b.bits = 8;
    b.colorsUsed = 256;
    b.palette = GrayPalette(256);
    b.pixels = Raw({0, 85, 170, 255, 7, 100, 200, 250});
    b.colorSpace = 0x73524742;
    b.intent = 4;
    MessageCapture notices;
    FileFormatBMP format;
    const Loaded loaded = Load(format, b.File());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.plane.hasChannel(ChannelId_Gray));
    ASSERT_TRUE(loaded.profile);
    EXPECT_EQ(loaded.profile->colorSpace, CMM::SigOf("GRAY"));
    EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    EXPECT_FALSE(MessageCapture::contains(QStringLiteral("loaded partially"))) << MessageCapture::texts().join('|').toStdString();
    const std::map<QString, Bytes> pillow = PillowRgba({{"grey.bmp", b.File()}});
    ASSERT_EQ(pillow.count("grey.bmp"), 1u);
    EXPECT_EQ(loaded.Pixels(), pillow.at("grey.bmp"));
}

TEST(BmpProfile, SRGBIsTheWorkingProfileAndEmbeddedProfilesAreParsedWhenPlausible)
{
    QFile iccFile("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    if (!iccFile.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no ICC profile to embed";
    const QByteArray icc = iccFile.readAll();
    Bmp b;
    b.headerSize = 124;
    b.width = 1;
    b.pixels = Raw({1, 2, 3, 0});
    // sRGB: the working RGB profile (the copy read from the header names
    // it, so the registry's own object takes its place), not missing.
    b.colorSpace = 0x73524742;
    b.intent = 4;
    {
        FileFormatBMP format;
        const Loaded loaded = Load(format, b.File());
        ASSERT_TRUE(loaded.ok);
        const ProfileRef working = DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(ColorSpace_RGB);
        ASSERT_TRUE(loaded.profile && working);
        EXPECT_EQ(loaded.profile.get(), working.get());
        EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
        // Another colour-space type gives none.
        b.colorSpace = 0x57696E20;
        const Loaded other = Load(format, b.File());
        ASSERT_TRUE(other.ok);
        EXPECT_TRUE(other.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    }
    // Embedded after the pixels: its offset counts from the header.
    b.colorSpace = 0x4D424544;
    b.tail = icc;
    const int pixelsAt = 14 + 124;
    b.profileData = std::uint32_t(pixelsAt + b.pixels.size() - 14);
    b.profileSize = std::uint32_t(icc.size());
    {
        FileFormatBMP format;
        const Loaded loaded = Load(format, b.File());
        ASSERT_TRUE(loaded.ok);
        ASSERT_TRUE(loaded.profile);
        CMM::cProfile expected;
        ASSERT_TRUE(expected.LoadFromMemory(icc.constData(), unsigned(icc.size())));
        EXPECT_EQ(loaded.profile->ToByteArray(), expected.ToByteArray());
        EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    }
    // A size past the end of the file (the file cut one byte into its
    // profile), or above 64 MiB: no profile, the image still loads with
    // the default profile, and the load says the profile was dropped (its
    // numbers are no sRGB ones), as it says it of a profile that does not
    // read. The reduced load says it too.
    const std::pair<std::uint32_t, const char*> sizes[] = {
        {std::uint32_t(icc.size() + 1), "the end of the file cuts it"},
        {0x7FFFFFF0u, "past the limit of"},
    };
    for (const auto& [size, cause] : sizes) {
        SCOPED_TRACE(size);
        b.profileSize = size;
        FileFormatBMP format;
        {
            MessageCapture notices;
            const Loaded loaded = Load(format, b.File());
            ASSERT_TRUE(loaded.ok);
            EXPECT_TRUE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
            EXPECT_EQ(loaded.Pixels(), Pixels({0x030201FF}));
            const QStringList said = MessageCapture::texts().filter(QStringLiteral("loaded partially"));
            ASSERT_EQ(said.size(), 1) << MessageCapture::texts().join('|').toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("ICC profile dropped"))) << said[0].toStdString();
            EXPECT_TRUE(said[0].contains(QLatin1String(cause))) << said[0].toStdString();
        }
        MessageCapture notices;
        QByteArray copy = b.File();
        QBuffer device(&copy);
        Plane reduced;
        ProfileRef profile;
        ASSERT_TRUE(format.LoadReduced(&device, reduced, profile, 1, nullptr));
        EXPECT_TRUE(MessageCapture::contains(QStringLiteral("ICC profile dropped")))
            << MessageCapture::texts().join('|').toStdString();
    }
    // The whole profile: not a word.
    b.profileSize = std::uint32_t(icc.size());
    {
        MessageCapture notices;
        FileFormatBMP format;
        ASSERT_TRUE(Load(format, b.File()).ok);
        EXPECT_FALSE(MessageCapture::contains(QStringLiteral("loaded partially")))
            << MessageCapture::texts().join('|').toStdString();
    }
    // ImageMagick embeds a profile it is given.
    Tools t;
    if (!Tools::Have("convert"))
        return;
    t.Write("in.ppm", Picture().Ppm());
    ASSERT_TRUE(t.Run("convert", {t.Path("in.ppm"), "-profile", iccFile.fileName(), t.Path("e.bmp")}));
    FileFormatBMP format;
    const Loaded loaded = Load(format, t.Read("e.bmp"));
    ASSERT_TRUE(loaded.ok && loaded.profile);
    CMM::cProfile expected;
    ASSERT_TRUE(expected.LoadFromMemory(icc.constData(), unsigned(icc.size())));
    EXPECT_EQ(loaded.profile->ToByteArray(), expected.ToByteArray());
}

TEST(BmpMetaData, ResolutionSizeHintsAndImageInfo)
{
    struct Case {
        std::uint32_t xppm, yppm;
        double x, y;
        int unit;
    };
    for (const Case& c : {Case{2835, 2835, 28.35, 28.35, 3}, Case{3937, 1000, 39.37, 10.0, 3},
                          Case{0, 2835, 72.0, 72.0, 2}, Case{2835, 0, 72.0, 72.0, 2}}) {
        Bmp b;
        b.width = 3;
        b.height = -2;
        b.xppm = c.xppm;
        b.yppm = c.yppm;
        b.pixels = QByteArray(24, '\0');
        for (bool full : {true, false}) {
            FileFormatBMP format;
            QByteArray file = b.File();
            QBuffer device(&file);
            MetaData::ptr_t metaData(new MetaData);
            if (full) {
                Plane plane;
                ProfileRef profile;
                ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metaData, nullptr, nullptr));
                EXPECT_TRUE(metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
            } else {
                ASSERT_TRUE(format.LoadMetaInfo(&device, metaData));
                EXPECT_FALSE(metaData->GetSection("/TMP/FileHints")->HasValue("MissingProfile"));
            }
            const MetaDataSection::ptr& standard = metaData->GetSection("/STD");
            ASSERT_TRUE(standard);
            EXPECT_DOUBLE_EQ(standard->GetValue("XResolution").toDouble(), c.x);
            EXPECT_DOUBLE_EQ(standard->GetValue("YResolution").toDouble(), c.y);
            EXPECT_EQ(standard->GetValue("ResolutionUnit").toInt(), c.unit);
            EXPECT_EQ(standard->GetValue("Width").toUInt(), 3u);
            EXPECT_EQ(standard->GetValue("Height").toUInt(), 2u);
            EXPECT_EQ(metaData->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "BMP");
        }
    }
    // A null metadata reference: false, the error text untouched.
    FileFormatBMP format;
    format.SetErrorText("before");
    QByteArray file = Bmp().File();
    QBuffer device(&file);
    MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&device, none));
    EXPECT_EQ(format.ErrorText(), "before");

    // Bits and channels by bit count; 2 bits leaves them as they were.
    struct Info {
        std::uint16_t bits;
        int bitsPerSample, channels;
    };
    for (const Info& c : {Info{1, 1, 1}, Info{4, 4, 1}, Info{8, 8, 1}, Info{16, 4, 4}, Info{24, 8, 3}, Info{32, 8, 4},
                          Info{2, -7, -9}}) {
        Bmp b;
        b.width = 5;
        b.height = -3;
        b.bits = c.bits;
        if (c.bits <= 8)
            for (int i = 0; i < 1 << c.bits; ++i)
                b.palette += Entries({0x102030});
        QByteArray bytes = b.File();
        QBuffer d(&bytes);
        ImageInfo info;
        info.bitsPerSample = -7;
        info.channels = -9;
        ASSERT_TRUE(format.GetImageInfo(&d, info)) << c.bits;
        EXPECT_EQ(info.width, 5);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.bitsPerSample, c.bitsPerSample) << c.bits;
        EXPECT_EQ(info.channels, c.channels) << c.bits;
        EXPECT_EQ(info.colorModel, ColorSpace_RGB);
        EXPECT_EQ(format.GetThumbnailSizes(&d), std::vector<ISize>{ISize(5, 3)});
    }
}

// ---- our saves ----

struct SaveCase {
    const char* name;
    std::uint32_t mask;
    bool useAlpha, compress, flipped;
    int bits;
    std::uint32_t compression, dataOffset;
};

TEST(BmpSave, HeadersAndRowsReadBackInOtherReaders)
{
    const SaveCase cases[] = {
        {"grey 8", GrayAlpha & ~channelBit(ChannelId_Alpha), false, false, false, 8, 0, 1078},
        {"grey run-length", channelBit(ChannelId_Gray), false, true, false, 8, 1, 1078},
        {"grey with alpha, run-length dropped", GrayAlpha, true, true, false, 32, 0, 1078},
        {"RGB 24", RGB, false, false, false, 24, 0, 54},
        {"RGB 24 flipped", RGB, false, false, true, 24, 0, 54},
        {"RGB 32 with alpha", RGBA, true, false, false, 32, 0, 54},
        {"RGB 32 flipped", RGBA, true, false, true, 32, 0, 54},
        {"RGBA without alpha kept", RGBA, false, false, false, 24, 0, 54},
    };
    Tools t;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 13 pixels: rows with fill bytes at every depth.
        const Plane plane = NoisePlane(c.mask, 13, 7, 5);
        FileFormatBMP format;
        const std::uint32_t present = c.mask & channelBit(ChannelId_Alpha) ? std::uint32_t(FormatCapability_Alpha) : 0u;
        const QByteArray file = Save(format, plane, present, [&](FileSaveOptionsBase& o) {
            auto& bmp = dynamic_cast<FileSaveOptionsBMP&>(o);
            bmp.SetUsedAlpha(c.useAlpha);
            bmp.UpdateBitsPerPixel();
            bmp.compress = c.compress;
            bmp.flipped = c.flipped;
        });
        ASSERT_FALSE(file.isEmpty()) << format.ErrorText().toStdString();
        EXPECT_EQ(Le16(file, 28), c.bits);
        EXPECT_EQ(Le32(file, 30), c.compression);
        EXPECT_EQ(Le32(file, 10), c.dataOffset);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 2), std::uint32_t(file.size()));
        EXPECT_EQ(std::int32_t(Le32(file, 22)), c.flipped ? -7 : 7);
        if (!c.compress || c.bits != 8) {
            const int rowBytes = c.bits == 8 ? 16 : c.bits == 24 ? 40 : 52;
            EXPECT_EQ(file.size(), int(c.dataOffset) + 7 * rowBytes);
        }
        // What we mean: grey thrice, alpha only when kept.
        Bytes expected = Rgba(plane);
        if (c.bits != 32)
            for (std::size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        FileFormatBMP reader;
        const Loaded back = Load(reader, file);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.Pixels(), expected);
        if (!c.compress) {
            EXPECT_EQ(StbRgba(file), expected) << "stb_image";
        }
        t.Write("ours.bmp", file);
        if (Tools::Have("convert")) {
            EXPECT_EQ(t.MagickRgba("ours.bmp"), expected) << "ImageMagick";
        }
        if (Tools::Have("bmptopnm")) {
            ASSERT_TRUE(t.Run("bmptopnm", {t.Path("ours.bmp")}, t.Path("ours.pnm")));
            EXPECT_EQ(ColorOnly(Tools::PnmRgba(t.Read("ours.pnm"))), ColorOnly(expected)) << "bmptopnm";
        }
    }
}

TEST(BmpSave, ResolutionFieldsAndRefusals)
{
    struct Case {
        bool withMetaData;
        double x, y;
        int unit;
        std::uint32_t xppm, yppm;
    };
    const Case cases[] = {
        {true, 72, 72, 2, 2835, 2835},
        {true, 300, 150, 2, 11812, 5906},
        {true, 37.8, 37.8, 3, 3779, 3779},
        {false, 0, 0, 0, 2835, 2835},
    };
    const Plane plane = NoisePlane(RGB, 3, 2, 1);
    for (const Case& c : cases) {
        MetaData::ptr_t metaData;
        if (c.withMetaData) {
            metaData = MetaData::ptr_t(new MetaData);
            const MetaDataSection::ptr& standard = metaData->GetSectionForWrite("/STD");
            standard->SetValue("XResolution", c.x);
            standard->SetValue("YResolution", c.y);
            standard->SetValue("ResolutionUnit", c.unit);
        }
        FileFormatBMP format;
        const QByteArray file = Save(format, plane, 0, {}, metaData);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(Le32(file, 38), c.xppm) << c.x;
        EXPECT_EQ(Le32(file, 42), c.yppm) << c.y;
    }
    // Without metadata the screen resolution of the settings counts, also
    // for a save on another thread (which reads the settings file itself).
    IlvexApplication::instance()->settingsGroup("Units").setValue("ScreenResolution", 96);
    FileFormatBMP format;
    const QByteArray file = Save(format, plane, 0);
    QByteArray fromThread;
    std::thread([&] {
        FileFormatBMP other;
        SaveOptionsRef options(new FileSaveOptionsBMP(&other, ColorSpace_RGB, DataStorage::ChannelType_UInt8, 0, 0,
                                                      QString(), false));
        QBuffer device(&fromThread);
        device.open(QIODevice::WriteOnly);
        options->plane = plane;
        options->device = &device;
        other.Save(options, nullptr);
    }).join();
    IlvexApplication::instance()->settingsGroup("Units").remove("ScreenResolution");
    EXPECT_EQ(Le32(file, 38), 3780u);
    ASSERT_GT(fromThread.size(), 54);
    EXPECT_EQ(Le32(fromThread, 38), 3780u);

    // An empty plane, and a plane of neither grey nor RGB.
    EXPECT_TRUE(Save(format, Plane(), 0).isEmpty());
    EXPECT_EQ(format.ErrorText(), "Image width is zero!");
    const Plane cmyk(channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
                         | channelBit(ChannelId_Black),
                     DataStorage::ChannelType_UInt8, ISize(2, 2));
    EXPECT_TRUE(Save(format, cmyk, 0).isEmpty());
    EXPECT_EQ(format.ErrorText(), "Unsupported color space!");
}

TEST(BmpManager, LoadsByContentAndSavesBySuffix)
{
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    FileFormatBase* bmp = manager.FindFormat("BMP", 1, 100, true);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->GetFormatId(), FormatId_BMP);
    EXPECT_STREQ(bmp->GetFilter(), "Windows Bitmap (*.bmp)");
    EXPECT_EQ(bmp->GetCapabilities(), 7u);
    EXPECT_EQ(bmp->GetSaveColorModel(ColorSpace_CMYK), ColorSpace_RGB);
    EXPECT_EQ(bmp->GetSaveChannels(GrayAlpha), channelBit(ChannelId_Gray));
    EXPECT_EQ(bmp->GetSaveChannels(channelBit(ChannelId_Cyan)), RGBA);
    // A BMP without its suffix still loads: by its first bytes.
    Tools t;
    Bmp b;
    b.width = 2;
    b.pixels = Raw({1, 2, 3, 4, 5, 6, 0, 0});
    t.Write("picture.data", b.File());
    DocumentList documents;
    ASSERT_TRUE(manager.Load(t.Path("picture.data"), documents, nullptr)) << manager.ErrorText().toStdString();
    ASSERT_NE(documents.currentItem(), nullptr);
    EXPECT_EQ(documents.currentItem()->document->size, ISize(2, 1));
}

} // namespace
