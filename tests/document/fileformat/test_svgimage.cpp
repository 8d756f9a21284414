// Base64 streams and the pictures of "image" elements: embedded (in memory
// and left in the file) and linked, with the rules for linked files.

#include "SvgTestSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgBase64.h"
#include "document/fileformat/svg/SvgAttributeText.h"
#include "document/fileformat/svg/SvgImageElement.h"
#include "document/fileformat/svg/SvgImageRef.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgValues.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::InMemory;

namespace {

// A buffer that takes at most `limit` bytes in all.
class LimitedBuffer final : public QBuffer {
public:
    // The buffer opens itself for writing, so a test can hand it to an encoder right away.
    explicit LimitedBuffer(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        // size() is what was taken so far, so the room shrinks as bytes arrive and stops at 0.
        // With a limit of 6, a first write of 4 goes in whole, and a second write of 4 stores 2
        // and returns 2, the short count that the encoder has to notice.
        const qint64 room = std::max<qint64>(0, limit_ - size());
        return QBuffer::writeData(data, std::min(len, room));
    }

private:
    qint64 limit_;
};

// Seven is no multiple of three, so by default the pieces cut through the three-byte groups: the
// first one holds two whole groups and a single byte that the encoder has to keep for the next
// write.
QByteArray Encode(const QByteArray& bytes, int writeSize = 7)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        Base64Data encoder(&out);
        encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (int i = 0; i < bytes.size(); i += writeSize)
            EXPECT_EQ(encoder.write(bytes.mid(i, writeSize)), std::min(writeSize, int(bytes.size()) - i));
        // Closing comes before the check, so a failure while the last, padded group goes out would
        // show in failed().
        encoder.close();
        EXPECT_FALSE(encoder.failed());
    }
    return out.data();
}

// Everything the device delivers, read in pieces of `step`; -1 pieces end it.
QByteArray DecodeAll(ImageData& device, int step = 5, bool* failed = nullptr)
{
    QByteArray all;
    for (;;) {
        // The step may be at most 64, the size of this buffer.
        char buffer[64];
        const qint64 n = device.read(buffer, step);
        // A negative count is an error and 0 is the plain end. Both stop the loop, and the bytes
        // read before are still returned. The flag is not reset here, so the caller has to start
        // it at false.
        if (n < 0 && failed != nullptr)
            *failed = true;
        if (n <= 0)
            break;
        all.append(buffer, int(n));
    }
    return all;
}

std::unique_ptr<ImageData> OpenMemory(const QByteArray& text)
{
    auto device = std::make_unique<ImageData>(std::make_unique<ImageLoaderMemory>(text));
    // Unbuffered makes QIODevice pass a read straight on with the size asked for. Otherwise it
    // would read ahead in large pieces, and the small steps of DecodeAll would not reach the
    // decoder.
    EXPECT_TRUE(device->open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    return device;
}

QByteArray ImageBytes(const char* format, int width, int height, bool withProfile = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red and green are ramps, while blue jumps from pixel to pixel, which keeps PNG from packing
    // the picture into a few bytes. Pixel (1, 0) gets red 40, green 0 and blue 7919 * 31 % 251 =
    // 11.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x * 7919 + y * 104729) * 31 % 251));
    // This tags the picture without converting its pixel values.
    if (withProfile)
        image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return buffer.data();
}

// An invalid variant leaves the attribute out, while an empty byte array is a valid variant and
// gives an attribute that is present but empty. The value goes straight into the map, without
// StoreValue.
SvgNodeData ImageNode(const QVariant& href)
{
    SvgNodeData node("image");
    if (href.isValid())
        node.attributes[QByteArrayLiteral("xlink:href")] = href;
    return node;
}

// The slot starts out null, so a null result means that no picture was loaded. The context is gone
// on return, so the plane has to stand without it.
Ilvex::DataStorage::PixelPlane::ptr_t LoadFromText(const QByteArray& href)
{
    InMemory memory;
    Ilvex::DataStorage::PixelPlane::ptr_t slot;
    LoadImageReference(*memory.context, slot, ImageNode(href));
    return slot;
}

} // namespace

