// The decoded planes of every reader, pinned: a set of files per reader
// (TIFF in its layouts and codecs, PNG plain and interlaced at every depth,
// JPEG full and scaled, the PSD merged image, RAW development and the
// demosaics), written at test time by libtiff, libpng, libjpeg and the
// RAW fixtures from generated pixels, decoded by our readers; the 64-bit
// FNV-1a hash of each plane's channel mask, channel types, size and raw
// samples is compared with the table below. A faster reader must give the
// same bytes: a changed hash is a changed pixel. The lossless files decode
// to the generated samples whatever the writing library's version; the
// JPEG ones (and TIFF's JPEG strips) are as the installed libjpeg packs
// them, so a new libjpeg may call for a new table, printed as below.
//
// ILVEX_PRINT_PLANE_HASHES=1 prints the table as the code gives it now.

#include "fileformat/ImageToolSupport.h"
#include "fileformat/raw/DemosaicSupport.h"
#include "fileformat/raw/RawFixtures.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/png/FileFormatPNG.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/RawDemosaic.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/layers/MetaData.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <jpeglib.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// The initializer runs before main, so the environment is registered before RUN_ALL_TESTS starts;
// one added later would not be set up. googletest takes ownership of the object and deletes it, so
// nothing here may free it. The variable exists only to make the call happen.
const auto *const environment = ::testing::AddGlobalTestEnvironment(
    new ImageTools::AppEnvironment("DecodedPlanesTest"));

// Sizes that leave remainders in the layouts below: 301 is 4 tiles of 64 plus 45 columns, 203 is 3
// tiles plus 11 rows, 15 strips of 13 plus 8 rows, and a 1-bit row ends with 3 padding bits.
// Changing either number changes nearly the whole table.
constexpr int kW = 301;
constexpr int kH = 203;

// A smooth picture with noise, sample c of pixel (x, y), 16 bits.
std::uint16_t Value(int x, int y, int c) {
  // The noise depends on the coordinates alone, with no generator state, so writers may ask for
  // samples in whatever order or number of passes they need and still describe the same picture.
  // The arithmetic is unsigned, so its wrap-around is defined. At (0, 0, 0) the hash is 0.
  std::uint32_t h = std::uint32_t(x) * 73856093u ^
                    std::uint32_t(y) * 19349663u ^ std::uint32_t(c) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Two gradients with slopes that differ per channel, plus a step of 0 to 27000 that changes
  // every 37 columns and 29 rows. The mask wraps the sum to 16 bits, so the picture also has hard
  // edges. With c up to 3 both slopes stay positive and the int cannot overflow.
  const int smooth =
      (x * (3 + c) * 97 + y * (5 - c) * 131 + ((x / 37 + y / 29) % 4) * 9000) &
      0xFFFF;
  // The noise adds 0 to 1023, about four levels once cut to 8 bits. The sum wraps again: 65000 +
  // 1000 gives 464.
  return std::uint16_t((smooth + int(h & 0x3FF)) & 0xFFFF);
}

// Running hash state. Each byte is XORed in before the multiplication, so the result depends on
// byte order as well as content; two add calls in a row equal one call over the joined bytes.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void add(const void *data, std::size_t n) {
    const auto *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the value as it lies in memory, so sizeof(T) and the machine's byte order are part of
  // the result. Passing the same number in a wider type changes every hash in the table.
  template <typename T> void value(T v) { add(&v, sizeof v); }
};

std::string Hex(std::uint64_t h) {
  char text[20];
  // Always 16 digits, padded with zeros, as in "0884f3b0eab35675"; with the terminator that is 17
  // of the 20 chars. The table is compared as text, so the padding and the lower case matter.
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(h));
  return text;
}

// Mask, the type of each channel, the size and the samples in the plane's
// own types, channel after channel in id order per pixel.
std::string PlaneHash(const DataStorage::PixelPlane &plane) {
  Hasher hasher;
  // Mask and size go in first, so planes whose raw bytes happen to agree but whose layout or shape
  // differ still get different hashes.
  const std::uint32_t mask = plane.channelMask();
  hasher.value(mask);
  hasher.value(plane.width());
  hasher.value(plane.height());
  // The mask has 32 bits, so ids run from 0 to 31. Each channel is hashed as a whole, its type and
  // then its full rectangle of samples, before the next id is taken.
  for (int id = 0; id < 32; ++id)
    if (mask & (1u << id)) {
      hasher.value(int(plane.channelType(ChannelId(id))));
      // A format with a single channel bit makes the copy below fetch this channel alone, in the
      // type the plane stores it in. No conversion to a common type takes place, so a reader that
      // changes its output type is caught too.
      const DataStorage::PixelFormat format = plane.pixelFormat(1u << id);
      // Room for width × height elements of this channel's size. The first factor is widened to
      // size_t so that the whole product is computed in that type.
      std::vector<unsigned char> bytes(std::size_t(plane.width()) *
                                       plane.height() *
                                       std::size_t(DataStorage::elementSizeOf(
                                           plane.channelType(ChannelId(id)))));
      if (!bytes.empty())
        DataStorage::tGetData(plane, plane.rect(), bytes.data(), 0, format);
      hasher.add(bytes.data(), bytes.size());
    }
  return Hex(hasher.h);
}

// ---- the pinned table ----

