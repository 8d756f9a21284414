// The native format as the program uses it: whole document lists saved and
// loaded through the format manager and through the workspace, the save
// page's profile and EXIF boxes, the preview entry points (composite,
// metadata, image facts, thumbnail sizes and thumbnails), files of earlier
// revisions made by a small Python generator, and the independent Python
// reader walking every saved file.

#include "NativeFileSupport.h"
#include "NativeTestSupport.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeDocument.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Namespace-scope objects of one source file are constructed in the order they are declared, so
// the sandbox exists before the environment below is created and registered.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-ilvexformat-test", .untranslated = true});
// Registering from a static initializer puts the environment in place before the tests run.
// GoogleTest takes ownership of the object, so nothing here deletes it. The save page tests create
// widgets, which need a QApplication rather than a plain core application.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_ilvexformat_test"));

const ChannelType kByte = ChannelType(-1);

// With ILVEX_WRITE_SEEDS=1 every file these tests save or load becomes a
// seed of the native loader's fuzz target (a first byte 0x03 asks for a
// thumbnail of 256).
void Seed(const char* name, const QByteArray& bytes)
{
    // An unset or non-numeric variable reads as 0, so an ordinary test run writes nothing outside
    // its sandbox.
    if (qEnvironmentVariableIntValue("ILVEX_WRITE_SEEDS") != 1)
        return;
    // Opening with WriteOnly truncates, so a seed of the same name is replaced. If the file cannot
    // be opened, the seed is skipped without failing the test that asked for it.
    QFile file(QDir(QStringLiteral(ILVEX_LOAD_CORPUS)).filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(1, '\x03') + bytes);
}

using NativeTest::Pattern;
using NativeTest::PatternPlane;

// Gives a short text such as "300x236:" followed by the hex CRC-32 of the samples. The size is
// part of the text, so two channels with the same bytes in another shape still compare as
// different, and a failed comparison prints something readable.
std::string Crc(const DataChannel& channel)
{
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    // The samples are copied out row by row with a stride of exactly width times element size. The
    // checksum therefore covers packed pixels alone and does not depend on how the channel stores
    // its tiles. A 300x236 channel of one byte per sample gives 70800 bytes.
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width() * channel.elementSize()));
    std::ostringstream s;
    s << channel.width() << "x" << channel.height() << ":" << std::hex << crc32(0, out.data(), uInt(out.size()));
    return s.str();
}

// Builds a path of one closed outline: a move, a line and a cubic. The paths of a document differ
// by id, name, payload and x position, while angle, scale and outline are the same for all of
// them. The payload may be empty or hold zero bytes.
DocPath::ptr_t MakePath(int id, const QString& name, const QByteArray& payload, double x)
{
    DocPath::ptr_t path(new DocPath);
    path->SetId(id);
    path->SetName(name);
    DocPath::DataPtr& data = path->GetDataForWrite();
    DocPath::DetachData(data);
    data->paths = new DataStorage::VPaths;
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->moveTo(1.5, 2);
    p->lineTo(30, 4);
    p->cubicTo({32, 5}, {34, 19}, {3, 27});
    p->setClosed(true);
    p->setData(payload);
    data->paths->append(p);
    data->position = {x, 3.25};
    data->angle = 10.0f;
    data->scaleX = 1.5;
    DataStorage::tBufferMgr<PixelPlane> context;
    // Rasterizing comes last because it works from the outline, position, angle and scale set
    // above. Changing one of these afterwards would leave the mask that DescribePath compares out
    // of step with the geometry.
    data->Rasterize(context, nullptr);
    return path;
}

// The parity of the seed decides the state flag. MakeDocument passes seed + 3 and seed + 4 with
// seeds of 100, 200 or 300, so each of its documents gets one selection with the flag set (103)
// and one with it clear (104).
Selection::ptr_t MakeSelection(int id, const QString& name, const ISize& size, unsigned seed, const IPoint& at)
{
    Selection::ptr_t s(new Selection);
    s->SetId(id);
    s->SetName(name);
    s->SetPosition(at);
    s->SetChannel(Selection::ChannelPtr(new DataChannel(Pattern(size, seed))));
    s->SetStateFlag(seed % 2 == 1);
    return s;
}

// Passing the same plane pointer to two calls makes two layers that share their pixels, which the
// tile sharing checks rely on. A null plane leaves the layer without pixels.
Layer::ptr_t Raster(int id, const QString& name, const PixelPlane::ptr_t& plane, const IPoint& at)
{
    auto* r = new RasterLayer;
    r->SetId(id);
    r->SetName(name);
    r->SetPositionInt(at);
    // A channel set is a bit mask by channel id: 0x201c has bits 2, 3, 4 and 13 set, and these are
    // the ids the pixel checks below go through.
    r->SetBlendChannels(0x201c);
    if (plane)
        r->SetPixels(plane);
    return Layer::ptr_t(r);
}

// Takes the children by value and moves them in, so a caller can write a whole tree as nested
// calls. Their order in the vector is the order in which DescribeLayer and RasterAt see them.
Layer::ptr_t Group(int id, const QString& name, std::vector<Layer::ptr_t> children)
{
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetName(name);
    g->children = std::move(children);
    return Layer::ptr_t(g);
}

// Returns a changed copy. Setting the intent on the registry's own profile would alter an object
// that other documents use and that the tests compare by pointer.
CMM::cProfile::ptr_t DistinctProfile()
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    CMM::cProfile::ptr_t working = registry->WorkingProfile(2);
    EXPECT_TRUE(working);
    CMM::cProfile::ptr_t own(new CMM::cProfile(*working));
    own->SetRenderingIntent(2);
    return own;
}

// A document of its own: layers with masks, offsets, a vector mask and a
// plane shared by two layers, selections with ids 4 and 7 (7 active), paths
// 5, 1 and 3 (3 active, its payload holding a zero byte), metadata with and
// without EXIF and, for variant 1 (the current one), a profile of its own.
DocumentData::ptr_t MakeDocument(int variant, const PixelPlane::ptr_t& composite)
{
    // The document takes its size from the composite, so the layers that show the composite cover
    // the canvas when placed at 0, 0.
    const ISize size = composite->size();
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(size);
    doc->SetChannelSet(0x201c);
    // Variants 0, 1 and 2 get seeds 100, 200 and 300, and offsets 0 to 4 are added below. No
    // pattern seed is used twice across the three documents, so pixels that end up in the wrong
    // layer or document change a checksum.
    const unsigned seed = 100u * unsigned(variant + 1);

    // This plane is smaller than the canvas and its layer starts at x = -30, so the round trip has
    // to keep a negative position and pixels outside the document.
    PixelPlane::ptr_t own(new PixelPlane(PatternPlane(0x201c, ISize{130, 40}, seed)));
    Layer::ptr_t a = Raster(2, QStringLiteral("own pixels"), own, IPoint(-30, 50));
    a->SetMask(Layer::ChannelPtr(new DataChannel(Pattern(ISize{30, 20}, seed + 1))));
    a->SetMaskOffset(IPoint(3, 4));
    a->SetVectorMask(MakePath(0, QStringLiteral("mask path"), QByteArray("vm"), 2.0));
    Layer::ptr_t b = Raster(4, QStringLiteral("composite one"), composite, IPoint(0, 0));
    Layer::ptr_t c = Raster(5, QStringLiteral("composite two"), composite, IPoint(1, 2));
    // The tree is outer (1) holding own pixels (2), inner (3) with composite one (4), and
    // composite two (5). Seen from the root, the steps {0, 1, 0} lead to composite one and {0, 2}
    // to composite two. Tests reach the layers by these steps, so a change of order here must be
    // carried over there.
    Layer::ptr_t g = Group(1, QStringLiteral("outer"), {a, Group(3, QStringLiteral("inner"), {b}), c});
    g->SetMask(Layer::ChannelPtr(new DataChannel(Pattern(ISize{50, 50}, seed + 2))));
    g->SetMaskOffset(IPoint(-10, 20));
    doc->root->children = {g};
    // The selected layer sits two groups deep, so its id has to be found again below the top level
    // after loading.
    doc->editState.selectedLayers = {4};

    // The ids 4 and 7 leave gaps on purpose: a loader that numbers selections by place gives 1 and
    // 2, which cannot be mistaken for ids read back from a file. The second selection also starts
    // at a negative x.
    doc->selections = {MakeSelection(4, QStringLiteral("first"), ISize{70, 65}, seed + 3, IPoint(2, 1)),
                       MakeSelection(7, QStringLiteral("second"), ISize{20, 90}, seed + 4, IPoint(-5, 6))};
    doc->editState.activeSelection = 7;
    // The list is not in id order and has the work path, id 1, in the middle, so both the order in
    // the file and the special treatment of id 1 show after loading. The length 3 is given for the
    // last payload because a QByteArray made from the pointer alone would stop at the zero byte.
    doc->paths = {MakePath(5, QStringLiteral("five"), QByteArray("p5"), 1.0),
                  MakePath(1, QStringLiteral("work path"), QByteArray("p1"), 2.0),
                  MakePath(3, QStringLiteral("three"), QByteArray("a\0b", 3), 3.0)};
    doc->editState.activePath = 3;

    // The values depend on the variant where a mix-up between documents should show: XResolution
    // is 300, 301 or 302, and Artist and Own carry the variant number. The "/TMP" value is there
    // to be dropped by the save.
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/STD")->SetValue("XResolution", 300.0 + variant);
    meta->GetSectionForWrite("/STD")->SetValue("YResolution", 150.0);
    meta->GetSectionForWrite("/EXIF")->SetValue("Artist", QStringLiteral("someone %1").arg(variant));
    meta->GetSectionForWrite("/ILVEX")->SetValue("Own", variant);
    meta->GetSectionForWrite("/TMP")->SetValue("Scratch", 1);
    doc->SetMetaData(meta);
    if (variant == 1)
        doc->SetProfile(DistinctProfile());
    return doc;
}