TEST(SvgBase64, EncoderGroupsAndPadding)
{
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    // One or two bytes left at the end give two or three characters, padded to four. Three 0xff
    // bytes set all 24 bits, which gives the last character of the alphabet four times.
    const Case cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {QByteArray(3, '\xff'), "////"},
    };
    for (const Case& c : cases) {
        // Written byte by byte and then in one call: the text must not depend on how the writes
        // were cut.
        EXPECT_EQ(Encode(c.in, 1), c.out) << c.in.toHex().constData();
        EXPECT_EQ(Encode(c.in, 1000), c.out) << c.in.toHex().constData();
    }
    QByteArray image(3000, '\0');
    std::mt19937 random(5);
    for (char& b : image)
        b = char(random());
    const QByteArray text = Encode(image);
    // 3000 bytes are 1000 whole groups, so 4000 characters and no padding.
    EXPECT_EQ(text.size(), 4000);
    EXPECT_EQ(text, image.toBase64());
    EXPECT_EQ(text.indexOf('\n'), -1);
}

TEST(SvgBase64, EncoderFinalGroupInDestructorAndShortTarget)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // Nothing closes this encoder. After the write the byte of "d" still waits for two more,
        // and the destructor at the end of the block has to send it out as "ZA==".
        Base64Data encoder(&out);
        encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        encoder.write("abcd", 4);
    }
    EXPECT_EQ(out.data(), QByteArray("YWJjZA=="));

    // A target that stops taking bytes fails the write instead of reporting
    // it as done; what was written before stays.
    LimitedBuffer limited(6);
    Base64Data encoder(&limited);
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    EXPECT_EQ(encoder.write("abc", 3), 3);
    EXPECT_EQ(encoder.write("abcdef", 6), -1);
    EXPECT_TRUE(encoder.failed());
    // Just the first group is compared, since the target has room for two characters of the failed
    // write.
    EXPECT_EQ(limited.data().left(4), QByteArray("YWJj"));
    // WriteEncoded reports the failure by throwing, where write() returns -1.
    EXPECT_THROW(encoder.WriteEncoded("abcd", 4), FileFormatError);
}

TEST(SvgBase64, DecoderGroupsWhiteSpaceAndEnd)
{
    struct Case {
        QByteArray in;
        QByteArray out;
        bool invalid;
    };
    // Two characters hold 12 bits and so one whole byte; three hold 18 bits and so two. A
    // character outside the alphabet costs its whole group: "YW*j" gives nothing, though "YW"
    // alone would give "a". Groups before it are still delivered, as the last case shows.
    const Case cases[] = {
        {"YWJj", "abc", false},
        {"YWI=", "ab", false},
        {"YQ==", "a", false},
        {"YWI", "ab", false},          // no padding: decoded as if padded
        {"YQ", "a", false},
        {"Y", "", false},              // one character holds no whole byte
        {"", "", false},
        {"Y W\nJ\tj\r\b", "abc", false},
        {"YWJjZA==ignored", "abcd", false},
        {"YW*j", "", true},
        {"YWJj-ZA==", "abc", true},
    };
    for (const Case& c : cases) {
        // Steps 1 and 2 are smaller than a decoded group, so the rest of a group has to be kept
        // between reads; 64 asks for more than there is. The bytes and the error must come out the
        // same for the four steps.
        for (const int step : {1, 2, 5, 64}) {
            auto device = OpenMemory(c.in);
            bool failed = false;
            EXPECT_EQ(DecodeAll(*device, step, &failed), c.out) << c.in.constData() << " step " << step;
            EXPECT_EQ(failed, c.invalid) << c.in.constData();
            // After an error the device counts as being at its end too, and a further read adds
            // nothing.
            EXPECT_TRUE(device->atEnd()) << c.in.constData();
            EXPECT_EQ(device->read(1).size(), 0);
        }
    }
    // The decoded size, not the characters' upper bound: a reader that
    // walks to the end of the data must find it there.
    EXPECT_EQ(OpenMemory("YWJjZA==")->size(), 4);
    // The newline is not counted and the missing padding makes no difference: 3 bytes and 1. In
    // the last line the size covers just the group before the bad character.
    EXPECT_EQ(OpenMemory("YWJj\nZA")->size(), 4);
    EXPECT_EQ(OpenMemory("YWJjZGVm")->size(), 6);
    EXPECT_EQ(OpenMemory("YWJj*ZGVm")->size(), 3);
}

