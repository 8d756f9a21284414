// The PSD/PSB stream: header reading with its refusals, the colour mode
// data both ways, the mode and depth tables, the codec choice and the
// progress engine; headers written by psd-tools read back as written.

#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/codecs/PsdCodecs.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>

#include <string>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Builds a header of 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26 bytes, the offset at which the colour mode
// data starts in the tests below. Height comes before width, as in the file.
QByteArray Header(std::uint16_t version, std::uint16_t channels, std::uint32_t height, std::uint32_t width,
                  std::uint16_t depth, std::uint16_t mode)
{
    QByteArray b("8BPS");
    // PSD numbers are big-endian: the high byte goes first, and char(v) keeps the low one.
    auto u16 = [&](std::uint16_t v) { b.append(char(v >> 8)).append(char(v)); };
    auto u32 = [&](std::uint32_t v) { u16(std::uint16_t(v >> 16)); u16(std::uint16_t(v)); };
    u16(version);
    b.append(QByteArray(6, '\0'));
    u16(channels);
    u32(height);
    u32(width);
    u16(depth);
    u16(mode);
    return b;
}

// The error text of reading the header, or "ok".
std::string Read(const QByteArray& bytes, PsdFileStruct** keep = nullptr)
{
    // The stream reads through the buffer and the buffer through the data, and callers go on using
    // the stream after this function returns. All three are therefore static, and a pointer from
    // keep is valid only until the next call.
    static QByteArray data;
    static QBuffer buffer;
    // QBuffer ignores setBuffer while it is open, so the buffer of the previous call is closed
    // first.
    buffer.close();
    data = bytes;
    buffer.setBuffer(&data);
    buffer.open(QIODevice::ReadOnly);
    static std::unique_ptr<PsdFileStruct> stream;
    // The 1 is only a starting version; ReadHeader replaces it with the one in the file.
    stream = std::make_unique<PsdFileStruct>(&buffer, 1);
    // Set before reading, so the caller can also inspect the fields of a stream whose header was
    // refused.
    if (keep)
        *keep = stream.get();
    try {
        stream->ReadHeader();
    } catch (const FileFormatError& error) {
        return error.Message().toStdString();
    }
    return "ok";
}

} // namespace

TEST(PsdHeader, ModesDepthsAndRefusals)
{
    // The two numbers are also checked after a refusal and show how far the reading came. A bad
    // depth leaves the colour space set and the channel type 0, so the mode is settled before the
    // depth. The other refusals leave both at 0. A side of 300000 is within the version 2 limit,
    // yet 300000 by 300000 is refused for its total size.
    struct Case {
        QByteArray bytes;
        const char* result;
        int colorSpace;
        // -1 stands for 8 bits, -2 for 16 and -3 for 32. A 1-bit bitmap is also given -1.
        int channelType;
    } cases[] = {
        {Header(1, 3, 10, 20, 8, 3), "ok", 2, -1},
        {Header(1, 1, 10, 20, 1, 0), "ok", 1, -1},  // Bitmap: Gray, 8-bit
        {Header(1, 1, 10, 20, 8, 8), "ok", 1, -1},  // Duotone: Gray
        {Header(1, 1, 10, 20, 8, 2), "ok", 2, -1},  // Indexed: RGB
        {Header(1, 4, 10, 20, 16, 4), "ok", 3, -2},
        {Header(1, 3, 10, 20, 32, 9), "ok", 4, -3},
        {Header(1, 1, 10, 20, 16, 1), "ok", 1, -2},
        {Header(1, 3, 10, 20, 8, 7), "Unsupported color space!", 0, 0},
        {Header(1, 3, 10, 20, 8, 5), "Unsupported color space!", 0, 0},
        {Header(1, 3, 10, 20, 8, 10), "Unsupported color space!", 0, 0},
        {Header(1, 3, 10, 20, 4, 3), "Unsupported bit depth!", 2, 0},
        {Header(1, 3, 10, 20, 24, 3), "Unsupported bit depth!", 2, 0},
        // Sizes the version does not allow are refused before anything is
        // built from them.
        {Header(1, 3, 10, 30001, 8, 3), "Bad File Format", 0, 0},
        {Header(2, 3, 10, 30001, 8, 3), "ok", 2, -1},
        {Header(2, 3, 10, 300001, 8, 3), "Bad File Format", 0, 0},
        {Header(1, 3, 0, 20, 8, 3), "Bad File Format", 0, 0},
        {Header(1, 0, 10, 20, 8, 3), "Bad File Format", 0, 0},
        {Header(1, 57, 10, 20, 8, 3), "Bad File Format", 0, 0},
        {Header(1, 56, 10, 20, 8, 3), "ok", 2, -1},
        {Header(2, 3, 300000, 300000, 8, 3), "Bad File Format", 0, 0},
        {"8BPX" + Header(1, 3, 10, 20, 8, 3).mid(4), "Bad File Format", 0, 0},
        {Header(1, 3, 10, 20, 8, 3).left(11), "Read error!", 0, 0},
    };
    for (const Case& c : cases) {
        PsdFileStruct* stream = nullptr;
        EXPECT_EQ(Read(c.bytes, &stream), c.result) << c.bytes.toHex().toStdString();
        EXPECT_EQ(stream->colorSpace, c.colorSpace) << c.bytes.toHex().toStdString();
        EXPECT_EQ(stream->channelType, c.channelType) << c.bytes.toHex().toStdString();
    }
    // A missing device is refused by the constructor, before any read.
    EXPECT_THROW(PsdFileStruct(nullptr, 1), FileFormatError);
    // The argument is the reader's colour space, not the PSD mode. The four sets share the bit
    // 0x2000; beside it they have one, three, four and three bits.
    EXPECT_EQ(PsdChannelSetOfColorSpace(1), 0x2002u);
    EXPECT_EQ(PsdChannelSetOfColorSpace(2), 0x201cu);
    EXPECT_EQ(PsdChannelSetOfColorSpace(3), 0x21e0u);
    EXPECT_EQ(PsdChannelSetOfColorSpace(4), 0x2e00u);
    EXPECT_EQ(PsdModeOfChannels(0x2002), 1);
    EXPECT_EQ(PsdModeOfChannels(0x201c), 3);
    // This set and the next lack the bit 0x2000 and still give their mode, so the bit does not
    // matter here. A set that matches no mode gives -1.
    EXPECT_EQ(PsdModeOfChannels(0x1e0), 4);
    EXPECT_EQ(PsdModeOfChannels(0xe00), 9);
    EXPECT_EQ(PsdModeOfChannels(0x4000), -1);
}