const std::map<std::string, std::string> &Expected() {
  // Built on the first call and shared by all tests. Many rows agree on purpose: the lossless RGB
  // 8-bit files give 144fec48f571fcb8 whether strips, LZW, Deflate, PackBits or PNG, since they
  // hold the same picture. So one codec's row differing alone points at that codec, and all of
  // them changing together points at the generator or the hashing.
  static const std::map<std::string, std::string> table = {
      {"tiff_rgb8_strips/1", "144fec48f571fcb8"},
      {"tiff_rgb8_strips/3", "0884f3b0eab35675"},
      {"tiff_rgb8_strips/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_strips/preview64", "1f52ee5e1def7886"},
      {"tiff_rgb16_tiles_mm/1", "4c0cc75c8561415b"},
      {"tiff_rgb16_tiles_mm/3", "22df58815c68e7b9"},
      {"tiff_rgb16_tiles_mm/with_preview", "4c0cc75c8561415b"},
      {"tiff_rgb16_tiles_mm/preview64", "f5189b0708b7c3c3"},
      {"tiff_rgb16_strips/1", "4c0cc75c8561415b"},
      {"tiff_rgb16_strips/3", "22df58815c68e7b9"},
      {"tiff_rgb16_strips/with_preview", "4c0cc75c8561415b"},
      {"tiff_rgb16_strips/preview64", "f5189b0708b7c3c3"},
      {"tiff_gray12_strips/1", "a547cd80b33e2d79"},
      {"tiff_gray12_strips/3", "c1492fe5ed008d08"},
      {"tiff_gray12_strips/with_preview", "a547cd80b33e2d79"},
      {"tiff_gray12_strips/preview64", "7e15e4f26bf65893"},
      {"tiff_gray8_strips/1", "3b67e3de3105c910"},
      {"tiff_gray8_strips/3", "85a866517317397e"},
      {"tiff_gray8_strips/with_preview", "3b67e3de3105c910"},
      {"tiff_gray8_strips/preview64", "60ed3974b2b5e593"},
      {"tiff_gray4_strips/1", "451e0774487752c0"},
      {"tiff_gray4_strips/3", "96f5ff1c94532753"},
      {"tiff_gray4_strips/with_preview", "451e0774487752c0"},
      {"tiff_gray4_strips/preview64", "a9ea7dd5f7660db5"},
      {"tiff_float_strips/1", "91f981dc6d807caa"},
      {"tiff_float_strips/3", "8c1be9c7799d569c"},
      {"tiff_float_strips/with_preview", "91f981dc6d807caa"},
      {"tiff_float_strips/preview64", "63123b7fc6412bc6"},
      {"tiff_rgba8_strips/1", "21c884e7396fbc1b"},
      {"tiff_rgba8_strips/3", "cb833cd29b86b403"},
      {"tiff_rgba8_strips/with_preview", "21c884e7396fbc1b"},
      {"tiff_rgba8_strips/preview64", "3ee4fe8d037a39a8"},
      {"tiff_rgb8_lzw/1", "144fec48f571fcb8"},
      {"tiff_rgb8_lzw/3", "0884f3b0eab35675"},
      {"tiff_rgb8_lzw/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_lzw/preview64", "1f52ee5e1def7886"},
      {"tiff_rgb8_lzw_predictor/1", "144fec48f571fcb8"},
      {"tiff_rgb8_lzw_predictor/3", "0884f3b0eab35675"},
      {"tiff_rgb8_lzw_predictor/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_lzw_predictor/preview64", "1f52ee5e1def7886"},
      {"tiff_rgb16_lzw_predictor_mm/1", "4c0cc75c8561415b"},
      {"tiff_rgb16_lzw_predictor_mm/3", "22df58815c68e7b9"},
      {"tiff_rgb16_lzw_predictor_mm/with_preview", "4c0cc75c8561415b"},
      {"tiff_rgb16_lzw_predictor_mm/preview64", "f5189b0708b7c3c3"},
      {"tiff_rgb8_deflate/1", "144fec48f571fcb8"},
      {"tiff_rgb8_deflate/3", "0884f3b0eab35675"},
      {"tiff_rgb8_deflate/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_deflate/preview64", "1f52ee5e1def7886"},
      {"tiff_rgb16_deflate_tiles/1", "4c0cc75c8561415b"},
      {"tiff_rgb16_deflate_tiles/3", "22df58815c68e7b9"},
      {"tiff_rgb16_deflate_tiles/with_preview", "4c0cc75c8561415b"},
      {"tiff_rgb16_deflate_tiles/preview64", "f5189b0708b7c3c3"},
      {"tiff_rgb8_packbits/1", "144fec48f571fcb8"},
      {"tiff_rgb8_packbits/3", "0884f3b0eab35675"},
      {"tiff_rgb8_packbits/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_packbits/preview64", "1f52ee5e1def7886"},
      {"tiff_gray8_packbits_tiles/1", "3b67e3de3105c910"},
      {"tiff_gray8_packbits_tiles/3", "85a866517317397e"},
      {"tiff_gray8_packbits_tiles/with_preview", "3b67e3de3105c910"},
      {"tiff_gray8_packbits_tiles/preview64", "60ed3974b2b5e593"},
      {"tiff_rgb8_jpeg420/1", "8eb5d558d22eb9b3"},
      {"tiff_rgb8_jpeg420/3", "52085ea1bf2cb86c"},
      {"tiff_rgb8_jpeg420/with_preview", "8eb5d558d22eb9b3"},
      {"tiff_rgb8_jpeg420/preview64", "6781b0c124dcc43b"},
      {"tiff_bilevel_g4/1", "ff389d1d1c77024f"},
      {"tiff_bilevel_g4/3", "c0aeb52406dece17"},
      {"tiff_bilevel_g4/with_preview", "ff389d1d1c77024f"},
      {"tiff_bilevel_g4/preview64", "df929dd484ad854d"},
      {"tiff_bilevel_g3/1", "ff389d1d1c77024f"},
      {"tiff_bilevel_g3/3", "c0aeb52406dece17"},
      {"tiff_bilevel_g3/with_preview", "ff389d1d1c77024f"},
      {"tiff_bilevel_g3/preview64", "df929dd484ad854d"},
      {"tiff_rgb8_planar_lzw/1", "144fec48f571fcb8"},
      {"tiff_rgb8_planar_lzw/3", "0884f3b0eab35675"},
      {"tiff_rgb8_planar_lzw/with_preview", "144fec48f571fcb8"},
      {"tiff_rgb8_planar_lzw/preview64", "1f52ee5e1def7886"},
      {"tiff_rgb16_planar_tiles/1", "4c0cc75c8561415b"},
      {"tiff_rgb16_planar_tiles/3", "22df58815c68e7b9"},
      {"tiff_rgb16_planar_tiles/with_preview", "4c0cc75c8561415b"},
      {"tiff_rgb16_planar_tiles/preview64", "f5189b0708b7c3c3"},
      {"png_rgba8", "21c884e7396fbc1b"},
      {"png_rgba8_adam7", "21c884e7396fbc1b"},
      {"png_rgb16", "4c0cc75c8561415b"},
      {"png_rgb16_adam7", "4c0cc75c8561415b"},
      {"png_rgb8", "144fec48f571fcb8"},
      {"png_graya16", "72fcc100f4f5d688"},
      {"png_palette8", "949173d465dae96e"},
      {"png_palette4_adam7", "2793c743366e3656"},
      {"png_gray1", "20bf53262257433a"},
      {"png_gray2", "47c31fd7a927f0d6"},
      {"png_gray4", "451e0774487752c0"},
      {"png_gray4_adam7", "451e0774487752c0"},
      {"png_gray8", "3b67e3de3105c910"},
      {"jpeg_rgb420/1", "041397c289b75737"},
      {"jpeg_rgb420/1/alpha", "c8b019a98c3536fe"},
      {"jpeg_rgb420/2", "2551d8608bd9bf63"},
      {"jpeg_rgb420/8", "a407524243440451"},
      {"jpeg_rgb444/1", "f2753cdda13c6cbd"},
      {"jpeg_rgb444/1/alpha", "6f5e0950b05224bc"},
      {"jpeg_rgb444/2", "2aebf50d8a2c870d"},
      {"jpeg_rgb444/8", "7fd2ba7f23c0564a"},
      {"jpeg_rgb422_progressive/1", "a99c32aba88592db"},
      {"jpeg_rgb422_progressive/1/alpha", "d32501ac76170732"},
      {"jpeg_rgb422_progressive/2", "5fc8db16b47d49f8"},
      {"jpeg_rgb422_progressive/8", "4d915c9fa46978b3"},
      {"jpeg_gray/1", "87bb6774c3b7aa27"},
      {"jpeg_gray/1/alpha", "b8b537380c3f18ae"},
      {"jpeg_gray/2", "e20f865d61a07257"},
      {"jpeg_gray/8", "38cf754a9783e7ca"},
      {"psd_rgb16_rle", "0c0c4284751cb812"},
      {"psd_rgb8_rle", "ddccd5737b053760"},
      {"psd_rgba8_rle", "ddccd5737b053760"},
      {"psd_rgb16_raw", "0c0c4284751cb812"},
      {"raw_rggb_12", "54a8aa9fde06a764"},
      {"raw_bggr_14", "96db6ee57b574946"},
      {"raw_gbrg_16", "b22b68f1e1181b03"},
      {"raw_rggb_area", "7511ca5608baf12c"},
      {"raw_xtrans", "2e47cfe6d38ef78b"},
      {"raw_linear_rgb", "2e8f1bf82f822332"},
      {"demosaic_RGGB", "718b002aee4bb016"},
      {"demosaic_GBRG", "ff77ac5f6e7464e1"},
      {"demosaic_X-Trans", "0dc9e2f2a6bafd69"},
      {"demosaic_SuperCCD", "31431991f9f4d426"},
      {"demosaic_CMYG", "9fba87c1930bf96a"},
  };
  return table;
}