TEST(SvgBase64, DecoderMatchesQtOnRandomData)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        QByteArray data(int(random() % 200), '\0');
        for (char& b : data)
            b = char(random());
        QByteArray text = data.toBase64(round % 2 ? QByteArray::OmitTrailingEquals : QByteArray::Base64Encoding);
        // The size is read again on each turn because the text grows. Steps of 1 to 9 put the
        // white space anywhere, also inside a group or between two padding characters.
        for (int i = 0; i < text.size(); i += 1 + int(random() % 9))
            text.insert(i, " \n\r\t"[random() % 4]);
        auto device = OpenMemory(text);
        // Stops at the first round that differs and prints its number; the fixed seed brings the
        // same round back in the next run.
        ASSERT_EQ(DecodeAll(*device, 1 + int(random() % 17)), data) << round;
    }
}

TEST(SvgBase64, SeekRestartsAndRefusesPastTheCharacters)
{
    const QByteArray data = "0123456789abcdef";
    const QByteArray text = data.toBase64();  // 24 characters
    auto device = OpenMemory(text);
    EXPECT_EQ(device->read(10), data.left(10));
    ASSERT_TRUE(device->seek(3));
    EXPECT_EQ(device->pos(), 3);
    EXPECT_EQ(device->read(4), data.mid(3, 4));
    ASSERT_TRUE(device->seek(0));
    EXPECT_EQ(device->read(16), data);
    // The data were read to their end just before, so seek has to clear that state as well.
    EXPECT_TRUE(device->seek(12));
    EXPECT_EQ(device->read(2), data.mid(12, 2));
    // The limit is the character count: 16 bytes make six groups, and position 24 itself is
    // already refused.
    EXPECT_FALSE(device->seek(24));
    EXPECT_FALSE(device->seek(100));
    // Beyond the real data but below the character count: the read ends.
    auto padded = OpenMemory("YQ==");
    // Position 2 is below the four characters but past the single byte they hold.
    EXPECT_FALSE(padded->seek(2));
}

TEST(SvgBase64, FileLoaderStaysInsideItsRange)
{
    const QByteArray payload = QByteArray("xyz").toBase64();
    // The stretch is followed by more Base64 in the file, which must not be
    // decoded as part of it.
    InMemory memory("<a>" + payload + "QUJDREVG</a>");
    // The stretch starts behind the 3 bytes of the opening tag and covers the 4 characters "eHl6".
    // Without the limit, "ABCDEF" would be decoded as well.
    ImageData device(std::make_unique<ImageLoaderFile>(*memory.context, 3, payload.size()));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(DecodeAll(device), QByteArray("xyz"));
    ASSERT_TRUE(device.seek(1));
    EXPECT_EQ(device.read(8), QByteArray("yz"));
    // A range that runs past the end of the file ends where the file does.
    ImageData cut(std::make_unique<ImageLoaderFile>(*memory.context, 3, 1000));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    bool failed = false;
    // The stretch now takes in the payload and the 8 characters after it, then meets the "<" at
    // offset 15. The decoded bytes do not matter here and are dropped.
    DecodeAll(cut, 7, &failed);
    EXPECT_TRUE(failed);  // "<" of "</a>" is outside the alphabet
}