// The structure of a document as text: layers depth first with their header
// fields, pixels, masks and vector masks; selections and paths in order
// with the active one's place; no ids of selections and paths (a file does
// not keep them).
void DescribePath(std::vector<std::string>& out, const std::string& what, const DocPath& path)
{
    const DocPath::sDataHolder& d = path.GetData();
    std::ostringstream s;
    s << what << " " << path.GetName().toStdString() << " at " << d.position.x << "," << d.position.y << " angle "
      << d.angle << " scale " << d.scaleX << "," << d.scaleY;
    // A path without an outline list skips the loop, as the null test is part of the loop
    // condition.
    for (int i = 0; d.paths && i < d.paths->count(); ++i) {
        const DataStorage::VPath* p = d.paths->at(i);
        // The payload is printed as hex so that zero bytes stay visible: the payload of path 3
        // reads 610062. Points are represented by their number here, and the rasterized mask
        // printed further down reflects where they lie.
        s << " [" << p->elements().size() << " closed " << p->isClosed() << " data "
          << QByteArray(p->data()).toHex().toStdString() << "]";
    }
    // A mask of zero width has no pixels to sum, so it is written as "none" and Crc is not called
    // for it.
    s << " mask " << (d.mask.width() > 0 ? Crc(d.mask) : std::string("none"));
    out.push_back(s.str());
}

// Writes the layer's own line first, then its vector mask, channels and children. The depth in
// front of the lines makes a layer that moved to another group differ even when the order of
// layers stays the same.
void DescribeLayer(std::vector<std::string>& out, const Layer& layer, int depth)
{
    std::ostringstream s;
    s << depth << " layer " << layer.GetLayerType() << " id " << layer.id << " " << layer.name.toStdString()
      << " flags " << layer.flags << " locks " << layer.locks << " at " << layer.position.x << "," << layer.position.y
      << " mask at " << layer.maskOffset.x << "," << layer.maskOffset.y << " blend " << layer.blendChannels;
    if (layer.mask)
        s << " mask " << Crc(*layer.mask);
    out.push_back(s.str());
    if (layer.vectorMask)
        DescribePath(out, std::to_string(depth) + " vector mask", *layer.vectorMask);
    if (const auto* raster = dynamic_cast<const RasterLayer*>(&layer)) {
        // Ids 1 to 30 are probed and absent channels skipped. A channel that is lost or added by a
        // round trip therefore changes the number of lines, not merely a checksum.
        if (raster->pixels)
            for (int id = 1; id <= 30; ++id)
                if (const DataChannel* c = raster->pixels->channel(ChannelId(id)))
                    out.push_back(std::to_string(depth) + " channel " + std::to_string(id) + " " + Crc(*c));
    }
    if (const auto* group = dynamic_cast<const LayerGroup*>(&layer))
        for (const Layer::ptr_t& child : group->children)
            DescribeLayer(out, *child, depth + 1);
}

// The result is a list of lines rather than one long string, so a failed comparison points at the
// layer, selection or path that differs. Two documents with equal lists may still differ in
// metadata, profile and the ids of selections and paths, which the tests check separately.
std::vector<std::string> Describe(const DocumentData& doc)
{
    std::vector<std::string> out;
    std::ostringstream s;
    s << "document " << doc.size.width << "x" << doc.size.height << " set " << doc.channelSet << " type "
      << int(doc.channelType);
    out.push_back(s.str());
    // The walk starts at the children of the root, so depth 0 is a top-level layer and the root
    // group's own fields are not part of the text.
    for (const Layer::ptr_t& child : doc.root->children)
        DescribeLayer(out, *child, 0);
    // This line holds how many layers are selected, not which. Tests that care about the ids
    // compare selectedLayers directly.
    out.push_back("selected " + std::to_string(doc.editState.selectedLayers.size()));
    for (std::size_t i = 0; i < doc.selections.size(); ++i) {
        Selection& sel = const_cast<Selection&>(*doc.selections[i]);
        std::ostringstream t;
        t << "selection " << sel.GetName().toStdString() << " state " << sel.GetStateFlag() << " at "
          << sel.GetOffset().x << "," << sel.GetOffset().y << " " << Crc(*sel.GetChannel())
          << (sel.GetId() == doc.editState.activeSelection ? " active" : "");
        out.push_back(t.str());
    }
    for (const DocPath::ptr_t& path : doc.paths)
        DescribePath(out, path->GetId() == doc.editState.activePath ? "active path" : "path", *path);
    return out;
}

// Kept apart from Describe because saving renumbers selections: a document that was loaded
// correctly still has other ids here than the one it was saved from.
std::vector<int> SelectionIds(const DocumentData& doc)
{
    std::vector<int> ids;
    for (const Selection::ptr_t& s : doc.selections)
        ids.push_back(s->GetId());
    return ids;
}

std::vector<int> PathIds(const DocumentData& doc)
{
    std::vector<int> ids;
    for (const DocPath::ptr_t& p : doc.paths)
        ids.push_back(p->GetId());
    return ids;
}

// Follows child indices from the root down and ends at a raster layer. A missing child throws from
// at() and a layer of another type throws from the reference cast, so a wrong tree ends the test
// with an exception and does not read through a bad pointer.
const RasterLayer& RasterAt(const DocumentData& doc, std::initializer_list<int> steps)
{
    const Layer* layer = doc.root.get();
    for (int step : steps)
        layer = dynamic_cast<const LayerGroup&>(*layer).children.at(std::size_t(step)).get();
    return dynamic_cast<const RasterLayer&>(*layer);
}

// The composite travels with the list because a save request needs both, and because layers in the
// documents point at this same plane.
struct Saved {
    DocumentList list;
    PixelPlane::ptr_t composite;
};

// Each call builds new objects from fixed seeds, so two calls give equal lists that share nothing.
// The test of identical file bytes depends on that: a random or time-based value in here would
// break it.
Saved ThreeDocuments()
{
    Saved s;
    s.composite = PixelPlane::ptr_t(new PixelPlane(PatternPlane(0x201c, ISize{300, 236}, 7)));
    // One composite serves the three documents and is used twice in each, so six layers and the
    // composite itself refer to a single plane.
    for (int i = 0; i < 3; ++i)
        s.list.items.push_back({MakeDocument(i, s.composite), QStringLiteral("version %1").arg(i)});
    s.list.current = 1;
    s.list.metadata = MetaData::ptr_t(new MetaData);
    s.list.metadata->GetSectionForWrite("/ILVEX")->SetValue("FileWide", 11);
    // A file-wide EXIF value that must not come back after loading, even though the documents' own
    // EXIF sections are kept by default.
    s.list.metadata->GetSectionForWrite("/EXIF")->SetValue("Never", 1);
    return s;
}