// Each test owns one Collect for its whole loop. It compares every plane with the table and keeps
// the hashes, so that a single run can print all the rows the test covers.
class Collect {
public:
  void check(const std::string &name, const std::string &hash) {
    // Recorded before the lookup, so a name that is new or fails still turns up in the printed
    // table. Both failures below are non-fatal, and the caller's loop goes on to the remaining
    // cases.
    got_.emplace_back(name, hash);
    const auto it = Expected().find(name);
    if (it == Expected().end())
      ADD_FAILURE() << "no pinned hash for " << name << " (" << hash << ")";
    else
      EXPECT_EQ(hash, it->second) << name << ": the decoded plane changed";
  }
  ~Collect() {
    // An unset variable or one that is not a number reads as 0 and prints nothing. As this is the
    // destructor, it also runs when an ASSERT leaves the test early; the rows gathered up to then
    // are printed, and the later ones are absent.
    if (qEnvironmentVariableIntValue("ILVEX_PRINT_PLANE_HASHES"))
      for (const auto &[name, hash] : got_)
        std::printf("    {\"%s\", \"%s\"},\n", name.c_str(), hash.c_str());
  }

private:
  // A vector rather than a map, so the rows print in the order the test checked them, ready to
  // paste into the table.
  std::vector<std::pair<std::string, std::string>> got_;
};