TEST(SvgImageRef, EmbeddedReferences)
{
    const QByteArray png = ImageBytes("PNG", 5, 3).toBase64();
    const QByteArray jpeg = ImageBytes("JPG", 16, 8).toBase64();
    struct Case {
        const char* what;
        QByteArray href;
        int width;  // 0: no picture
        int height;
    };
    QByteArray wrapped;
    // 19 is no multiple of four, so the breaks also fall inside groups of four characters.
    for (int i = 0; i < png.size(); i += 19)
        wrapped += png.mid(i, 19) + "\r\n  ";
    QByteArray unpadded = png;
    while (unpadded.endsWith('='))
        unpadded.chop(1);
    // The bytes decide about the format and not the announced type, so a PNG called JPEG still
    // loads. A JPEG cut in half gives no picture rather than a partial one.
    const Case cases[] = {
        {"png", "data:image/png;base64," + png, 5, 3},
        {"jpeg", "data:image/jpeg;base64," + jpeg, 16, 8},
        {"png announced as jpeg", "data:image/jpeg;base64," + png, 5, 3},
        {"line breaks", "data:image/png;base64," + wrapped, 5, 3},
        {"no padding", "data:image/png;base64," + unpadded, 5, 3},
        {"svg text", "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg'/>", 0, 0},
        {"truncated jpeg", "data:image/jpeg;base64," + jpeg.left(jpeg.size() / 2), 0, 0},
        {"name with comma", "pic,1.png", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto plane = LoadFromText(c.href);
        if (c.width == 0) {
            EXPECT_FALSE(plane) << c.what;
            continue;
        }
        ASSERT_TRUE(plane) << c.what;
        EXPECT_EQ(plane->size().width, c.width) << c.what;
        EXPECT_EQ(plane->size().height, c.height) << c.what;
    }
    InMemory memory;
    Ilvex::DataStorage::PixelPlane::ptr_t slot;
    // Here the attribute is missing altogether, unlike the empty one in the table.
    LoadImageReference(*memory.context, slot, ImageNode(QVariant()));
    EXPECT_FALSE(slot);
}

TEST(SvgImageRef, EmbeddedProfileIsSetOnThePlane)
{
    const auto plain = LoadFromText("data:image/png;base64," + ImageBytes("PNG", 4, 4).toBase64());
    const auto tagged = LoadFromText("data:image/png;base64," + ImageBytes("PNG", 4, 4, true).toBase64());
    ASSERT_TRUE(plain);
    ASSERT_TRUE(tagged);
    // Checked first, because a null profile on the tagged plane could also differ from the plain
    // one.
    ASSERT_TRUE(tagged->profile());
    EXPECT_NE(tagged->profile(), plain->profile());
}

TEST(SvgImageRef, DataLeftInTheFileAreDecodedFromIt)
{
    const QByteArray href = "data:image/png;base64," + ImageBytes("PNG", 7, 60).toBase64();
    // The value has to be over the inline limit to stand for one that is left in the file; the
    // uneven blue in ImageBytes helps to keep it that long.
    ASSERT_GT(href.size(), SVG::MaxInlineValueBytes);
    const QByteArray file = "<image xlink:href=\"" + href + "\"/>";
    InMemory memory(file);
    // A reference counts bytes from the start of the file and points at the value itself, here 19
    // bytes in, behind the quote.
    const qint64 offset = file.indexOf("data:");
    Ilvex::DataStorage::PixelPlane::ptr_t slot;
    LoadImageReference(*memory.context, slot, ImageNode(SVG::MakeFileDataRef(offset, href.size())));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->size().width, 7);

    // A stretch that ends before its comma is read to its end as a file name;
    // one that runs past the file fails the load.
    Ilvex::DataStorage::PixelPlane::ptr_t none;
    LoadImageReference(*memory.context, none, ImageNode(SVG::MakeFileDataRef(offset, 4)));
    EXPECT_FALSE(none);
    // The stretch starts 3 bytes before the end and asks for 100. For a picture this is an error,
    // while DecodeAttributeText accepts the shorter text.
    EXPECT_THROW(LoadImageReference(*memory.context, none,
                                    ImageNode(SVG::MakeFileDataRef(file.size() - 3, 100))),
                 FileFormatError);
}