// Holds the format manager together with the format it finds for the "ilvex" extension. The
// pointer comes from this object's manager, so it is used while the Manager lives. It can be null
// when nothing is found, which some tests assert on before using it.
struct Manager {
    FileFormatManager manager{true, false, false, true, false};
    FileFormatBase* format = nullptr;
    Manager()
    {
        manager.SetQuiet(true);
        format = manager.FindFormat(QStringLiteral("ilvex"), 1, 1000, false);
    }

    // The order matters: the losses are computed first because the options are created from them,
    // and the document is attached last because it goes into the finished options. The callers
    // keep the list and the composite alive until the save is done.
    SaveOptionsRef Request(const DocumentList& list, const PixelPlane& composite, bool withPage)
    {
        std::uint32_t present = 0, lost = 0;
        format->GetDocumentLosses(list, composite, present, lost);
        SaveOptionsRef options = withPage
                                     ? format->CreateSaveOptionsWithPage(2, -1, composite.size(), present, lost, {})
                                     : format->CreateSaveOptions(2, -1, composite.size(), present, lost, {});
        format->AttachDocument(options, list, composite);
        return options;
    }

    // Saves into memory instead of a file. A failed save is recorded as a non-fatal failure and
    // whatever was written is still returned, so the caller's later checks run as well. A null
    // seed name means that no fuzz seed is written.
    QByteArray SaveBytes(SaveOptionsRef& options, const char* seed = nullptr)
    {
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        options->device = &device;
        EXPECT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
        // The buffer is a local object while the options belong to the caller, so the pointer is
        // cleared before the buffer goes away.
        options->device = nullptr;
        if (seed)
            Seed(seed, bytes);
        return bytes;
    }
};

// What the Python reader says about a file.
std::vector<std::string> Oracle(const QByteArray& bytes)
{
    return NativeTest::RunOracle(NATIVE_ORACLE, bytes, {Native::Keys::Composite, Native::Keys::Thumbnail});
}

bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    // rfind with position 0 can match at the very start alone, which makes it a test for the
    // beginning of the line without searching the rest.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Prefixes are usually passed with their trailing space, so that a record word such as "document "
// counts whole words and "docpath 39 " does not also count a longer number.
int CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Calls the format directly, without the manager's choice of format, and leaves the error text in
// the format for the caller. The bytes are copied because QBuffer wants a pointer to a QByteArray
// it could modify.
bool LoadBytes(FileFormatBase& format, const QByteArray& bytes, DocumentList& out)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    return format.LoadData(&device, out, nullptr);
}

// ---- whole lists -----------------------------------------------------------------

TEST(IlvexFormat, ManagerSaveAndLoadKeepEveryDocument)
{
    Manager m;
    ASSERT_TRUE(m.format);
    EXPECT_EQ(m.format->GetFormatId(), FormatId_Native);
    Saved s = ThreeDocuments();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.ilvex"));
    SaveOptionsRef options = m.Request(s.list, *s.composite, false);
    // This save goes through a file name, while the second save at the end of the test goes
    // through a memory device. Comparing their bytes therefore covers both ways of writing.
    options->fileName = path;
    ASSERT_TRUE(m.manager.Save(options, nullptr)) << m.manager.ErrorText().toStdString();

    DocumentList back;
    ASSERT_TRUE(m.manager.Load(path, back, nullptr)) << m.manager.ErrorText().toStdString();
    ASSERT_EQ(back.items.size(), 3u);
    EXPECT_EQ(back.current, 1);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DocumentData& saved = *s.list.items[i].document;
        const DocumentData& loaded = *back.items[i].document;
        EXPECT_EQ(back.items[i].name, s.list.items[i].name);
        // Describe leaves out the ids of selections and paths, so this holds although they are
        // renumbered. The checks after it state the numbering exactly.
        EXPECT_EQ(Describe(loaded), Describe(saved));
        // Selections 4 and 7 come back as 1 and 2, the active one kept;
        // path 1 keeps its id, the others are numbered from 2 in file order.
        EXPECT_EQ(SelectionIds(loaded), (std::vector<int>{1, 2}));
        EXPECT_EQ(loaded.editState.activeSelection, 2);
        EXPECT_EQ(PathIds(loaded), (std::vector<int>{2, 1, 3}));
        EXPECT_EQ(loaded.editState.activePath, 3);
        // Layer ids, unlike those of selections and paths, are kept as saved, so the selected
        // layer is still 4.
        EXPECT_EQ(loaded.editState.selectedLayers, std::vector<int>{4});

        // Two layers sharing a plane load sharing its tiles.
        const RasterLayer& one = RasterAt(loaded, {0, 1, 0});
        const RasterLayer& two = RasterAt(loaded, {0, 2});
        ASSERT_TRUE(one.pixels && two.pixels);
        // Tile pointers are compared, not samples: equal pixels in separate tiles would fail here.
        // The four ids are the bits of 0x201c.
        for (int id : {2, 3, 4, 13})
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(one.pixels->channel(ChannelId(id))->tileAt(slot),
                          two.pixels->channel(ChannelId(id))->tileAt(slot));

        // Metadata: every section but TMP, EXIF kept by default; the
        // document's resolution stands.
        EXPECT_EQ(loaded.GetMetaDataSection("/STD")->GetValue("XResolution").toDouble(), 300.0 + double(i));
        EXPECT_EQ(loaded.GetMetaDataSection("/EXIF")->GetValue("Artist").toString(),
                  QStringLiteral("someone %1").arg(i));
        EXPECT_EQ(loaded.GetMetaDataSection("/ILVEX")->GetValue("Own").toInt(), int(i));
        // The "/TMP" section may be missing or may exist without the value. Both are accepted, as
        // the loader itself puts its file hints below "/TMP".
        const MetaDataSection::ptr_t& tmp = loaded.GetMetaDataSection("/TMP");
        EXPECT_TRUE(!tmp || !tmp->HasValue("Scratch"));
    }
    // The profile of its own is kept, the others get the working profile.
    ASSERT_TRUE(back.items[1].document->profile);
    // The document's own profile comes back as a new object, so its bytes are compared. The
    // working profile is shared through the registry, so below it is the pointer that has to
    // match.
    EXPECT_EQ(back.items[1].document->profile->ToByteArray(), s.list.items[1].document->profile->ToByteArray());
    EXPECT_EQ(back.items[2].document->profile.get(),
              DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(2).get());
    // The file-wide metadata never keeps EXIF; the current document gets the
    // format hint.
    ASSERT_TRUE(back.metadata);
    EXPECT_EQ(back.metadata->GetSection("/ILVEX")->GetValue("FileWide").toInt(), 11);
    EXPECT_FALSE(back.metadata->HasSection("/EXIF"));
    EXPECT_EQ(back.items[1].document->GetMetaDataSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("Ilvex"));

    // The same list built again saves to the same bytes: nothing in the file
    // depends on the clock or on object addresses.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    // Built from nothing once more instead of saving the first list twice, so that different
    // object addresses get their chance to change the bytes.
    Saved twin = ThreeDocuments();
    SaveOptionsRef again = m.Request(twin.list, *twin.composite, false);
    EXPECT_EQ(m.SaveBytes(again, "three-documents"), first);

    // The independent reader walks the file.
    const std::vector<std::string> lines = Oracle(first);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
    // The expected counts follow from MakeDocument times three: two selections give 6 lines, while
    // each named path and the vector mask give 3. The paths stand under 39, 40 and 41 in list
    // order, so the work path comes second. A single profile line remains because variant 1 alone
    // sets a profile.
    EXPECT_EQ(CountLines(lines, "document "), 3);
    EXPECT_TRUE(HasLine(lines, "document 300 236 201c -1 2 3 version 1"));
    EXPECT_EQ(CountLines(lines, "selection "), 6);
    EXPECT_EQ(CountLines(lines, "docpath 39 "), 3);
    EXPECT_EQ(CountLines(lines, "docpath 40 1 work path"), 3);
    EXPECT_EQ(CountLines(lines, "docpath 41 1 three"), 3);
    EXPECT_EQ(CountLines(lines, "vmask 2 1 mask path"), 3);
    EXPECT_EQ(CountLines(lines, "profile "), 1);
    EXPECT_TRUE(HasLine(lines, "plane 800013 1c"));
}