QByteArray ReadFile(const QString &path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, the same result as a failed write, which
  // the test rejects with its isEmpty check.
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

// ---- TIFF ----

struct TiffCase {
  const char *name;
  // Integer cases need 1 to 16 bits, because TiffCode shifts by 16 - bits. The value 32 goes only
  // with isFloat.
  int bits;
  int samples;
  bool isFloat;
  std::uint16_t compression;
  // The TIFF tag's own value: 1 for none, 2 for horizontal differencing. Values other than 1 need
  // a codec that knows the tag, here LZW or Deflate.
  std::uint16_t predictor;
  bool tiled;
  bool planar;
  // Byte order of the file only. The rows are packed in the machine's order and libtiff swaps them
  // when the two differ.
  bool bigEndian;
  // PHOTOMETRIC_YCBCR does more than set the tag: in WriteTiff it also selects the JPEG settings
  // and the strip height of 16.
  std::uint16_t photometric;
};

// The sample (x, y, c) at the case's depth, as an unsigned code.
std::uint32_t TiffCode(const TiffCase &t, int x, int y, int c) {
  const std::uint32_t v = Value(x, y, c);
  // Bilevel files use a pattern of 7 by 5 blocks instead of the noisy picture, flipped wherever x
  // * y divides by 11, which includes all of row 0 and column 0. So (1, 1) gives 1, while (0, 0)
  // is in the same block but flipped to 0. The conditional binds more loosely than the XOR, so it
  // applies to the whole expression.
  if (t.bits == 1)
    return ((x / 7 + y / 5) % 3 == 0) ^ ((x * y) % 11 == 0) ? 1 : 0;
  // Keeps the top bits, so every depth shows the same picture: 0xABCD becomes 0xABC at 12 bits and
  // 0xA at 4.
  return v >> (16 - t.bits);
}

// One row (or one tile row) of samples c0..c0+n-1, packed MSB first.
void PackRow(const TiffCase &t, int y, int x0, int width, int c0, int n,
             std::vector<unsigned char> &out) {
  const std::size_t bitsPerRow = std::size_t(width) * n * t.bits;
  // Rounded up to whole bytes: 301 samples of 12 bits are 3612 bits, hence 452 bytes with the last
  // 4 bits zero. The clearing matters because the caller reuses the vector and the bit path below
  // only sets bits.
  out.assign((bitsPerRow + 7) / 8, 0);
  std::size_t bit = 0;
  for (int x = x0; x < x0 + width; ++x)
    for (int c = c0; c < c0 + n; ++c) {
      // Tiles reach past the picture, and those samples are written as zero. The tile at x = 256
      // covers columns 256 to 319, so its last 19 columns are padding.
      const bool inside = x < kW && y < kH;
      if (t.isFloat) {
        const float f = inside ? float(Value(x, y, c)) / 65535.0f : 0.0f;
        std::memcpy(out.data() + bit / 8, &f, 4);
      } else if (t.bits == 16) {
        // 16-bit samples and floats are copied in the machine's byte order, which is what libtiff
        // expects to be given. Here bit is a multiple of the sample size, so bit / 8 is exact.
        const std::uint16_t v =
            inside ? std::uint16_t(TiffCode(t, x, y, c)) : 0;
        std::memcpy(out.data() + bit / 8, &v, 2);
      } else {
        const std::uint32_t v = inside ? TiffCode(t, x, y, c) : 0;
        // Highest bit first, across byte borders: at 12 bits the first sample fills byte 0 and the
        // upper half of byte 1, and the second starts at bit 12.
        for (int b = t.bits - 1; b >= 0; --b, ++bit)
          if (v >> b & 1)
            out[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
        // The inner loop has already moved bit forward, so the common step below must be skipped
        // or each sample would count twice.
        continue;
      }
      bit += std::size_t(t.bits);
    }
}

QByteArray WriteTiff(const TiffCase &t, const QString &path) {
  // In libtiff's mode string the second letter is the byte order, b for big-endian and l for
  // little-endian; here b does not mean binary.
  TIFF *tif = TIFFOpen(path.toStdString().c_str(), t.bigEndian ? "wb" : "wl");
  if (!tif)
    return {};
  // TIFFSetField is variadic, so the compiler does not convert arguments to the tag's type; the
  // casts do that. The layout tags must all be set before the first strip or tile is written.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(kW));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(kH));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(t.bits));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(t.samples));
  TIFFSetField(
      tif, TIFFTAG_PLANARCONFIG,
      std::uint16_t(t.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
  TIFFSetField(
      tif, TIFFTAG_SAMPLEFORMAT,
      std::uint16_t(t.isFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
  // Must come before the JPEG and predictor tags below: those belong to the codec, and libtiff
  // knows them only once the codec is chosen.
  TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
  if (t.photometric == PHOTOMETRIC_YCBCR) {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_YCBCR));
    // Chroma halved in both directions, that is 4:2:0.
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, std::uint16_t(2),
                 std::uint16_t(2));
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    // Lets the rows be handed over as plain RGB; libtiff then converts them to YCbCr and
    // subsamples them itself. Without it the rows would have to be packed as subsampled YCbCr
    // already.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  } else {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
  }
  // RGB accounts for three samples, so the fourth has to be declared as an extra one, here alpha
  // that is not multiplied into the colours.
  if (t.samples == 4) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
  }
  // Set only when needed, since codecs such as PackBits or none do not know this tag.
  if (t.predictor != 1)
    TIFFSetField(tif, TIFFTAG_PREDICTOR, t.predictor);
  // Separate planes mean one full pass over the picture per channel with one sample per pixel;
  // otherwise it is a single pass with all samples side by side. Three-channel cases thus run 3 ×
  // 1 or 1 × 3.
  const int planes = t.planar ? t.samples : 1;
  const int perChunk = t.planar ? 1 : t.samples;
  std::vector<unsigned char> row;
  if (t.tiled) {
    constexpr int T = 64;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, std::uint32_t(T));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, std::uint32_t(T));
    std::vector<unsigned char> tile;
    for (int p = 0; p < planes; ++p)
      for (int ty = 0; ty < kH; ty += T)
        for (int tx = 0; tx < kW; tx += T) {
          tile.clear();
          for (int j = 0; j < T; ++j) {
            // ty + j runs beyond the last row in the bottom tiles, and PackRow then returns a row
            // of zeros. Each tile is therefore a full 64 by 64, the size TIFFWriteTile reads
            // whatever the picture's edge.
            PackRow(t, ty + j, tx, T, t.planar ? p : 0, perChunk, row);
            tile.insert(tile.end(), row.begin(), row.end());
          }
          TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty),
                        0, std::uint16_t(p));
        }
  } else {
    // With 13 rows per strip the last strip is short, 8 rows. JPEG strips with chroma halved
    // vertically need a multiple of 16 rows, hence the other value.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 std::uint32_t(t.photometric == PHOTOMETRIC_YCBCR ? 16 : 13));
    for (int p = 0; p < planes; ++p)
      for (int y = 0; y < kH; ++y) {
        // Rows go out top to bottom within one plane before the next plane starts, as compressed
        // strips can only be written in sequence.
        PackRow(t, y, 0, kW, t.planar ? p : 0, perChunk, row);
        TIFFWriteScanline(tif, row.data(), std::uint32_t(y), std::uint16_t(p));
      }
  }
  // Closing writes the last strip and the directory, so the file can be read back only after this.
  TIFFClose(tif);
  return ReadFile(path);
}