TEST(SvgImageRef, LinkedFilesOnlyFromTheSvgFolderAndOnlyWhenAllowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + "/doc";
    const QString outside = root.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(dir + "/sub"));
    // This folder really exists, so the path with ".." is refused for where it leads and not
    // because nothing is there.
    ASSERT_TRUE(QDir().mkpath(outside));
    auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The widths differ (3, 9 and 8), so the width that comes back tells which file was read.
    put(dir + "/pic.png", ImageBytes("PNG", 3, 2));
    put(dir + "/sub/deep.png", ImageBytes("PNG", 9, 9));
    put(outside + "/secret.png", ImageBytes("PNG", 8, 8));
    ASSERT_TRUE(QFile::link(outside + "/secret.png", dir + "/link.png"));
    // Opening a pipe for reading waits for a writer, and there is none. A loader that opens the
    // name before it looks at the file type would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo.png").constData(), 0600), 0);
    // This file is not created; what matters is the folder in its path.
    const QString svgPath = dir + "/drawing.svg";

    // The current folder is never looked at.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outside));

    struct Case {
        const char* name;
        int width;  // 0: refused
    };
    // Just the last part of a name counts, after a slash or a backslash, and it is looked up
    // beside the SVG file. So "/elsewhere/pic.png" finds pic.png, while "sub/deep.png" becomes
    // deep.png, which is not in that folder.
    const Case cases[] = {
        {"pic.png", 3},
        {"sub/pic.png", 3},        // the last part, beside the SVG file
        {"sub\\pic.png", 3},
        {"/elsewhere/pic.png", 3},
        {"sub/deep.png", 0},       // subfolders are not looked at
        {"secret.png", 0},         // present in the current folder only
        {"../outside/secret.png", 0},
        {"link.png", 0},           // resolves outside the folder
        {"fifo.png", 0},           // not a regular file; must not block
        {"..", 0},
        {"sub/", 0},
        {"missing.png", 0},
    };
    for (const Case& c : cases) {
        InMemory memory;
        memory.context->sourcePath = svgPath;
        memory.context->followLinkedFiles = true;
        Ilvex::DataStorage::PixelPlane::ptr_t slot;
        LoadImageReference(*memory.context, slot, ImageNode(QByteArray(c.name)));
        if (c.width == 0) {
            EXPECT_FALSE(slot) << c.name;
        } else {
            ASSERT_TRUE(slot) << c.name;
            EXPECT_EQ(slot->size().width, c.width) << c.name;
        }
    }
    // By default, and without a file of its own, nothing linked is read.
    for (const bool follow : {false, true}) {
        InMemory memory;
        // Takes away one of the two conditions at a time: first the permission with the path
        // known, then the path with the permission given.
        memory.context->sourcePath = follow ? QString() : svgPath;
        memory.context->followLinkedFiles = follow;
        Ilvex::DataStorage::PixelPlane::ptr_t slot;
        LoadImageReference(*memory.context, slot, ImageNode(QByteArray("pic.png")));
        EXPECT_FALSE(slot) << follow;
    }
    // Done before root goes out of scope and removes the folder that was made current.
    QDir::setCurrent(cwd);
}

namespace {

// Unlike ImageNode, this goes through StoreValue with the origin of an XML attribute, the way in
// for the placement attributes that ConvertImage reads.
std::shared_ptr<SvgNodeData> StoredImage(SvgFileStruct& context, const QByteArray& href,
                                         const std::vector<std::pair<const char*, const char*>>& attributes)
{
    auto node = std::make_shared<SvgNodeData>("image");
    node->id = "pic";
    StoreValue(context, *node, "xlink:href", QVariant(href), SvgValueOrigin::XmlAttribute);
    for (const auto& [name, value] : attributes)
        StoreValue(context, *node, name, QVariant(QByteArray(value)), SvgValueOrigin::XmlAttribute);
    return node;
}

} // namespace