TEST(IlvexFormat, PageBoxesDropProfileAndExif)
{
    Manager m;
    Saved s = ThreeDocuments();
    SaveOptionsRef options = m.Request(s.list, *s.composite, true);
    ASSERT_TRUE(options->page);
    // The boxes are found by object name, so renaming them on the save page makes these lookups
    // return null and the test stop at the assertion below.
    auto* profileBox = options->page->findChild<QCheckBox*>(QStringLiteral("chProfile"));
    auto* exifBox = options->page->findChild<QCheckBox*>(QStringLiteral("chExif"));
    ASSERT_TRUE(profileBox && exifBox);
    // A click toggles, so both boxes have to start out checked. Otherwise the clicks below would
    // turn the options on and the test would check the opposite case.
    ASSERT_TRUE(profileBox->isEnabled() && profileBox->isChecked());
    ASSERT_TRUE(exifBox->isChecked());
    // Real mouse clicks are sent instead of setting the options, so that the way from the box
    // through the page to Keeps is part of the test.
    QTest::mouseClick(profileBox, Qt::LeftButton);
    QTest::mouseClick(exifBox, Qt::LeftButton);
    EXPECT_FALSE(options->Keeps(FormatCapability_Profile));
    EXPECT_FALSE(options->Keeps(FormatCapability_Exif));
    const QByteArray bytes = m.SaveBytes(options, "without-profile-and-exif");

    DocumentList back;
    ASSERT_TRUE(LoadBytes(*m.format, bytes, back));
    const DocumentData& doc = *back.items[1].document;
    // With the box off, document 1 loads like one that had no profile of its own. The "/ILVEX"
    // value checked below shows that the EXIF box removed its section without taking the rest of
    // the metadata along.
    EXPECT_EQ(doc.profile.get(), DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(2).get());
    EXPECT_FALSE(doc.metadata->HasSection("/EXIF"));
    EXPECT_EQ(doc.GetMetaDataSection("/ILVEX")->GetValue("Own").toInt(), 1);
    const std::vector<std::string> lines = Oracle(bytes);
    EXPECT_EQ(lines.back(), "ok");
    EXPECT_FALSE(HasLine(lines, "profile "));
}

TEST(IlvexFormat, WorkSpaceExportAndOpenRoundTrip)
{
    Manager m;
    Saved s = ThreeDocuments();
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(s.list, QStringLiteral("a.ilvex"), true);
    DocumentList exported;
    // Two exports are compared, one before saving and one after loading and reopening. Whatever a
    // workspace does to a document on opening it happens on both sides, so a difference comes from
    // the save or the load.
    ws.ExportStates(exported);
    ASSERT_FALSE(exported.items.empty());
    SaveOptionsRef options = m.Request(exported, *s.composite, false);
    const QByteArray bytes = m.SaveBytes(options);

    DocumentList loaded;
    ASSERT_TRUE(LoadBytes(*m.format, bytes, loaded));
    WorkSpace reopened(QThread::NormalPriority, false);
    reopened.Open(loaded, QStringLiteral("a.ilvex"), true);
    DocumentList again;
    reopened.ExportStates(again);
    ASSERT_EQ(again.items.size(), exported.items.size());
    EXPECT_EQ(again.current, exported.current);
    const DocumentData& before = *exported.currentItem()->document;
    const DocumentData& after = *again.currentItem()->document;
    EXPECT_EQ(Describe(after), Describe(before));
    // The active selection is the second of two and is expected under 2, the number that its place
    // in the list gives it.
    EXPECT_EQ(after.editState.activeSelection, 2);
}

// ---- entry points ----------------------------------------------------------------

struct EntryPoints : ::testing::Test {
    Manager m;
    Saved s = ThreeDocuments();
    QByteArray bytes;
    // The buffer points at bytes. Members are destroyed in reverse order of declaration, so
    // declaring it after bytes makes it go first.
    QBuffer device;

    void SetUp() override
    {
        SaveOptionsRef options = m.Request(s.list, *s.composite, false);
        bytes = m.SaveBytes(options);
        Reopen();
    }
    // Needed before each further call that reads the file: the previous one leaves the position
    // somewhere behind the start. The device is closed first because QBuffer does not accept a
    // buffer while it is open.
    void Reopen()
    {
        device.close();
        device.setBuffer(&bytes);
        device.open(QIODevice::ReadOnly);
    }
    // The current-document word.
    void SetWord(std::uint16_t w)
    {
        // The word follows the eight magic bytes and is stored with its low byte first, so 7
        // becomes the bytes 07 00. Reopening afterwards makes the device start again on the
        // changed data.
        bytes[8] = char(w & 0xff);
        bytes[9] = char(w >> 8);
        Reopen();
    }
};

TEST_F(EntryPoints, LoadPlaneGivesTheCompositeAndTheCurrentDocumentsProfile)
{
    PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    QImage thumbnail;
    ASSERT_TRUE(m.format->LoadPlane(&device, plane, profile, meta, &thumbnail, nullptr));
    for (int id : {2, 3, 4, 13})
        EXPECT_EQ(Crc(*plane.channel(ChannelId(id))), Crc(*s.composite->channel(ChannelId(id))));
    // Document 1's own profile.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->ToByteArray(), s.list.items[1].document->profile->ToByteArray());
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 300u);
    // 301 is 300 plus variant 1, so the metadata came from the current document and not from the
    // first, which would give 300.
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 301.0);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("Ilvex"));
    // The 300x236 image is fitted into a square of 256: the height is 236 * 256 / 300 = 201.4,
    // giving 201.
    EXPECT_EQ(thumbnail.size(), QSize(256, 201));

    // A word beyond the documents: document 0, which has no profile of its
    // own: the working profile.
    SetWord(7);
    ProfileRef first;
    ASSERT_TRUE(m.format->LoadPlane(&device, plane, first, meta, nullptr, nullptr));
    EXPECT_EQ(first.get(), DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(2).get());
}

TEST_F(EntryPoints, CurrentDocumentWord)
{
    DocumentList list;
    SetWord(7);
    ASSERT_TRUE(m.format->LoadData(&device, list, nullptr));
    // The entry points treat a word beyond the documents differently. Loading the list succeeds
    // and reports no current document, LoadPlane falls back to document 0, and GetImageInfo
    // refuses the file.
    EXPECT_EQ(list.current, -1);
    ImageInfo info;
    Reopen();
    EXPECT_FALSE(m.format->GetImageInfo(&device, info));
    // 2 is the index of the last of the three documents, the highest word that still names one.
    SetWord(2);
    ASSERT_TRUE(m.format->GetImageInfo(&device, info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 236);
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.colorModel, 2);
    EXPECT_EQ(info.bitsPerSample, 8);
}

TEST_F(EntryPoints, MetaInfoMergesTheFileWideIlvexSection)
{
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/STD")->SetValue("XResolution", 96.0);
    ASSERT_TRUE(m.format->LoadMetaInfo(&device, meta));
    // Both values land in one "/ILVEX" section: Own comes from the current document, number 1, and
    // FileWide from the metadata of the list.
    EXPECT_EQ(meta->GetSection("/ILVEX")->GetValue("Own").toInt(), 1);
    EXPECT_EQ(meta->GetSection("/ILVEX")->GetValue("FileWide").toInt(), 11);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 300u);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("Ilvex"));
    MetaData::ptr_t none;
    Reopen();
    // A null metadata pointer is answered with false, and no object is made for the caller. The
    // device is rewound first, so the refusal is not due to its position.
    EXPECT_FALSE(m.format->LoadMetaInfo(&device, none));
}

TEST_F(EntryPoints, ThumbnailSizesAndThumbnails)
{
    const std::vector<ISize> sizes = m.format->GetThumbnailSizes(&device);
    // The first size is that of the image itself and the second that of the stored thumbnail.
    // Callers that pick by place depend on this order.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], (ISize{300, 236}));
    EXPECT_EQ(sizes[1], (ISize{256, 201}));
    struct Case {
        int side;
        QSize expected;
    };
    // The sides cover the stored size exactly, a smaller one and one just above it. For 64 the
    // height is 236 * 64 / 300 = 50.3, giving 50. For 257 it is 202.2, giving 202, and the result
    // is larger than the stored thumbnail.
    for (const Case& c : {Case{256, {256, 201}}, Case{64, {64, 50}}, Case{257, {257, 202}}}) {
        SCOPED_TRACE(c.side);
        QImage image;
        Reopen();
        ASSERT_TRUE(m.format->LoadThumbnail(&device, image, c.side, nullptr)) << m.format->ErrorText().toStdString();
        EXPECT_EQ(image.size(), c.expected);
    }
}