// Every file is written once and decoded three times, giving four hashes: full size, reduced by 3,
// and the plane and preview from one combined read. Each decode gets its own buffer and reader, so
// no state carries over from the one before.
TEST(DecodedPlanes, TiffDirectReadsAndPreviews) {
  const TiffCase cases[] = {
      {"tiff_rgb8_strips", 8, 3, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_rgb16_tiles_mm", 16, 3, false, COMPRESSION_NONE, 1, true, false,
       true, PHOTOMETRIC_RGB},
      {"tiff_rgb16_strips", 16, 3, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_gray12_strips", 12, 1, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_MINISBLACK},
      {"tiff_gray8_strips", 8, 1, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_MINISBLACK},
      {"tiff_gray4_strips", 4, 1, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_MINISBLACK},
      {"tiff_float_strips", 32, 3, true, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_rgba8_strips", 8, 4, false, COMPRESSION_NONE, 1, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_rgb8_lzw", 8, 3, false, COMPRESSION_LZW, 1, false, false, false,
       PHOTOMETRIC_RGB},
      {"tiff_rgb8_lzw_predictor", 8, 3, false, COMPRESSION_LZW, 2, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_rgb16_lzw_predictor_mm", 16, 3, false, COMPRESSION_LZW, 2, false,
       false, true, PHOTOMETRIC_RGB},
      {"tiff_rgb8_deflate", 8, 3, false, COMPRESSION_ADOBE_DEFLATE, 1, false,
       false, false, PHOTOMETRIC_RGB},
      {"tiff_rgb16_deflate_tiles", 16, 3, false, COMPRESSION_ADOBE_DEFLATE, 2,
       true, false, false, PHOTOMETRIC_RGB},
      {"tiff_rgb8_packbits", 8, 3, false, COMPRESSION_PACKBITS, 1, false, false,
       false, PHOTOMETRIC_RGB},
      {"tiff_gray8_packbits_tiles", 8, 1, false, COMPRESSION_PACKBITS, 1, true,
       false, false, PHOTOMETRIC_MINISBLACK},
      {"tiff_rgb8_jpeg420", 8, 3, false, COMPRESSION_JPEG, 1, false, false,
       false, PHOTOMETRIC_YCBCR},
      {"tiff_bilevel_g4", 1, 1, false, COMPRESSION_CCITTFAX4, 1, false, false,
       false, PHOTOMETRIC_MINISWHITE},
      {"tiff_bilevel_g3", 1, 1, false, COMPRESSION_CCITTFAX3, 1, false, false,
       false, PHOTOMETRIC_MINISWHITE},
      {"tiff_rgb8_planar_lzw", 8, 3, false, COMPRESSION_LZW, 1, false, true,
       false, PHOTOMETRIC_RGB},
      {"tiff_rgb16_planar_tiles", 16, 3, false, COMPRESSION_NONE, 1, true, true,
       false, PHOTOMETRIC_RGB},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Collect collect;
  for (const TiffCase &t : cases) {
    SCOPED_TRACE(t.name);
    QByteArray file =
        WriteTiff(t, dir.filePath(QString::fromLatin1(t.name) + ".tif"));
    ASSERT_FALSE(file.isEmpty());
    // Neither 301 nor 203 divides by 3, so the reduced read also has to deal with partial blocks
    // at the right and bottom edges.
    for (std::uint32_t reduction : {1u, 3u}) {
      // QBuffer works on the array it is pointed at and does not copy it, so file has to outlive
      // every buffer and reader made from it.
      QBuffer buffer(&file);
      ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
      TiffFileStruct tiff(&buffer);
      ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
      DataStorage::PixelPlane plane;
      tiff.ReadScaled(plane, reduction, nullptr);
      collect.check(std::string(t.name) + "/" + std::to_string(reduction),
                    PlaneHash(plane));
    }
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TiffFileStruct tiff(&buffer);
    ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
    DataStorage::PixelPlane plane, preview;
    // The full plane read here is pinned to the same hash as the plain read at reduction 1, so
    // making a preview along the way must not alter a single sample.
    tiff.ReadWithPreview(plane, preview, 64, nullptr);
    collect.check(std::string(t.name) + "/with_preview", PlaneHash(plane));
    collect.check(std::string(t.name) + "/preview64", PlaneHash(preview));
  }
}

// ---- PNG ----

struct PngCase {
  const char *name;
  int colorType;
  // Depths below 8 are used only with one channel, gray or palette. They divide 8 evenly, so a
  // sample never straddles two bytes, which the packing in WritePng relies on.
  int bits;
  bool interlaced;
};

QByteArray WritePng(const PngCase &p) {
  QByteArray out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // The lambda captures nothing so that it can become a C function pointer; the output array
  // reaches it through libpng's io pointer instead. There is no flush function, as memory needs
  // none.
  png_set_write_fn(
      png, &out,
      [](png_structp s, png_bytep data, png_size_t n) {
        static_cast<QByteArray *>(png_get_io_ptr(s))
            ->append(reinterpret_cast<const char *>(data), int(n));
      },
      nullptr);
  png_set_IHDR(png, info, kW, kH, p.bits, p.colorType,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (p.colorType == PNG_COLOR_TYPE_PALETTE) {
    // One entry for every code the depth allows, 16 or 256, so every index taken from Value has a
    // colour. The casts wrap to a byte: entry 7 is (259 → 3, 178, 38).
    for (int i = 0; i < (1 << p.bits); ++i)
      palette.push_back(
          {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)});
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
  }
  // Allows the encoder every row filter. The choice changes the file's bytes and the work the
  // reader has to undo, not the decoded samples.
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_write_info(png, info);
  const int channels = p.colorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                       : p.colorType == PNG_COLOR_TYPE_RGB        ? 3
                       : p.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
  // png_write_image wants all row pointers at once, because Adam7 goes over the picture in seven
  // passes. rows owns the bytes and is sized up front, so the pointers stay valid until the write
  // is done.
  std::vector<std::vector<png_byte>> rows(kH);
  std::vector<png_bytep> pointers(kH);
  for (int y = 0; y < kH; ++y) {
    std::vector<png_byte> &row = rows[y];
    row.assign((std::size_t(kW) * channels * p.bits + 7) / 8, 0);
    std::size_t bit = 0;
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < channels; ++c) {
        const std::uint32_t v = Value(x, y, c) >> (16 - p.bits);
        if (p.bits == 16) {
          // PNG stores 16-bit samples high byte first; splitting them by hand gives that on any
          // machine.
          row[bit / 8] = png_byte(v >> 8);
          row[bit / 8 + 1] = png_byte(v);
          bit += 16;
        } else if (p.bits == 8) {
          row[bit / 8] = png_byte(v);
          bit += 8;
        } else {
          // Leftmost pixel in the highest bits: at 4 bits the second pixel has bit % 8 = 4 and
          // shifts by 0 into the low half; at 2 bits the third shifts by 2.
          row[bit / 8] |= png_byte(v << (8 - p.bits - bit % 8));
          bit += std::size_t(p.bits);
        }
      }
    pointers[y] = row.data();
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(DecodedPlanes, PngDecodes) {
  const PngCase cases[] = {
      {"png_rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"png_rgba8_adam7", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"png_rgb16", PNG_COLOR_TYPE_RGB, 16, false},
      {"png_rgb16_adam7", PNG_COLOR_TYPE_RGB, 16, true},
      {"png_rgb8", PNG_COLOR_TYPE_RGB, 8, false},
      {"png_graya16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
      {"png_palette8", PNG_COLOR_TYPE_PALETTE, 8, false},
      {"png_palette4_adam7", PNG_COLOR_TYPE_PALETTE, 4, true},
      {"png_gray1", PNG_COLOR_TYPE_GRAY, 1, false},
      {"png_gray2", PNG_COLOR_TYPE_GRAY, 2, false},
      {"png_gray4", PNG_COLOR_TYPE_GRAY, 4, false},
      {"png_gray4_adam7", PNG_COLOR_TYPE_GRAY, 4, true},
      {"png_gray8", PNG_COLOR_TYPE_GRAY, 8, false},
  };
  Collect collect;
  for (const PngCase &p : cases) {
    SCOPED_TRACE(p.name);
    QByteArray file = WritePng(p);
    ASSERT_FALSE(file.isEmpty());
    QBuffer buffer(&file);
    FileFormatPNG format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData;
    ASSERT_TRUE(
        format.LoadPlane(&buffer, plane, profile, metaData, nullptr, nullptr));
    // The interlaced files are pinned to the same hashes as the plain ones, since the pass order
    // must leave no trace in the plane.
    collect.check(p.name, PlaneHash(plane));
  }
}

// ---- JPEG ----

QByteArray WriteJpeg(int components, int hSampling, int vSampling,
                     bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char *mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows this buffer itself. mem and size are final only after
  // jpeg_finish_compress, and the caller has to free the memory.
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = kW;
  cinfo.image_height = kH;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // Needs in_color_space set beforehand, as it derives the file's colour space from it. It also
  // resets the sampling factors and quality, so both are set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (components == 3) {
    // Only the first component, luma, is changed; the chroma components keep the default 1 × 1. So
    // 2, 2 gives 4:2:0, 2, 1 gives 4:2:2 and 1, 1 gives 4:4:4.
    cinfo.comp_info[0].h_samp_factor = hSampling;
    cinfo.comp_info[0].v_samp_factor = vSampling;
  }
  if (progressive)
    jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(kW) * components);
  // jpeg_write_scanlines advances next_scanline, which is all that ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < components; ++c)
        row[std::size_t(x) * components + c] = JSAMPLE(Value(x, y, c) >> 8);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&cinfo, &pointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor does not release the output buffer, so it is copied first and then
  // freed with the allocator libjpeg took it from.
  QByteArray out(reinterpret_cast<const char *>(mem), int(size));
  std::free(mem);
  return out;
}

TEST(DecodedPlanes, JpegDecodesFullAndScaled) {
  struct Case {
    const char *name;
    int components, h, v;
    bool progressive;
  };
  const Case cases[] = {{"jpeg_rgb420", 3, 2, 2, false},
                        {"jpeg_rgb444", 3, 1, 1, false},
                        {"jpeg_rgb422_progressive", 3, 2, 1, true},
                        {"jpeg_gray", 1, 1, 1, false}};
  Collect collect;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray file = WriteJpeg(c.components, c.h, c.v, c.progressive);
    for (unsigned scale : {1u, 2u, 8u})
      for (bool alpha : {false, true}) {
        // The alpha variant is decoded at full size only, which leaves four hashes per file: /1,
        // /1/alpha, /2 and /8.
        if (alpha && scale != 1)
          continue;
        QBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        JpegFileStruct jpeg(&buffer);
        // The header has to be read before ReadImage can be called on the same object.
        jpeg.ReadHeader(true, false);
        DataStorage::PixelPlane plane;
        jpeg.ReadImage(plane, scale, alpha, 1, nullptr);
        collect.check(std::string(c.name) + "/" + std::to_string(scale) +
                          (alpha ? "/alpha" : ""),
                      PlaneHash(plane));
      }
  }
}

// ---- PSD ----

void Put16(QByteArray &out, int v) {
  // PSD numbers are big-endian: 0x0102 is written as 01 02 on any machine.
  out.append(char(v >> 8 & 0xFF));
  out.append(char(v & 0xFF));
}

void Put32(QByteArray &out, std::uint32_t v) {
  Put16(out, int(v >> 16));
  Put16(out, int(v & 0xFFFF));
}

// PackBits with runs of 3 and more, literals up to 128.
QByteArray PackBits(const QByteArray &in) {
  QByteArray out;
  int i = 0;
  const int n = in.size();
  // Each turn writes one run or one literal block. AA AA AA BB CC becomes FE AA 01 BB CC; empty
  // input gives empty output.
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && in[i + run] == in[i])
      ++run;
    if (run >= 3) {
      // The header is 1 - run, so 3 gives -2 and the longest run, 128, gives -127. The value -128,
      // which PackBits reserves as a no-op, is never written.
      out.append(char(1 - run));
      out.append(in[i]);
      i += run;
      continue;
    }
    int lit = 0;
    while (i + lit < n && lit < 128) {
      // A literal block ends where three equal bytes begin, leaving them to the run branch. This
      // cannot happen at lit = 0, because a run of 3 was ruled out just above; so lit is at least
      // 1 and the outer loop always moves on.
      if (i + lit + 2 < n && in[i + lit] == in[i + lit + 1] &&
          in[i + lit] == in[i + lit + 2])
        break;
      ++lit;
    }
    // The header is the length less one, 0 to 127, which is why blocks stop at 128 bytes.
    out.append(char(lit - 1));
    out.append(in.mid(i, lit));
    i += lit;
  }
  return out;
}

