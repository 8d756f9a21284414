// The codec installed for each Compression and PhotometricInterpretation,
// and the dispatcher's acceptance of YCbCr per compression, depth and
// sample count.

#include "TiffCodecTestSupport.h"

#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

using namespace TiffCodecTest;

namespace {

// The installed codec's class name, or the error SetupCodec threw.
QString Choice(std::uint32_t compression, std::uint32_t photometric)
{
    // A new Memory for each call, so no codec from an earlier row can be mistaken for this one's.
    Memory m;
    m.tiff->compression = compression;
    m.tiff->photometric = photometric;
    try {
        m.tiff->SetupCodec();
    } catch (const FileFormatError& e) {
        // The message takes the place of the class name, so a refused pair shows up as a mismatch
        // in its own row and the remaining rows still run.
        return e.Message();
    }
    return m.tiff->CodecName();
}

} // namespace

TEST(TiffCodecChoice, EachCompressionGetsItsCodec)
{
    struct Row {
        std::uint32_t compression, photometric;
        const char* expected;
    };
    // Photometric 6 changes the class under compressions 1 and 5 but not under 8 and 32773.
    // Likewise 34676 depends on the photometric, while 34677 gives one class for both values
    // listed.
    const Row rows[] = {
        {1, 1, "TiffCodec"},
        {1, 2, "TiffCodec"},
        {1, 6, "TiffYCbCrCodec"},
        {5, 2, "TiffLZWCodec"},
        {5, 6, "TiffLZWYCbCrCodec"},
        {8, 2, "TiffZipCodec"},
        {32946, 2, "TiffZipCodec"},
        {8, 6, "TiffZipCodec"},
        {32773, 1, "TiffPackBitsCodec"},
        {32773, 6, "TiffPackBitsCodec"},
        {6, 6, "TiffJpegCodec"},
        {7, 2, "TiffJpegCodec"},
        {7, 6, "TiffJpegCodec"},
        // Fax, ThunderScan and LogLuv: LogL by PhotometricInterpretation.
        {2, 0, "TiffCCITTRLECodec"},
        {3, 0, "TiffCCITT_T4Codec"},
        {4, 1, "TiffCCITT_T6Codec"},
        {32771, 0, "TiffCCITTRLEWCodec"},
        {32809, 1, "TiffThunderScanCodec"},
        {34676, 32844, "TiffSGILogCodec"},
        {34676, 32845, "TiffSGILog32Codec"},
        {34676, 2, "TiffSGILog32Codec"},
        {34677, 32845, "TiffSGILog24Codec"},
        {34677, 32844, "TiffSGILog24Codec"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Choice(r.compression, r.photometric), QString::fromLatin1(r.expected))
            << r.compression << " " << r.photometric;
}

TEST(TiffCodecChoice, ANewDirectoryGetsANewCodec)
{
    Memory m;
    m.tiff->compression = 5;
    m.tiff->SetupCodec();
    // Holding the pointer keeps the first codec alive through the second SetupCodec. Otherwise the
    // new codec could be given the freed address and the comparison would mean nothing.
    const auto first = m.tiff->GetCodec();
    m.tiff->compression = 32773;
    m.tiff->SetupCodec();
    EXPECT_NE(m.tiff->GetCodec(), first);
    EXPECT_EQ(m.tiff->CodecName(), QStringLiteral("TiffPackBitsCodec"));
}

TEST(TiffCodecChoice, YCbCrIsTakenUnderNoCompressionAndLzwOnlyFor8BitsOfOneOrThreeSamples)
{
    struct Row {
        std::uint32_t compression, bits, samples;
        int colorSpace;
    };
    // An expected colour space of 0 marks a refused combination. The accepted rows give 1 for one
    // sample and 2 for three, and under JPEG 12 bits are accepted too.
    const Row rows[] = {
        {1, 8, 3, 2},  {5, 8, 3, 2},  {1, 8, 1, 1}, {5, 8, 1, 1},  {1, 12, 3, 0}, {5, 12, 3, 0},
        {1, 8, 4, 0},  {5, 8, 2, 0},  {8, 8, 3, 0}, {32773, 8, 3, 0}, {7, 12, 3, 2}, {6, 8, 3, 2},
    };
    for (const Row& r : rows) {
        Memory m;
        m.tiff->compression = r.compression;
        m.tiff->photometric = 6;
        m.tiff->bitsPerSample = r.bits;
        m.tiff->samplesPerPixel = r.samples;
        EXPECT_EQ(m.tiff->ColorSpaceId(), r.colorSpace) << r.compression << " " << r.bits << " " << r.samples;
        // A refused combination must also fail when the picture is loaded, with the exact message.
        // ADD_FAILURE does not throw, so a load that succeeds is reported and the loop goes on.
        if (r.colorSpace == 0 && (r.compression == 1 || r.compression == 5 || r.compression == 8 || r.compression == 32773)) {
            DataStorage::PixelPlane plane;
            try {
                m.tiff->ReadScaled(plane, 1, nullptr);
                ADD_FAILURE() << "loaded";
            } catch (const FileFormatError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Unsupported color space!"));
            }
        }
    }
}