TEST_F(EntryPoints, ForeignFilesAreLeftToTheOtherFormats)
{
    QByteArray png;
    QBuffer pngDevice(&png);
    pngDevice.open(QIODevice::WriteOnly);
    QImage(5, 4, QImage::Format_RGB32).save(&pngDevice, "PNG");
    pngDevice.close();
    pngDevice.open(QIODevice::ReadOnly);
    EXPECT_FALSE(m.format->CheckFile(&pngDevice));
    EXPECT_EQ(m.format->ErrorText(), QStringLiteral("Bad File Format"));

    QByteArray almost = bytes;
    // Changes the last of the eight magic bytes alone, so a check that compared fewer of them
    // would still accept the file.
    almost[7] = 'x';
    QBuffer almostDevice(&almost);
    almostDevice.open(QIODevice::ReadOnly);
    EXPECT_FALSE(m.format->CheckFile(&almostDevice));

    // A PNG named as a project loads through the PNG format.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.ilvex"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    // Closing flushes the data to disk before the manager opens the same path.
    file.close();
    DocumentList list;
    ASSERT_TRUE(m.manager.Load(path, list, nullptr)) << m.manager.ErrorText().toStdString();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].document->size, (ISize{5, 4}));
}

TEST(IlvexFormat, SavedPlaneIsAOneLayerProject)
{
    Manager m;
    const PixelPlane plane = PatternPlane(0x201c, ISize{90, 70}, 3);
    MetaData::ptr_t meta(new MetaData);
    SaveOptionsRef options = m.format->CreateSaveOptions(2, -1, plane.size(), 0, 0, {});
    m.format->AttachPlane(options, plane, ProfileRef(), meta);
    const QByteArray bytes = m.SaveBytes(options, "one-plane");
    // Bytes 8 and 9 are the current-document word, which has to be 0 for a project with one
    // document.
    EXPECT_EQ(bytes.mid(8, 2), QByteArray(2, '\0'));

    DocumentList back;
    ASSERT_TRUE(LoadBytes(*m.format, bytes, back));
    ASSERT_EQ(back.items.size(), 1u);
    const DocumentData& doc = *back.items[0].document;
    ASSERT_EQ(doc.root->children.size(), 1u);
    const RasterLayer& layer = RasterAt(doc, {0});
    EXPECT_EQ(layer.id, 1);
    for (int id : {2, 3, 4, 13})
        EXPECT_EQ(Crc(*layer.pixels->channel(ChannelId(id))), Crc(*plane.channel(ChannelId(id))));
    // No "/STD" in the file: 72 dots per inch.
    EXPECT_EQ(doc.GetMetaDataSection("/STD")->GetValue("XResolution").toDouble(), 72.0);
    // 2 is the EXIF code for inches, so the default of 72 counts dots per inch.
    EXPECT_EQ(doc.GetMetaDataSection("/STD")->GetValue("ResolutionUnit").toInt(), 2);
    const std::vector<std::string> lines = Oracle(bytes);
    EXPECT_EQ(lines.back(), "ok");
    EXPECT_TRUE(HasLine(lines, "plane 800013 1c"));
    EXPECT_TRUE(HasLine(lines, "document 90 70 201c -1 0 0 "));
}

// Small files of every record kind: the seeds the fuzzer mutates best.
TEST(IlvexFormat, SmallProjectsLoadBack)
{
    Manager m;
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        Saved s;
        // Variant 0 uses channels 2, 3, 4 and 13. Variant 1 uses 0x2002, which is channels 1 and
        // 13. At 20x12 samples the files stay small.
        s.composite = PixelPlane::ptr_t(new PixelPlane(PatternPlane(variant ? 0x2002 : 0x201c, ISize{20, 12}, 9)));
        DocumentData::ptr_t doc(new DocumentData);
        doc->SetSize(s.composite->size());
        // The mask 0x7ffffffe has bits 1 to 30 set, the same ids that DescribeLayer goes through,
        // so the set is taken from the channels the plane really has.
        doc->SetChannelSet(s.composite->channelMask(0x7ffffffeu));
        Layer::ptr_t layer = Raster(1, QStringLiteral("only"), s.composite, IPoint(variant, 0));
        layer->SetMask(Layer::ChannelPtr(new DataChannel(Pattern(ISize{6, 5}, 3))));
        if (variant == 0)
            layer->SetVectorMask(MakePath(0, QStringLiteral("v"), QByteArray(), 1.0));
        doc->root->children = {layer};
        doc->editState.selectedLayers = {1};
        doc->selections = {MakeSelection(3, QStringLiteral("s"), ISize{9, 4}, 5, IPoint(1, 1))};
        doc->editState.activeSelection = 3;
        // The gray variant has a payload of one zero byte, with its length given because the text
        // would otherwise count as empty. Variant 0 has a plain byte here and an empty payload in
        // its vector mask, so three kinds of payload pass through the file.
        doc->paths = {MakePath(1, QStringLiteral("p"), variant ? QByteArray("\0", 1) : QByteArray("x"), 0.5)};
        doc->editState.activePath = 1;
        MetaData::ptr_t meta(new MetaData);
        meta->GetSectionForWrite("/ILVEX")->SetValue("Guidelines", QStringLiteral("3:4:90;"));
        doc->SetMetaData(meta);
        s.list.items.push_back({doc, QString()});
        SaveOptionsRef options = m.Request(s.list, *s.composite, false);
        // The thumbnail switch belongs to this format's own options type, so the general options
        // are cast to reach it. Variant 0 writes a thumbnail and variant 1 goes without, which
        // covers files of both kinds.
        auto* ilvex = dynamic_cast<FileSaveOptionsIlvex*>(options.get());
        ASSERT_TRUE(ilvex);
        ilvex->writeThumbnail = variant == 0;
        const QByteArray bytes = m.SaveBytes(options, variant ? "small-gray" : "small");
        DocumentList back;
        ASSERT_TRUE(LoadBytes(*m.format, bytes, back)) << m.format->ErrorText().toStdString();
        EXPECT_EQ(Describe(*back.items[0].document), Describe(*doc));
        EXPECT_EQ(Oracle(bytes).back(), "ok");
    }
}

TEST(IlvexFormat, MetaInfoWithoutDocuments)
{
    // Magic, word, one empty top-level index.
    QByteArray bytes(Native::kFileMagic, 8);
    bytes += QByteArray(2, '\0');
    bytes += NativeTest::Bytes({0, 0, 0, 0, 4, 0, 0, 0});
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Manager m;
    MetaData::ptr_t meta(new MetaData);
    ASSERT_TRUE(m.format->LoadMetaInfo(&device, meta)) << m.format->ErrorText().toStdString();
    // Without a document to take the size from, the loader still succeeds and reports 64 by 64.
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 64u);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Height").toUInt(), 64u);
    DocumentList list;
    // Rewound because LoadMetaInfo has read from the device. The same bytes that are good enough
    // for metadata are refused as a document list.
    device.seek(0);
    EXPECT_FALSE(m.format->LoadData(&device, list, nullptr));
    EXPECT_EQ(m.format->ErrorText(), QStringLiteral("Damaged file!"));
}

// ---- damaged records ----------------------------------------------------------------

