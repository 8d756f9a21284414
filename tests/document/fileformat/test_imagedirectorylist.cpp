// The image directory list: the listing's edge cases as a table of trees,
// JPEG thumbnails measured in place (made by Qt's own JPEG writer), and an
// order that stays a strict weak order for any kinds a file may hold.

#include "document/fileformat/metadata/ImageDirectoryList.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

using namespace Ilvex::Document::FileFormat;

namespace {

// A directory described as data, for MakeDir to turn into container nodes. The names are bare
// pointers, so the strings behind them must live until the tree is built.
struct Dir {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> entries;
    std::vector<Dir> subs = {};
};

// Entries become data nodes and subs become child containers, the parent before its subs. One
// counter is shared by reference and rises by 100 before each use, so no two directories of a tree
// share an IFD value: the first gets 100, its first sub-directory 200.
ContainerNodePtr MakeDir(const Dir& d, unsigned& offset)
{
    auto c = MakeNamedContainerNode(d.name);
    SetContainerNodeAttribute(c, "IFD", offset += 100);
    for (const auto& [name, value] : d.entries) {
        auto node = MakeDataNode(name, value);
        // The comparison goes through QByteArray because two const char pointers would be compared
        // by address.
        if (QByteArray(name) == "JPEGInterchangeFormat")
            SetDataNodeAttribute(node, "Offset", value);
        PutChildData(c, node);
    }
    for (const Dir& s : d.subs)
        PutChildContainer(c, MakeDir(s, offset));
    return c;
}

ContainerNodePtr Tree(const std::vector<Dir>& dirs)
{
    auto root = MakeNamedContainerNode("/");
    auto tmp = MakeNamedContainerNode("TMP");
    unsigned offset = 0;
    for (const Dir& d : dirs)
        PutChildContainer(tmp, MakeDir(d, offset));
    PutChildContainer(root, tmp);
    return root;
}

// A file of 1000 zero bytes with a 40 x 30 JPEG at 200.
QByteArray FileWithJpeg()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&out, "JPEG"));
    // The JPEG starts at byte 200, the value of jpegAt in the tests, with zero bytes on both
    // sides, so it is found only by going to its offset.
    QByteArray file(200, '\0');
    file += jpeg;
    file += QByteArray(300, '\0');
    return file;
}

struct Expect {
    QByteArray path;
    // The low values are the bits of TIFF's NewSubfileType: 1 a reduced copy, 2 a page, 4 a mask.
    // The table also expects 8 for compressed data that could not be measured, whose sides stay 0.
    std::uint32_t kind;
    int width, height, compression;
};

} // namespace