TEST(PsdHeader, HeadersWrittenByPsdTools)
{
    QProcess oracle;
    // Needs a system Python with psd-tools. The script prints each header as one line of hex, so
    // the output can be split by lines.
    oracle.start("/usr/bin/python3",
                 {"-c", "import io, sys\n"
                        "from psd_tools.psd.header import FileHeader\n"
                        "for v, ch, h, w, d, m in ((1, 3, 7, 9, 8, 3), (2, 5, 40000, 3, 16, 4), (1, 4, 1, 1, 32, 9),"
                        " (1, 1, 30000, 30000, 1, 0), (2, 2, 2, 299999, 8, 1)):\n"
                        "    b = io.BytesIO(); FileHeader(version=v, channels=ch, height=h, width=w, depth=d,"
                        " color_mode=m).write(b); print(b.getvalue().hex())\n"});
    ASSERT_TRUE(oracle.waitForFinished(60000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    // Without trimming, the newline after the last header would make a sixth, empty entry.
    const QList<QByteArray> lines = oracle.readAllStandardOutput().trimmed().split('\n');
    // The rows repeat the script's tuples in the same order. Heights of 40000 and widths of 299999
    // are possible only in version 2; 30000 by 30000 is the largest size version 1 allows.
    const std::uint32_t expected[][6] = {
        {1, 3, 7, 9, 8, 3}, {2, 5, 40000, 3, 16, 4}, {1, 4, 1, 1, 32, 9}, {1, 1, 30000, 30000, 1, 0}, {2, 2, 2, 299999, 8, 1}};
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        PsdFileStruct* stream = nullptr;
        ASSERT_EQ(Read(QByteArray::fromHex(lines[i]), &stream), "ok") << i;
        EXPECT_EQ(stream->version, expected[i][0]);
        EXPECT_EQ(stream->channelCount, expected[i][1]);
        EXPECT_EQ(stream->height, expected[i][2]);
        EXPECT_EQ(stream->width, expected[i][3]);
        EXPECT_EQ(stream->depth, expected[i][4]);
        EXPECT_EQ(stream->colorMode, expected[i][5]);
    }
}

TEST(PsdHeader, ColorModeData)
{
    // Reading the header leaves the stream right behind it, at the section's length field, where
    // ReadColorModeData has to begin.
    auto read = [](const QByteArray& section, PsdFileStruct** keep) {
        return Read(Header(1, 3, 2, 2, 8, 3) + section, keep);
    };
    PsdFileStruct* stream = nullptr;
    QByteArray palette = QByteArray::fromHex("00000300");
    // The length 0x300 is 768, three planes of 256 bytes. A period of 251 makes the planes differ:
    // red starts with 0, green with 256 % 251 = 5 and blue with 512 % 251 = 10, so swapped or
    // interleaved planes would show.
    for (int i = 0; i < 768; ++i)
        palette.append(char(i % 251));
    ASSERT_EQ(read(palette, &stream), "ok");
    stream->ReadColorModeData(26);
    // The next section starts after the offset passed in, the four length bytes and the data: 26 +
    // 4 + 768 = 798.
    EXPECT_EQ(stream->imageResourcesStart, 26u + 4 + 768);
    ASSERT_EQ(stream->paletteRed.size(), 256);
    EXPECT_EQ(std::uint8_t(stream->paletteGreen[0]), 256 % 251);
    EXPECT_EQ(std::uint8_t(stream->paletteBlue[255]), 767 % 251);
    // The header says RGB, so the length of 768 alone makes this a palette. It goes into the three
    // planes and is not kept as raw data as well.
    EXPECT_TRUE(stream->colorModeData.isEmpty());

    ASSERT_EQ(read(QByteArray::fromHex("0000000c") + QByteArray("twelve bytes"), &stream), "ok");
    stream->ReadColorModeData(26);
    EXPECT_EQ(stream->colorModeData, "twelve bytes");
    EXPECT_EQ(stream->imageResourcesStart, 26u + 4 + 12);

    // A length past the end keeps what is there, allocates no more.
    ASSERT_EQ(read(QByteArray::fromHex("7fffffff") + QByteArray("short"), &stream), "ok");
    stream->ReadColorModeData(26);
    EXPECT_EQ(stream->colorModeData, "short");
    // The start of the next section follows the declared length, not the five bytes found.
    EXPECT_EQ(stream->imageResourcesStart, 26u + 4 + 0x7fffffffu);

    ASSERT_EQ(read(QByteArray::fromHex("00000000"), &stream), "ok");
    stream->ReadColorModeData(26);
    EXPECT_EQ(stream->imageResourcesStart, 30u);

    // Only a depth of 32 needs data in this section. The other two write just a length of zero.
    for (std::uint16_t depth : {8, 16, 32}) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct writer(&buffer, 1);
        writer.depth = depth;
        writer.WriteColorModeData();
        if (depth != 32) {
            EXPECT_EQ(out.toHex(), "00000000");
            continue;
        }
        EXPECT_EQ(out.toHex(), "0000004a"
                               "68647274" "00000003" "3f000000" "00000002" "00000008"
                               "00440065006600610075006c00740000"
                               "0002" "0002" "00000000" "00ff" "00ff" "0101" "00000000" "00000000"
                               "41800000" "00000001" "00000000" "3f800000");
        // The length 0x4a is 74 and does not count its own four bytes: 74 + 4 = 78.
        EXPECT_EQ(out.size(), 78);
    }
}