namespace {

// A one-layer project of gray and alpha whose layer is also the composite,
// so that every tile in the file is one the layer's pixels need. The
// samples are a gentle slope with a little noise: deflate codes them with
// lengths and distances, where a changed bit can make a stream longer.
struct TileProject {
    // The document is also held by saved.list. It is repeated here so that tests can compare
    // against it without going through the list.
    Saved saved;
    DocumentData::ptr_t doc;
    QByteArray bytes;
};

// Builds the samples in a plain buffer, stores them in the channels, and saves a document whose
// single layer and composite are one plane. Its file serves as the undamaged starting point for
// the tile tests.
TileProject MakeTileProject(Manager& m, ChannelType type, const ISize& size)
{
    TileProject p;
    const int es = DataStorage::elementSizeOf(type);
    PixelPlane plane;
    // The generator has a fixed seed and the standard fixes the sequence of mt19937, so every run
    // damages the same streams.
    std::mt19937 random(41);
    for (ChannelId id : {ChannelId(1), ChannelId(13)}) {
        DataChannel channel(size, type);
        std::vector<std::uint8_t> buffer(std::size_t(size.width) * size.height * std::size_t(es));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // For x = 10, y = 4 and channel 1 this is (20 + 12 + 40) / 3 = 24 plus a noise of
                // 0 to 2. At the far corner of a 100x64 image channel 13 reaches 302 before noise,
                // so values wrap at 256: the byte case by its conversion, the other two by the
                // mask with 0xFF.
                const int v = (x * 2 + y * 3 + int(id) * 40) / 3 + int(random() % 3);
                std::uint8_t* at = buffer.data() + (std::size_t(y) * size.width + x) * std::size_t(es);
                if (type == DataStorage::ChannelType_UInt8) {
                    *at = std::uint8_t(v);
                } else if (type == DataStorage::ChannelType_UInt16) {
                    // Multiplying by 257 spreads 0 to 255 over 0 to 65535, with 255 giving exactly
                    // 65535. The value is copied with memcpy because the buffer is an array of
                    // bytes, not of 16-bit words.
                    const std::uint16_t w = std::uint16_t((v & 0xFF) * 257);
                    std::memcpy(at, &w, 2);
                } else {
                    const float f = float(v & 0xFF) / 255.0f;
                    std::memcpy(at, &f, 4);
                }
            }
        DataStorage::setData(channel, IRect(0, 0, size.width, size.height), buffer.data(),
                             unsigned(size.width * es));
        plane.setChannel(id, channel);
    }
    p.saved.composite = PixelPlane::ptr_t(new PixelPlane(plane));
    p.doc = DocumentData::ptr_t(new DocumentData);
    p.doc->SetSize(size);
    p.doc->SetChannelSet(0x2002);
    p.doc->SetChannelType(type);
    // The layer gets the composite's own pointer rather than a copy. That keeps the pixels in the
    // file to one set of tiles, so damage to any tile stream is damage to the layer.
    p.doc->root->children = {Raster(1, QStringLiteral("work"), p.saved.composite, IPoint(0, 0))};
    p.saved.list.items.push_back({p.doc, QString()});
    SaveOptionsRef options = m.Request(p.saved.list, *p.saved.composite, false);
    auto* ilvex = dynamic_cast<FileSaveOptionsIlvex*>(options.get());
    EXPECT_TRUE(ilvex);
    // The thumbnail is switched off so that it cannot add streams besides the tiles of the layer.
    if (ilvex)
        ilvex->writeThumbnail = false;
    p.bytes = m.SaveBytes(options);
    return p;
}

// The tile records of a file, found by zlib alone: a little-endian size word
// followed by that many bytes that are one complete zlib stream of a whole
// tile (a header byte and 4096 samples of the element size).
struct TileStream {
    int at = 0;   // the first byte of the stream
    int size = 0; // its length, the Adler-32 included
};

std::vector<TileStream> FindTileStreams(const QByteArray& bytes, int elementSize)
{
    std::vector<TileStream> found;
    // One byte more than 4096 samples for the tile's header byte: 4097 bytes for 8-bit samples,
    // 16385 for floats.
    std::vector<std::uint8_t> out(std::size_t(4096) * elementSize + 1);
    // Starts at 2 because a size word has to fit in front of the stream.
    for (int i = 2; i + 6 < bytes.size(); ++i) {
        // 0x78 is the first byte of a zlib stream with deflate and a 32 KiB window. Testing it
        // first spares an attempt to inflate at nearly every position.
        if (std::uint8_t(bytes[i]) != 0x78)
            continue;
        const int size = std::uint8_t(bytes[i - 2]) | (std::uint8_t(bytes[i - 1]) << 8);
        // Six bytes are the two-byte zlib header and the four-byte checksum, so a smaller size
        // cannot be a stream. A size running past the end of the file belongs to a chance match.
        if (size < 6 || i + size > bytes.size())
            continue;
        uLongf length = uLongf(out.size());
        uLong consumed = uLong(size);
        // A chance match has to fail one of three tests: the stream must end cleanly with a
        // correct checksum, fill the tile exactly, and use up precisely the bytes its size word
        // promises.
        if (uncompress2(out.data(), &length, reinterpret_cast<const Bytef*>(bytes.constData()) + i, &consumed) != Z_OK
            || length != out.size() || consumed != uLong(size))
            continue;
        found.push_back({i, size});
        // Together with the loop's own step this continues at the first byte after the stream. A
        // stream at 100 with 50 bytes sets i to 149, and the search goes on at 150. Bytes inside a
        // stream are thus not tried as further starts.
        i += size - 1;
    }
    return found;
}

// What a document holds, without the layer selection the loader makes.
std::vector<std::string> Content(const DocumentData& doc)
{
    std::vector<std::string> lines = Describe(doc);
    // The prefix with its space matches the line "selected 1" but not the lines that begin with
    // "selection", which have to stay in the comparison.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("selected ", 0) == 0; }),
                lines.end());
    return lines;
}

} // namespace

// A changed byte inside a tile's deflate data or inside its Adler-32 fails
// the load as a damaged file, in every sample type: zlib rejects such
// streams, so the pixels they give are not the saved ones.
TEST(IlvexDamagedTiles, FlipsInATileStreamOrItsChecksumFailTheLoad)
{
    Manager m;
    for (ChannelType type : {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16,
                             DataStorage::ChannelType_Float}) {
        SCOPED_TRACE(int(type));
        const TileProject p = MakeTileProject(m, type, ISize{100, 64});
        DocumentList back;
        ASSERT_TRUE(LoadBytes(*m.format, p.bytes, back)) << m.format->ErrorText().toStdString();
        // The undamaged file has to load with equal content first. Without this, a failure after a
        // flip would say nothing about the flip.
        ASSERT_EQ(Content(*back.items[0].document), Content(*p.doc));
        const std::vector<TileStream> streams = FindTileStreams(p.bytes, DataStorage::elementSizeOf(type));
        ASSERT_GE(streams.size(), 2u);
        for (const TileStream& s : streams) {
            struct Flip {
                const char* where;
                int offset;
                std::uint8_t mask;
            };
            // The last four bytes of a zlib stream are its Adler-32, so size - 5 is the last byte
            // of deflate data. For a stream of 1000 bytes the flips hit offsets 500, 995, 996 and
            // 999.
            const Flip flips[] = {
                {"data, middle", s.size / 2, 0x10},
                {"data, last byte before the checksum", s.size - 5, 0x01},
                {"checksum, first byte", s.size - 4, 0x80},
                {"checksum, last byte", s.size - 1, 0x01},
            };
            for (const Flip& f : flips) {
                SCOPED_TRACE(testing::Message() << "stream at " << s.at << ", " << f.where);
                // QByteArray shares its data until written to. The write below detaches this copy,
                // so p.bytes stays intact for the next flip.
                QByteArray damaged = p.bytes;
                damaged[s.at + f.offset] = char(std::uint8_t(damaged[s.at + f.offset]) ^ f.mask);
                // Seeds are written for the first stream alone, one with damaged data and one with
                // a damaged checksum for each sample type. The type is negated because its values
                // are negative, which keeps a second hyphen out of the file name.
                if (&s == &streams.front() && (&f == &flips[0] || &f == &flips[3]))
                    Seed(QStringLiteral("damaged-tile-%1-%2").arg(-int(type)).arg(&f == &flips[0] ? "data" : "check")
                             .toLatin1().constData(),
                         damaged);
                DocumentList list;
                const bool loaded = LoadBytes(*m.format, damaged, list);
                // A flip in the padding bits after the last code changes
                // nothing that is decoded; the file then loads unchanged.
                if (loaded) {
                    EXPECT_EQ(Content(*list.items[0].document), Content(*p.doc));
                    // Padding bits exist in the final deflate byte alone. A load that succeeds
                    // after a flip at another offset is therefore a failure, even if the content
                    // looks right.
                    EXPECT_EQ(f.offset, s.size - 5);
                    continue;
                }
                EXPECT_EQ(m.format->ErrorText(), QStringLiteral("Damaged file!"));
                // A failed load leaves the caller's list empty: no half-read document is handed
                // out.
                EXPECT_TRUE(list.items.empty());
            }
        }
    }
}