// A flat RGB (and alpha) PSD of the given depth: the merged image only,
// RLE or raw.
QByteArray WritePsd(int depth, int channels, bool rle) {
  // The fixed header: signature, version, six reserved zero bytes, channel count, then height
  // before width, depth, and the colour mode, where 3 is RGB.
  QByteArray out("8BPS");
  Put16(out, 1);
  out.append(QByteArray(6, '\0'));
  Put16(out, channels);
  Put32(out, kH);
  Put32(out, kW);
  Put16(out, depth);
  Put16(out, 3);
  // Three zero lengths: no colour mode data, no image resources and no layer section. The merged
  // image follows at once, led by its compression code.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put16(out, rle ? 1 : 0);
  std::vector<QByteArray> rows;
  for (int c = 0; c < channels; ++c)
    for (int y = 0; y < kH; ++y) {
      QByteArray row;
      for (int x = 0; x < kW; ++x) {
        // Flat stretches so that the runs are exercised.
        const int xs = (x / 9 + y / 7) % 5 == 0 ? x / 9 * 9 : x;
        // In a flat stretch x is pulled back to a multiple of 9: on row 0, columns 45 to 53 all
        // take the sample at 45. At 8 bits that makes runs of equal bytes; at 16 bits it repeats a
        // pair of bytes, which is a run only if both are equal. The picture therefore differs from
        // the TIFF and PNG one, and so do its hashes.
        const std::uint16_t v = Value(xs, y, c);
        if (depth == 16)
          Put16(row, v);
        else
          row.append(char(v >> 8));
      }
      // Every row is packed on its own, so no run crosses into the next row and each has a byte
      // count of its own.
      rows.push_back(rle ? PackBits(row) : row);
    }
  // The counts of all rows of all channels come first, 3 × 203 × 2 = 1218 bytes for RGB, and only
  // then the packed data. That is why the rows are collected before being written.
  if (rle)
    for (const QByteArray &r : rows)
      Put16(out, int(r.size()));
  for (const QByteArray &r : rows)
    out.append(r);
  return out;
}