TEST(PsdHeader, CodecsAndProgress)
{
    // Progress is the position relative to the device's size, so with 1000 bytes and a total of
    // 100, ten bytes make one step.
    QByteArray data(1000, 'x');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 2);
    EXPECT_TRUE(stream.IsPsb());
    EXPECT_EQ(stream.MaxSide(), 300000u);
    stream.SetCompression(1);
    EXPECT_TRUE(dynamic_cast<Codecs::PackBitsCodec*>(stream.GetCodec().get()));
    stream.SetCompression(2);
    EXPECT_TRUE(dynamic_cast<Codecs::ZipCodec*>(stream.GetCodec().get()));
    // The cast above would also accept a class derived from ZipCodec, so code 2 is checked
    // separately for not giving the predicting codec.
    EXPECT_FALSE(dynamic_cast<Codecs::ZipPredCodec*>(stream.GetCodec().get()));
    stream.SetCompression(3);
    EXPECT_TRUE(dynamic_cast<Codecs::ZipPredCodec*>(stream.GetCodec().get()));
    // Code 0 and an unknown code both get the base codec itself. The typeid comparison demands the
    // exact class, where a cast would let any derived codec pass.
    for (int code : {0, 7}) {
        stream.SetCompression(code);
        EXPECT_EQ(typeid(*stream.GetCodec()), typeid(Codecs::BaseCodec)) << code;
    }

    DataStorage::ProgressData progress;
    const int depth = progress.stageDepth();
    // Attaching opens a stage of its own on the progress object, with a total of 100; detaching
    // below closes it again.
    stream.SetProgress(&progress);
    EXPECT_EQ(progress.stageDepth(), depth + 1);
    EXPECT_EQ(progress.total.load(), 100);
    stream.Seek(250);
    stream.Progress().Update();
    EXPECT_EQ(progress.done.load(), 25);
    // Position 100 would be 10, but progress does not go back when the stream seeks backwards.
    stream.Seek(100);
    stream.Progress().Update();
    EXPECT_EQ(progress.done.load(), 25);
    stream.Seek(1000);
    stream.Progress().Update();
    EXPECT_EQ(progress.done.load(), 100);
    // Cancelling takes effect at the next Update, which throws instead of reporting.
    progress.cancel = true;
    try {
        stream.Progress().Update();
        FAIL() << "no cancel";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), "Canceled by user");
    }
    // The progress object is declared after the stream and destroyed before it, so the stream has
    // to let go of it here.
    stream.SetProgress(nullptr);
    EXPECT_EQ(progress.stageDepth(), depth);
    // Without a progress object Update does nothing: the cancel flag is still set, but nothing is
    // thrown.
    stream.Progress().Update();
}