TEST(ImageDirectoryList, EdgeCases)
{
    const QVariant jpegAt(200u);
    // Rows 2 (JPEG thumbnail) and 4 (mask) are used again by index after the loop, so a new row
    // belongs at the end. In "pages by number" the directory with PageNumber 0 comes first as kind
    // 2, although it is second in the file, and the other one becomes kind 1.
    struct Case {
        const char* what;
        std::vector<Dir> dirs;
        std::vector<Expect> expected;
    } cases[] = {
        {"reduced copy after the page",
         {{"IFD0", {{"ImageWidth", 640}, {"ImageLength", 480}}},
          {"IFD1", {{"NewSubfileType", 1}, {"ImageWidth", 160}, {"ImageLength", 120}}}},
         {{"/TMP/IFD0", 2, 640, 480, 0}, {"/TMP/IFD1", 1, 160, 120, 0}}},
        {"pages by number",
         {{"IFD0", {{"PageNumber", 1}, {"ImageWidth", 10}, {"ImageLength", 10}}},
          {"IFD1", {{"PageNumber", 0}, {"ImageWidth", 20}, {"ImageLength", 20}}}},
         {{"/TMP/IFD1", 2, 20, 20, 0}, {"/TMP/IFD0", 1, 10, 10, 0}}},
        {"JPEG thumbnail in a sub-directory",
         {{"IFD0", {{"ImageWidth", 640}, {"ImageLength", 480}},
           {{"SubIFD0", {{"JPEGInterchangeFormat", jpegAt}, {"JPEGInterchangeFormatLength", 500}}}}}},
         {{"/TMP/IFD0", 2, 640, 480, 0}, {"/TMP/IFD0/SubIFD0", 2, 40, 30, 6}}},
        {"unmeasured compressed data, compression 0 dropped",
         {{"IFD0", {{"ImageWidth", 8}, {"ImageLength", 8}}}, {"IFD1", {{"Compression", 7}}},
          {"IFD2", {{"Compression", 0}}}},
         {{"/TMP/IFD0", 2, 8, 8, 0}, {"/TMP/IFD1", 8, 0, 0, 7}}},
        {"mask among the pages",
         {{"IFD0", {{"PageNumber", 1}, {"ImageWidth", 8}, {"ImageLength", 8}}},
          {"IFD1", {{"NewSubfileType", 4}, {"ImageWidth", 8}, {"ImageLength", 8}}},
          {"IFD2", {{"NewSubfileType", 1}, {"ImageWidth", 4}, {"ImageLength", 4}}}},
         {{"/TMP/IFD1", 4, 8, 8, 0}, {"/TMP/IFD0", 2, 8, 8, 0}, {"/TMP/IFD2", 1, 4, 4, 0}}},
        {"a thumbnail that is no JPEG is dropped",
         {{"IFD0", {{"ImageWidth", 8}, {"ImageLength", 8}, {"SubfileType", 1}}},
          {"IFD1", {{"JPEGInterchangeFormat", 10u}, {"JPEGInterchangeFormatLength", 50}}}},
         {{"/TMP/IFD0", 2, 8, 8, 0}}},
    };
    QByteArray file = FileWithJpeg();
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    for (const Case& c : cases) {
        // An odd starting position shows whether the listing puts the device back: measuring a
        // JPEG moves it to 200 and beyond, and the caller must find it at 77 again.
        buffer.seek(77);
        const QList<ImageDirectoryInfo> list = ListImageDirectories(stream, Tree(c.dirs));
        EXPECT_EQ(buffer.pos(), 77) << c.what;
        // A fatal check, since the loop below indexes expected by the position in list and would
        // run past its end if the list were longer.
        ASSERT_EQ(list.size(), int(c.expected.size())) << c.what;
        for (int i = 0; i < list.size(); ++i) {
            const Expect& e = c.expected[std::size_t(i)];
            EXPECT_EQ(list[i].path, e.path) << c.what << " " << i;
            EXPECT_EQ(list[i].kind, e.kind) << c.what << " " << i;
            EXPECT_EQ(list[i].width, e.width) << c.what << " " << i;
            EXPECT_EQ(list[i].height, e.height) << c.what << " " << i;
            EXPECT_EQ(list[i].compression, e.compression) << c.what << " " << i;
        }
    }
    const ContainerNodePtr masks = Tree(cases[4].dirs);
    EXPECT_EQ(GetDirectoryPathsByKind(stream, masks, 4), QList<QByteArray>{"/TMP/IFD1"});
    EXPECT_EQ(GetDirectorySizesByKind(stream, masks, 1), QList<QSize>{QSize(4, 4)});
    const QList<ImageDirectoryInfo> thumb = ListImageDirectories(stream, Tree(cases[2].dirs));
    EXPECT_EQ(thumb[1].offset, 200u);

    // The camera preview and an empty tree.
    auto root = Tree({});
    auto maker = MakeNamedContainerNode("MakerNote");
    unsigned offset = 0;
    // The declared length of 9 bytes is too short for a JPEG with a frame header, yet a width of
    // 40 is expected, so the measuring has to follow the bytes at 200 and not the length entry.
    PutChildContainer(maker, MakeDir({"PreviewImage", {{"JPEGInterchangeFormat", jpegAt},
                                                       {"JPEGInterchangeFormatLength", 9}}},
                                     offset));
    PutChildContainer(GetChildContainer(root, "TMP"), maker);
    const QList<ImageDirectoryInfo> preview = ListImageDirectories(stream, root);
    ASSERT_EQ(preview.size(), 1);
    EXPECT_EQ(preview[0].path, QByteArray("/TMP/MakerNote/PreviewImage"));
    EXPECT_EQ(preview[0].kind, 1u);
    EXPECT_EQ(preview[0].width, 40);
    EXPECT_TRUE(ListImageDirectories(stream, MakeNamedContainerNode("/")).isEmpty());
}

// Random kinds, pages and sizes: the sort must not misbehave, the list keeps
// every record, and wherever the rules agree the order follows them.
TEST(ImageDirectoryList, AnyKindsGiveAConsistentOrder)
{
    // A fixed seed gives the same numbers in each run, so a failing round can be repeated. The
    // draws in the braces below are evaluated from left to right, which keeps them in step too.
    std::mt19937 rng(5);
    QByteArray file(16, '\0');
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    for (int round = 0; round < 200; ++round) {
        // Kinds as files may have them, bits mixed; 0 is settled after the sort.
        const unsigned kinds[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 16};
        std::vector<Dir> dirs;
        std::vector<QByteArray> names;
        const int n = 1 + int(rng() % 20);
        for (int i = 0; i < n; ++i) {
            names.push_back("IFD" + QByteArray::number(i));
            // The Dir keeps a pointer into the QByteArray's own heap block. That block stays put
            // when names grows and moves its elements, so the earlier pointers stay valid until
            // names goes.
            dirs.push_back({names.back().constData(),
                            {{"NewSubfileType", kinds[rng() % std::size(kinds)]}, {"PageNumber", int(rng() % 3)},
                             {"ImageWidth", int(rng() % 5)}, {"ImageLength", int(rng() % 5)}}});
        }
        const QList<ImageDirectoryInfo> list = ListImageDirectories(stream, Tree(dirs));
        // Sizes of 0 are drawn as well, and still no record may be dropped.
        ASSERT_EQ(list.size(), n);
        for (int i = 1; i < list.size(); ++i) {
            // Kinds 2, 3, 6 and 10 have the page bit and a bare 4 counts with them; 5 and 12 are
            // masks with other bits and do not.
            const bool pageBefore = (list[i - 1].kind & 2) || list[i - 1].kind == 4;
            const bool pageAfter = (list[i].kind & 2) || list[i].kind == 4;
            if (pageBefore && pageAfter) {
                EXPECT_LE(list[i - 1].page, list[i].page);
            }
            // Looking at neighbours is enough: if no page directly follows a record that is not
            // one, all pages stand at the front.
            EXPECT_FALSE(pageAfter && !pageBefore) << round;
        }
    }
}