// Two pairs of rows in the table agree: 16-bit RLE and raw, which differ only in packing, and
// 8-bit RGB with and without the fourth channel, whose samples are thus pinned as not showing in
// the plane.
TEST(DecodedPlanes, PsdMergedImages) {
  struct Case {
    const char *name;
    int depth, channels;
    bool rle;
  };
  const Case cases[] = {{"psd_rgb16_rle", 16, 3, true},
                        {"psd_rgb8_rle", 8, 3, true},
                        {"psd_rgba8_rle", 8, 4, true},
                        {"psd_rgb16_raw", 16, 3, false}};
  Collect collect;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray file = WritePsd(c.depth, c.channels, c.rle);
    QBuffer buffer(&file);
    FileFormatPSD format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData;
    ASSERT_TRUE(
        format.LoadPlane(&buffer, plane, profile, metaData, nullptr, nullptr));
    collect.check(c.name, PlaneHash(plane));
  }
}

// ---- RAW ----

TEST(DecodedPlanes, RawDevelopmentOfTheFixtures) {
  Collect collect;
  for (const char *name :
       {"rggb_12", "bggr_14", "gbrg_16", "rggb_area", "xtrans", "linear_rgb"}) {
    SCOPED_TRACE(name);
    const auto it = RawTest::FixtureFiles().find(name);
    // Fatal, so that a fixture name missing from the map stops the test before the iterator is
    // dereferenced.
    ASSERT_NE(it, RawTest::FixtureFiles().end());
    // A copy of the array object, since QBuffer needs one it may modify and the fixture is shared.
    QByteArray bytes = it->second;
    QBuffer device(&bytes);
    FileFormatLibRaw format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    // Unlike the PNG and PSD tests, this one passes a real MetaData object and a thumbnail to
    // fill, so the decode runs with both requested; only the plane is hashed.
    MetaData::ptr_t metaData(new MetaData());
    QImage thumbnail;
    ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metaData, &thumbnail,
                                 nullptr));
    collect.check(std::string("raw_") + name, PlaneHash(plane));
  }
}