// Every single-byte change of the tile data of a small project, each bit
// flipped alone and the whole byte inverted: a load that succeeds gives the
// saved pixels, any other ends with an error text. The one exception is a
// change zlib cannot see either: Adler-32 sums bytes with weights by place,
// so a changed distance that turns three bytes a, b, c into c, a, b keeps
// both sums; such a stream is checked to be one zlib takes as whole.
TEST(IlvexDamagedTiles, NoSingleByteChangeOfTileDataLoadsOtherPixels)
{
    Manager m;
    const TileProject p = MakeTileProject(m, DataStorage::ChannelType_UInt8, ISize{64, 64});
    const std::vector<std::string> original = Content(*p.doc);
    const std::vector<TileStream> streams = FindTileStreams(p.bytes, 1);
    // The image is 64x64, which is 4096 samples or exactly one tile for a channel, and there are
    // two channels. A different count would mean that the search missed a tile or took other bytes
    // for one.
    ASSERT_EQ(streams.size(), 2u);
    int loads = 0, refused = 0, unseen = 0;
    // The range starts two bytes before the stream, so the size word is changed too. With nine
    // masks for a byte, a stream of 1000 bytes gives 1002 * 9 = 9018 loads, which is why the
    // project is kept to two tiles.
    for (const TileStream& s : streams)
        for (int at = s.at - 2; at < s.at + s.size; ++at)
            for (std::uint8_t mask : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF}) {
                QByteArray damaged = p.bytes;
                damaged[at] = char(std::uint8_t(damaged[at]) ^ mask);
                DocumentList list;
                ++loads;
                if (!LoadBytes(*m.format, damaged, list)) {
                    ++refused;
                    EXPECT_FALSE(m.format->ErrorText().isEmpty());
                    continue;
                }
                // Equal content after a change is accepted here without asking why, as with flips
                // in padding bits.
                if (Content(*list.items[0].document) == original)
                    continue;
                // Other pixels: only from a stream whose checksum still holds.
                std::vector<std::uint8_t> out(4097);
                uLongf length = uLongf(out.size());
                uLong consumed = uLong(s.size);
                // A change in the size word leaves the stream itself untouched, so zlib has
                // nothing to miss. It is given an error code here, which sends such a load to the
                // failure below.
                const int zlib = at >= s.at ? uncompress2(out.data(), &length,
                                                          reinterpret_cast<const Bytef*>(damaged.constData()) + s.at,
                                                          &consumed)
                                            : Z_DATA_ERROR;
                if (zlib == Z_OK && length == out.size() && consumed == uLong(s.size))
                    ++unseen;
                else
                    ADD_FAILURE() << "byte " << at << " ^ " << int(mask) << " loads other pixels, zlib says "
                                  << zlib;
            }
    // Guards the test itself. If changed files mostly loaded, the changes would be missing the
    // tile data and the loop above would prove little.
    EXPECT_GT(refused, loads * 9 / 10);
    // Keeps the exception rare: fewer than one change in a thousand may slip past the checksum, so
    // a reader that ignored errors could not hide behind it.
    EXPECT_LT(unseen, loads / 1000) << "of " << loads << " changed files";
}

// The profile block's size is checked against the bytes behind it before
// anything is allocated; bytes that do not make a profile give one that
// keeps why, for the load to drop and say.
TEST(IlvexRecords, ProfileBlockSizes)
{
    // Writes the number in the byte order of the machine, which matches the file on a
    // little-endian one.
    auto u32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const QByteArray junk = QByteArray(40, 'j');
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string error; // "" for none
        const char* fault; // the fault of the profile given; null for none given
    };
    // Deflate cannot expand beyond about 1032 to 1. With 40 bytes behind the size the most is
    // 41280, and 1032 * 41 + 200 = 42512 lies just above it. A size of 100 passes that check, so
    // the junk reaches the inflater and fails there instead.
    const Case cases[] = {
        {"negative size", u32(0x80000000u) + junk, "Read beyond of file!", nullptr},
        {"beyond 64 MiB", u32(64u * 1024 * 1024 + 1) + junk, "Read beyond of file!", nullptr},
        {"more than deflate can give", u32(1032u * 41 + 200) + junk, "Read beyond of file!", nullptr},
        {"not a deflate stream", u32(100) + junk, "", "its compressed data do not inflate"},
        {"empty", u32(0), "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeTest::Memory m(c.bytes);
        Native::BlockFileStruct block(m.stream, 0, std::uint64_t(c.bytes.size()));
        SharedPtr<CMM::cProfile> profile;
        // Starts as true so that a call which returns false is told apart from one that did not
        // set it. When the call throws, the value keeps its start and is not checked.
        bool read = true;
        EXPECT_EQ(NativeTest::ErrorOf([&] { read = Native::ReadProfileBlock(block, profile); }), c.error);
        if (c.error.empty()) {
            EXPECT_FALSE(read);
        }
        // A profile object is given in one case alone, the stream that does not inflate. Refused
        // sizes and the empty block leave the pointer null.
        ASSERT_EQ(bool(profile), c.fault != nullptr);
        if (profile) {
            EXPECT_EQ(profile->LoadFault(), QLatin1String(c.fault));
        }
    }
}

// A document whose profile block does not read (its compressed bytes
// damaged) still loads, pixels and all, with the default profile of its
// channels; each load says once that the profile was dropped, as every
// reader does.
TEST(IlvexFormat, ADamagedProfileIsDroppedAndSaid)
{
    Manager m;
    ASSERT_TRUE(m.format);
    Saved s = ThreeDocuments();
    SaveOptionsRef options = m.Request(s.list, *s.composite, false);
    QByteArray file = m.SaveBytes(options);
    // The block as the writer stores it, found in the file; behind its size
    // dword the codec's stream turns to nonsense.
    NativeTest::Memory written;
    {
        Native::IlvexFileStruct out(&written.device);
        // Writing the same profile by itself yields the exact bytes the block has in the project
        // file. This way the test finds the block without knowing its offset.
        ASSERT_GT(Native::WriteProfileBlock(out, s.list.items[1].document->profile), 8);
    }
    const int at = file.indexOf(written.data);
    ASSERT_GE(at, 0);
    // A second occurrence would leave open which of the two the loader reads, so the block has to
    // be unique.
    ASSERT_EQ(file.indexOf(written.data, at + 1), -1);
    // The four size bytes are left alone. The block thus passes the size check and keeps its
    // length, so what follows it in the file stays where it is, and the damage shows when the data
    // are inflated.
    std::memset(file.data() + at + 4, 0x5a, std::size_t(written.data.size() - 4));
    Seed("damaged-profile", file);
    const ProfileRef fallback = DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB"));
    ASSERT_TRUE(fallback);
    const QString said = QStringLiteral("doc.ilvex: loaded partially: ICC profile dropped: it does not read (");
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered" : "plane");
        QByteArray copy = file;
        QBuffer device(&copy);
        // The expected message begins with this name. A memory buffer has no file name, so the
        // object name stands in for one.
        device.setObjectName(QStringLiteral("doc.ilvex"));
        device.open(QIODevice::ReadOnly);
        // A new capture for each pass, so the single message expected below is counted for one
        // load and not for both.
        TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
        ProfileRef profile;
        if (layered) {
            DocumentList back;
            ASSERT_TRUE(m.format->LoadData(&device, back, nullptr));
            ASSERT_EQ(back.items.size(), 3u);
            profile = back.items[1].document->profile;
            // Taken from document 1, the one whose profile is damaged, to show that its pixels
            // survive the loss.
            const RasterLayer& layer = RasterAt(*back.items[1].document, {0, 1, 0});
            ASSERT_TRUE(layer.pixels);
            for (int id : {2, 3, 4, 13})
                EXPECT_EQ(Crc(*layer.pixels->channel(ChannelId(id))), Crc(*s.composite->channel(ChannelId(id))));
        } else {
            PixelPlane plane;
            MetaData::ptr_t meta(new MetaData);
            ASSERT_TRUE(m.format->LoadPlane(&device, plane, profile, meta, nullptr, nullptr));
            for (int id : {2, 3, 4, 13})
                EXPECT_EQ(Crc(*plane.channel(ChannelId(id))), Crc(*s.composite->channel(ChannelId(id))));
        }
        EXPECT_EQ(profile.get(), fallback.get());
        const QStringList lines = capture.texts();
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(said)) << lines[0].toStdString();
    }
    // A thumbnail drawn from the composite says nothing, as other formats'
    // thumbnails do not.
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
    QImage thumbnail;
    // 1000 is more than the 256 of the stored thumbnail, so the picture has to be drawn from the
    // composite. That is the way on which a message about the profile could arise.
    ASSERT_TRUE(m.format->LoadThumbnail(&device, thumbnail, 1000, nullptr));
    EXPECT_FALSE(thumbnail.isNull());
    EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join('\n').toStdString();
}