TEST(SvgImageElement, PlacementOfThePicture)
{
    const QByteArray href = "data:image/png;base64," + ImageBytes("PNG", 200, 100).toBase64();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attributes;
        QTransform parent;
        // Where the corners (0, 0) and (w, h) of the kept picture land.
        QPointF topLeft;
        QPointF bottomRight;
        // The picture pixels kept: all but under "slice".
        Ilvex::IRect kept{0, 0, 200, 100};
    };
    // The picture is 200 x 100. "uniform fit" takes the smaller ratio, 100 / 200 = 0.5, and gets
    // 100 x 50, so 25 are left above and below. "slice through pixels" takes the larger, 200 / 100
    // = 2: 400 wide in 301 starts at -49.5, columns 24.75 to 175.25 show, 24 to 176 are kept, and
    // column 24 lands at 24 * 2 - 49.5 = -1.5.
    const Case cases[] = {
        // Uniformly and centred in the viewport by default, as the root's
        // view box is fitted.
        {"uniform fit", {{"width", "100"}, {"height", "100"}}, QTransform(), {0, 25}, {100, 75}},
        {"xMinYMin", {{"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "xMinYMin"}}, QTransform(),
         {0, 0}, {100, 50}},
        {"xMaxYMax meet",
         {{"x", "10"}, {"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "xMaxYMax meet"}}, QTransform(),
         {10, 50}, {110, 100}},
        {"wide viewport", {{"width", "400"}, {"height", "100"}, {"preserveAspectRatio", "defer xMaxYMid"}},
         QTransform(), {200, 0}, {400, 100}},
        {"unreadable is the default", {{"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "xmidYMid"}},
         QTransform(), {0, 25}, {100, 75}},
        // Slice: the larger ratio (1), the columns outside the viewport
        // dropped; a cut through a pixel keeps it.
        {"slice", {{"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "xMidYMid slice"}}, QTransform(),
         {0, 0}, {100, 100}, {50, 0, 150, 100}},
        {"slice at the end",
         {{"y", "4"}, {"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "xMaxYMin slice"}}, QTransform(),
         {0, 4}, {100, 104}, {100, 0, 200, 100}},
        {"slice through pixels", {{"width", "301"}, {"height", "200"}, {"preserveAspectRatio", "xMidYMid slice"}},
         QTransform(), {-1.5, 0}, {302.5, 200}, {24, 0, 176, 100}},
        {"stretched", {{"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "none"}}, QTransform(), {0, 0},
         {100, 100}},
        // "none" takes no meet or slice (rsvg stretches it as well).
        {"none and more", {{"width", "100"}, {"height", "100"}, {"preserveAspectRatio", "none slice"}}, QTransform(),
         {0, 0}, {100, 100}},
        {"own size", {}, QTransform(), {0, 0}, {200, 100}},
        {"in a translated group", {{"x", "5"}}, QTransform::fromTranslate(10, 20), {15, 20}, {215, 120}},
        {"percent of the document", {{"x", "10%"}, {"y", "50%"}, {"width", "50%"}}, QTransform(), {40, 100},
         {240, 200}},
        {"scaled group", {{"x", "1"}, {"y", "2"}}, QTransform::fromScale(2, 3), {2, 6}, {402, 306}},
        // Squeezed to nothing, at the middle of the viewport's height.
        {"zero width", {{"width", "0"}}, QTransform(), {0, 50}, {0, 50}},
    };
    for (const Case& c : cases) {
        InMemory memory;
        // Percentages count from this size: x = 10% of 400 is 40, y = 50% of 200 is 100, and a
        // width of 50% is 200, the picture's own.
        memory.context->documentWidth = 400;
        memory.context->documentHeight = 200;
        auto group = std::make_shared<SvgNodeData>("g");
        group->transform = c.parent;
        auto node = StoredImage(*memory.context, href, c.attributes);
        // The node has to hang in the group before the conversion, because the placement includes
        // the parent's transform: x = 5 in a group moved by (10, 20) lands at (15, 20).
        AppendChild(*group, node);
        const auto image = ConvertImage(*memory.context, node);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->kind, SVGLayerStruct::Image);
        EXPECT_EQ(image->name, QStringLiteral("pic"));
        EXPECT_EQ(image->opacity, 1.0);
        ASSERT_TRUE(image->pixels);
        EXPECT_EQ(image->pixels->size(), c.kept.size()) << c.what;
        const QPointF a = image->placement.map(QPointF(0, 0));
        // The placement starts from the kept part and not from the whole picture, so the far
        // corner is the size of the cut.
        const QPointF b = image->placement.map(QPointF(c.kept.width(), c.kept.height()));
        EXPECT_NEAR(a.x(), c.topLeft.x(), 1e-9) << c.what;
        EXPECT_NEAR(a.y(), c.topLeft.y(), 1e-9) << c.what;
        EXPECT_NEAR(b.x(), c.bottomRight.x(), 1e-9) << c.what;
        EXPECT_NEAR(b.y(), c.bottomRight.y(), 1e-9) << c.what;
    }
    InMemory memory;
    EXPECT_FALSE(ConvertImage(*memory.context, StoredImage(*memory.context, "data:,nothing", {})));
}

TEST(SvgAttributeText, DecodedByTheFileEncoding)
{
    const QByteArray latin1 = "caf\xe9";
    const QByteArray utf8 = "caf\xc3\xa9";
    QByteArray utf16le;
    // The two byte orders are built by hand, so they do not depend on the machine: "c" is 63 00 in
    // memory and 00 63 in the file.
    for (const QChar ch : QStringLiteral("caf\u00e9")) {
        utf16le.append(char(ch.unicode() & 0xFF));
        utf16le.append(char(ch.unicode() >> 8));
    }
    QByteArray utf16be;
    for (const QChar ch : QStringLiteral("caf\u00e9")) {
        utf16be.append(char(ch.unicode() >> 8));
        utf16be.append(char(ch.unicode() & 0xFF));
    }
    const QString expected = QStringLiteral("caf\u00e9");
    struct Case {
        int encoding;
        QByteArray inMemory;  // as held in memory
        QByteArray inFile;    // as it lies in the file
    };
    const Case cases[] = {
        {SvgFileStruct::Latin1, latin1, latin1},
        {SvgFileStruct::Utf8, utf8, utf8},
        {SvgFileStruct::Utf16, utf16le, utf16be},
    };
    for (const Case& c : cases) {
        InMemory memory("<x>" + c.inFile + "</x>");
        memory.context->encoding = c.encoding;
        EXPECT_EQ(DecodeAttributeText(*memory.context, QVariant(c.inMemory)), expected) << c.encoding;
        // Offset and length count bytes, not characters: the four characters take 4 bytes in
        // Latin-1, 5 in UTF-8 and 8 in UTF-16. The 3 skipped bytes are the opening tag, which is
        // plain ASCII in the three cases.
        EXPECT_EQ(DecodeAttributeText(*memory.context, SVG::MakeFileDataRef(3, c.inFile.size())), expected)
            << c.encoding;
    }
    InMemory memory("abc");
    // A value that is not a byte array is turned into its text.
    EXPECT_EQ(DecodeAttributeText(*memory.context, QVariant(42)), QStringLiteral("42"));
    // A stretch beyond the file gives what the file holds.
    EXPECT_EQ(DecodeAttributeText(*memory.context, SVG::MakeFileDataRef(1, 100)), QStringLiteral("bc"));
}