TEST(DecodedPlanes, Demosaics) {
  using namespace DemosaicTest;
  // One less than the usual size each way, 300 by 202, so both sides are even and the 2 by 2 Bayer
  // cells are whole. Samples are floats from 0 to 1.
  const Image truth = Generated(kW - 1, kH - 1, 3, [](int x, int y, int c) {
    return float(Value(x, y, c)) / 65535.0f;
  });
  Collect collect;
  const Mosaic mosaics[] = {BayerMosaic("RGGB"), BayerMosaic("GBRG"),
                            XTransMosaic(), SuperCcdMosaic()};
  for (const Mosaic &m : mosaics) {
    SCOPED_TRACE(m.name);
    // A fresh plane for each mosaic, because the demosaic functions work in place: the plane
    // sampled here is the one hashed after them.
    DataStorage::PixelPlane plane = MosaicPlane(truth, m);
    switch (m.kind) {
    case Kind::Bayer:
      RawDeMosaicBayer(plane, m.pattern, nullptr);
      break;
    case Kind::XTrans:
      RawDeMosaicXTrans(plane, m.pattern, nullptr);
      break;
    case Kind::SuperCcd:
      RawDeMosaicSuperCCD(plane, m.pattern, nullptr);
      break;
    // No mosaic in the list above has this kind; it needs a converted source picture and is
    // handled in the block after the loop. Adding one to the list would hash its plane without any
    // demosaicing.
    case Kind::Gcmy:
      break;
    }
    collect.check("demosaic_" + m.name, PlaneHash(plane));
  }
  {
    const Mosaic m = GcmyMosaic();
    // The picture goes through ToGcmy before it is sampled, since this mosaic's filters are not
    // red, green and blue.
    DataStorage::PixelPlane plane = MosaicPlane(ToGcmy(truth), m);
    RawDeMosaicGMCY(plane, m.pattern, nullptr);
    collect.check("demosaic_" + m.name, PlaneHash(plane));
  }
}

} // namespace