// Document headers the program cannot work on are "Damaged file!"; the
// load fails and appends nothing.
TEST(IlvexRecords, DocumentHeadersRefused)
{
    // Builds the fixed part of a record: two bytes of empty name, three 32-bit numbers, one byte
    // of sample type and eight zero bytes, 23 bytes together. No layers follow.
    auto header = [](std::uint32_t w, std::uint32_t h, std::uint32_t set, int type) {
        QByteArray b(2, '\0'); // empty name
        for (std::uint32_t v : {w, h, set})
            b += QByteArray(reinterpret_cast<const char*>(&v), 4);
        b += char(type);
        b += QByteArray(8, '\0');
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string error;
    };
    // The first case has usable numbers and fails for want of a root group. The others change one
    // or two of its fields. 0x1 sets bit 0 alone, which counts as no channel because the ids start
    // at 1.
    const Case cases[] = {
        {"no root group", header(10, 10, 0x201c, -1), "Damaged file!"},
        {"zero width", header(0, 10, 0x201c, -1), "Damaged file!"},
        {"no channels", header(10, 10, 0x1, -1), "Damaged file!"},
        {"user sample type", header(10, 10, 0x201c, 3), "Damaged file!"},
        {"type below -4", header(10, 10, 0x201c, -5), "Damaged file!"},
        {"beyond the image limit", header(300001, 1, 0x201c, -1), "Image is too large!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is framed as a proper record, so the refusal comes from its content and not
        // from the framing around it.
        const QByteArray record = NativeTest::Framed(c.bytes, {});
        NativeTest::Memory m(record);
        Native::IlvexFileStruct file(&m.device);
        Native::TileTable tiles(file);
        Native::BlockFileStruct block(file, 0, std::uint64_t(record.size()));
        DocumentList list;
        EXPECT_EQ(NativeTest::ErrorOf([&] { Native::ReadDocumentRecord(block, Native::Keys::Document, tiles, list, nullptr); }),
                  c.error);
        EXPECT_TRUE(list.items.empty());
    }
}

// ---- earlier revisions -------------------------------------------------------------

struct OldFiles : ::testing::Test {
    QTemporaryDir dir;
    Manager m;

    void SetUp() override
    {
        // The generator runs anew for each test of this fixture, as each gets its own temporary
        // directory. Waiting also returns false when the interpreter cannot be started. A fatal
        // failure here makes GoogleTest skip the test body, so no test goes on with missing files.
        QProcess generator;
        generator.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NATIVE_FIXTURES), dir.path()});
        ASSERT_TRUE(generator.waitForFinished(60000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }
    // A file that cannot be opened is recorded as a failure and comes back as empty bytes. What
    // was read is also offered as a seed under the file's own name.
    QByteArray Read(const char* name)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Seed(name, bytes);
        return bytes;
    }
};

TEST_F(OldFiles, EarlierDocumentRecordJpegThumbnailAndGuideLists)
{
    const QByteArray bytes = Read("old.ilvex");
    DocumentList list;
    ASSERT_TRUE(LoadBytes(*m.format, bytes, list)) << m.format->ErrorText().toStdString();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].name, QStringLiteral("Old"));
    const DocumentData& doc = *list.items[0].document;
    EXPECT_EQ(doc.size, (ISize{100, 50}));
    // Paths of this revision are not read, even where the block is garbage.
    EXPECT_TRUE(doc.paths.empty());
    EXPECT_EQ(doc.editState.activePath, 0);
    ASSERT_EQ(doc.selections.size(), 1u);
    Selection& sel = const_cast<Selection&>(*doc.selections[0]);
    EXPECT_EQ(sel.GetName(), QStringLiteral("Old selection"));
    EXPECT_EQ(sel.GetFlags() & Selection::Flag_State, Selection::Flag_State);
    EXPECT_EQ(sel.GetOffset().x, 5.0);
    EXPECT_EQ(sel.GetOffset().y, 6.0);
    ASSERT_TRUE(sel.GetChannel());
    EXPECT_EQ(sel.GetChannel()->size(), (ISize{8, 4}));
    EXPECT_EQ(doc.editState.activeSelection, 1);
    const RasterLayer& layer = RasterAt(doc, {0});
    EXPECT_EQ(layer.name, QStringLiteral("Background"));
    ASSERT_TRUE(layer.pixels);
    // The JPEG thumbnail, fitted into 160.
    ASSERT_FALSE(doc.root->thumbnails.Images().empty());
    // The stored JPEG is 200x100, as the thumbnail sizes below show, so fitting it into 160 gives
    // 160x80.
    EXPECT_EQ(doc.root->thumbnails.Images().front().size(), QSize(160, 80));
    // The old guide list becomes guide lines through the centre.
    const MetaDataSection::ptr_t& ilvex = doc.GetMetaDataSection("/ILVEX");
    // An entry reads x, y and angle. The two old vertical guides at 10 and 20 pass through y = 25,
    // half the height of 50, at 90 degrees.
    EXPECT_EQ(ilvex->GetValue("Guidelines").toString(), QStringLiteral("10:25:90;20:25:90;"));
    EXPECT_FALSE(ilvex->HasValue("GuidelinesVert"));
    EXPECT_EQ(doc.GetMetaDataSection("/STD")->GetValue("YResolution").toDouble(), 72.0);

    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    const std::vector<ISize> sizes = m.format->GetThumbnailSizes(&device);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], (ISize{100, 50}));
    EXPECT_EQ(sizes[1], (ISize{200, 100}));
    QImage image;
    ASSERT_TRUE(m.format->LoadThumbnail(&device, image, 100, nullptr)) << m.format->ErrorText().toStdString();
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(Oracle(bytes).back(), "ok");
}

TEST_F(OldFiles, OversizedJpegThumbnailIsRefusedButTheDocumentLoads)
{
    const QByteArray bytes = Read("bigthumb.ilvex");
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    QImage image;
    // Asked for directly, the thumbnail is an error. Loading the document merely goes without it,
    // so a bad preview does not cost the user the pixels.
    EXPECT_FALSE(m.format->LoadThumbnail(&device, image, 100, nullptr));
    EXPECT_EQ(m.format->ErrorText(), QStringLiteral("Damaged file!"));
    DocumentList list;
    ASSERT_TRUE(LoadBytes(*m.format, bytes, list));
    EXPECT_TRUE(list.items[0].document->root->thumbnails.Images().empty());
}

TEST(IlvexGuides, OldGuideListsTable)
{
    struct Case {
        const char* horizontal;
        const char* vertical;
        const char* expected; // null: no "Guidelines" value
    };
    // The canvas is 100x50. A horizontal guide at 5 becomes 50:5:0, through the middle of the
    // width, and a vertical one at 10 becomes 10:25:90. Horizontal guides come first, empty and
    // non-numeric items are skipped, and a list with nothing usable gives no value at all.
    const Case cases[] = {
        {nullptr, "10;20", "10:25:90;20:25:90;"},
        {"5", nullptr, "50:5:0;"},
        {"5;;x;7.5", "1", "50:5:0;50:7.5:0;1:25:90;"},
        {"x", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        MetaData meta;
        // A null list leaves the key out altogether, which is a different input from an empty
        // text.
        if (c.horizontal)
            meta.GetSectionForWrite("/ILVEX")->SetValue("GuidelinesHorz", QString::fromLatin1(c.horizontal));
        if (c.vertical)
            meta.GetSectionForWrite("/ILVEX")->SetValue("GuidelinesVert", QString::fromLatin1(c.vertical));
        ConvertOldGuideLists(meta, 100, 50);
        const MetaDataSection::ptr& section = meta.GetSection("/ILVEX");
        // The old keys are gone afterwards even when nothing could be converted, so a later save
        // does not carry them on.
        EXPECT_FALSE(section->HasValue("GuidelinesHorz"));
        EXPECT_FALSE(section->HasValue("GuidelinesVert"));
        if (c.expected)
            EXPECT_EQ(section->GetValue("Guidelines").toString(), QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(section->HasValue("Guidelines"));
    }
}

} // namespace
