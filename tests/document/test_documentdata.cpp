// Document versions: defaults and copies, metadata access and resolution,
// the id rules of layers, selections and paths, adding layers, the look-ups
// through the layer tree (parents, locks, pruning, clipping stacks),
// thumbnails stored on objects, and the edited-path search.

#include "datastorage/base/channel/ChannelOps.h"
#include "DocCriticals.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"
#include "support/ChildAnswer.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::DataChannel;
using Ctx = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

using Ilvex::Document::Testing::DocCriticals;

// Tree builders: R(id) a raster layer, G(id, {children}) a group; both with
// an optional lock word and clipping flag.
Layer::ptr_t R(int id, std::uint32_t locks = 0, bool clipped = false)
{
    // A new layer keeps its own default flags. The clipping bit is ORed onto them, so a flag the
    // constructor may set is not lost.
    Layer::ptr_t l(new RasterLayer);
    l->SetId(id);
    l->SetLocks(locks);
    if (clipped)
        l->SetFlags(l->flags | Layer::Flag_Clipped);
    return l;
}

Layer::ptr_t G(int id, std::initializer_list<Layer::ptr_t> children, std::uint32_t locks = 0)
{
    // The children list belongs to LayerGroup and the returned pointer is to Layer, so the group
    // is filled through its own type first and handed to the counted pointer at the end. The
    // children keep the order of the braces, which is the stored order, top first.
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetLocks(locks);
    g->children.assign(children.begin(), children.end());
    return Layer::ptr_t(g);
}

// Writes into the root object the document already has. Copies of a document share that object, so
// a test that compares two versions must fill the tree before it copies; filling it afterwards
// would change both.
void setRoot(DocumentData& doc, std::initializer_list<Layer::ptr_t> children, std::uint32_t rootLocks = 0)
{
    doc.root->children.assign(children.begin(), children.end());
    doc.root->SetLocks(rootLocks);
}

// Reduces layers to their ids in the order given, so a failed comparison prints numbers instead of
// addresses and a wrong order shows up too.
std::vector<int> ids(const std::vector<const Layer*>& layers)
{
    std::vector<int> out;
    for (const Layer* l : layers)
        out.push_back(l->id);
    return out;
}

// An id of 0 means that none is assigned yet: AddSelection then picks one. Any other value is kept
// as it stands.
Selection::ptr_t sel(int id)
{
    Selection::ptr_t s(new Selection);
    s->SetId(id);
    return s;
}

// Both 0 and -1 count as no id for AddPath; a mask path held by a layer is also built with 0.
DocPath::ptr_t path(int id)
{
    DocPath::ptr_t p(new DocPath);
    p->SetId(id);
    return p;
}

std::vector<int> selectionIds(const DocumentData& doc)
{
    std::vector<int> out;
    for (const auto& s : doc.selections)
        out.push_back(s->GetId());
    return out;
}

std::vector<int> pathIds(const DocumentData& doc)
{
    std::vector<int> out;
    for (const auto& p : doc.paths)
        out.push_back(p->GetId());
    return out;
}

// ---------------------------------------------------------------- versions

TEST(DocumentData, NewVersionDefaults)
{
    DocumentData doc;
    // Bits 2, 3, 4 and 13 are set. All lie within 1 to 17, so SetChannelSet would store this value
    // unchanged.
    EXPECT_EQ(doc.channelSet, 0x201cu);
    EXPECT_EQ(int(doc.channelType), -1);
    EXPECT_EQ(doc.size, ISize(0, 0));
    ASSERT_TRUE(doc.root);
    EXPECT_EQ(doc.root->id, 0);
    EXPECT_TRUE(doc.root->children.empty());
    EXPECT_EQ(doc.objectName(), "DocumentData");
    // This flag starts out true, and EditState::Clear leaves it as it finds it, so the default
    // cannot be restored by clearing.
    EXPECT_TRUE(doc.editState.pathSelection.anchorsOnly);
    EXPECT_FALSE(doc.historyMark);
    EXPECT_FALSE(doc.metadata);
    EXPECT_EQ(doc.parent(), nullptr);
}

TEST(DocumentData, CopySharesObjectsAndDropsTheHistoryMark)
{
    DocumentData::ptr_t a(new DocumentData);
    a->metadata = MetaData::ptr_t(new MetaData);
    a->selections.push_back(sel(3));
    a->paths.push_back(path(2));
    a->editState.selectedLayers = {4, 5};
    a->editState.activePath = 2;
    a->historyMark = true;
    // Assigning the pointer only adds a holder. With two holders detach has to make a copy, and
    // that copy is what the rest of the test looks at.
    DocumentData::ptr_t b = a;
    b.detach();
    ASSERT_NE(a.get(), b.get());
    // Each version has its own serial. Thumbnail keys contain it, so keys made for two versions
    // differ even while both share the same layer.
    EXPECT_NE(a->serial(), b->serial());
    // The copy is shallow: tree, metadata, selections and paths are the same objects in both
    // versions. Whoever writes to one of them must detach it first, or the change appears in the
    // older version as well.
    EXPECT_EQ(a->root.get(), b->root.get());
    EXPECT_EQ(a->metadata.get(), b->metadata.get());
    EXPECT_EQ(a->selections[0].get(), b->selections[0].get());
    EXPECT_EQ(a->paths[0].get(), b->paths[0].get());
    EXPECT_EQ(b->editState.selectedLayers, (std::vector<int>{4, 5}));
    EXPECT_EQ(b->editState.activePath, 2);
    // The mark belongs to the one version it was set on, while the edit state, with its selected
    // layers and active path, is carried over.
    EXPECT_FALSE(b->historyMark);
    EXPECT_TRUE(a->historyMark);
}

TEST(DocumentData, ChannelSetKeepsIdsOneToSeventeen)
{
    // The stored word is the input masked with 0x3fffe, that is bits 1 to 17. Bit 0 (0x1) and bit
    // 18 (0x40000) fall away, while 0x20002, made of bits 17 and 1, passes whole.
    const struct {
        std::uint32_t in, stored;
    } cases[] = {{0xffffffffu, 0x3fffeu}, {0x201cu, 0x201cu}, {0x1u, 0x0u}, {0x40000u, 0x0u}, {0x20002u, 0x20002u}};
    for (const auto& c : cases) {
        DocumentData doc;
        doc.SetChannelSet(c.in);
        EXPECT_EQ(doc.channelSet, c.stored) << std::hex << c.in;
    }
}

// ---------------------------------------------------------------- metadata

TEST(DocumentData, Resolution)
{
    struct Case {
        const char* what;
        bool withStd;
        // An invalid QVariant stands for an entry that is not written to the section, which
        // differs from an entry holding zero.
        QVariant x, y, unit;
        double ex, ey;
    };
    // Unit 3 is converted with 2.54, so 28.35 gives 72.009; other units pass the numbers through.
    // One missing or non-positive value resets both axes to 72, never just the one: "zero x" loses
    // its good 300 in y.
    const Case cases[] = {
        {"per centimetre", true, 28.35, 28.35, 3, 72.009, 72.009},
        {"per inch", true, 300.0, 300.0, 2, 300.0, 300.0},
        {"other unit", true, 150.0, 200.0, 7, 150.0, 200.0},
        {"zero x", true, 0.0, 300.0, 2, 72.0, 72.0},
        {"negative y", true, 300.0, -1.0, 2, 72.0, 72.0},
        {"no unit", true, 300.0, 300.0, QVariant(), 72.0, 72.0},
        {"no y", true, 300.0, QVariant(), 2, 72.0, 72.0},
        {"no /STD", false, 300.0, 300.0, 2, 72.0, 72.0},
    };
    for (const Case& c : cases) {
        DocumentData doc;
        doc.metadata = MetaData::ptr_t(new MetaData);
        // The write look-up creates a section that is not there. Taking /EXIF therefore gives a
        // document that has metadata but no /STD, although the same three entries are stored.
        MetaDataSection::ptr_t& s = doc.GetMetaDataSectionForWrite(c.withStd ? "/STD" : "/EXIF");
        ASSERT_TRUE(s);
        if (c.x.isValid())
            s->SetValue("XResolution", c.x);
        if (c.y.isValid())
            s->SetValue("YResolution", c.y);
        if (c.unit.isValid())
            s->SetValue("ResolutionUnit", c.unit);
        // Starting from 0 shows that the fallback of 72 is really written by the call and not left
        // over from the caller.
        double x = 0, y = 0;
        doc.GetResolution(x, y);
        EXPECT_NEAR(x, c.ex, 1e-9) << c.what;
        EXPECT_NEAR(y, c.ey, 1e-9) << c.what;
    }
    DocumentData none;
    double x = 0, y = 0;
    none.GetResolution(x, y);
    EXPECT_EQ(x, 72.0);
    EXPECT_EQ(y, 72.0);
}

TEST(DocumentData, MetaDataWritesDetachFromOtherVersions)
{
    // Without a metadata object even the write look-up answers null and creates nothing, so a
    // caller must set metadata before it asks for a section to write.
    DocumentData bare;
    EXPECT_FALSE(bare.GetMetaDataSection("/STD"));
    EXPECT_FALSE(bare.GetMetaDataSectionForWrite("/STD"));
    EXPECT_FALSE(bare.RemoveMetaDataSection("/STD"));
    EXPECT_FALSE(bare.metadata);

    DocumentData::ptr_t a(new DocumentData);
    a->metadata = MetaData::ptr_t(new MetaData);
    a->GetMetaDataSectionForWrite("/STD")->SetValue("XResolution", 10.0);
    a->GetMetaDataSectionForWrite("/EXIF");
    DocumentData::ptr_t b = a;
    b.detach();
    ASSERT_EQ(a->metadata.get(), b->metadata.get());

    // The write look-up first gives b its own metadata and section, since a still holds the old
    // ones. The pointer must be asked for through b: one taken from a beforehand would write into
    // a.
    b->GetMetaDataSectionForWrite("/STD")->SetValue("XResolution", 20.0);
    EXPECT_NE(a->metadata.get(), b->metadata.get());
    EXPECT_EQ(a->GetMetaDataSection("/STD")->GetValue("XResolution").toDouble(), 10.0);
    EXPECT_EQ(b->GetMetaDataSection("/STD")->GetValue("XResolution").toDouble(), 20.0);

    // This third version starts from a, whose metadata it still shares, so removing a section has
    // to detach just as writing a value does. The second removal answers false because the section
    // is already gone from c.
    DocumentData::ptr_t c = a;
    c.detach();
    EXPECT_TRUE(c->RemoveMetaDataSection("/EXIF"));
    EXPECT_FALSE(c->GetMetaDataSection("/EXIF"));
    EXPECT_TRUE(a->GetMetaDataSection("/EXIF"));
    EXPECT_FALSE(c->RemoveMetaDataSection("/EXIF"));
}

// ---------------------------------------------------------------- ids

TEST(DocumentData, MakeLayerIdTakesTheSmallestFreeId)
{
    // The ids of groups and of layers at every depth are taken together. In the nested case 1, 2,
    // 3, 4, 5 and 7 are in use, so 6 is the first gap; a repeated id fills just one place.
    const struct {
        const char* what;
        std::vector<Layer::ptr_t> tree;
        int expected;
    } cases[] = {
        {"{1, 2, 4}", {R(1), R(2), R(4)}, 3},
        {"{2, 3}", {R(2), R(3)}, 1},
        {"empty", {}, 1},
        {"group ids and nested layers count", {R(1), G(2, {R(3), G(4, {R(5)})}), R(7)}, 6},
        {"stored order does not matter", {R(3), R(1), R(2)}, 4},
        {"duplicates", {R(1), R(1), R(2)}, 3},
    };
    for (const auto& c : cases) {
        DocumentData doc;
        doc.root->children = c.tree;
        EXPECT_EQ(doc.MakeLayerId(), c.expected) << c.what;
    }
}

TEST(DocumentData, MakeSelectionId)
{
    // Selections do not follow the layer rule in every case. A lone id above 1 gives the number
    // just below it, so {5} gives 4, not 1. With several ids the smallest free one is taken: {1,
    // 3} gives 2 and {2, 3} gives 1.
    const struct {
        std::vector<int> ids;
        int expected;
    } cases[] = {
        {{}, 1}, {{5}, 4}, {{1}, 2}, {{0}, 1}, {{2}, 1}, {{1, 3}, 2}, {{2, 3}, 1}, {{3, 1, 2}, 4},
    };
    for (const auto& c : cases) {
        DocumentData doc;
        for (int id : c.ids)
            doc.selections.push_back(sel(id));
        EXPECT_EQ(doc.MakeSelectionId(), c.expected) << ::testing::PrintToString(c.ids);
    }
}

TEST(DocumentData, MakePathId)
{
    // With keepFirst the answer 1 is never given: no paths give 2, {5} gives 6 and {2, 3} gives 4,
    // while {1, 4} still fills the gap at 2. Without it the smallest free positive id wins, so {5}
    // and {2, 3} both give 1. The ids 0 and -1 take up no place.
    const struct {
        bool keepFirst;
        std::vector<int> ids;
        int expected;
    } cases[] = {
        {true, {}, 2},  {true, {1}, 2},  {true, {5}, 6},  {true, {2, 3}, 4}, {true, {1, 2}, 3},
        {true, {1, 4}, 2}, {true, {0}, 2}, {true, {-1}, 2},
        {false, {}, 1}, {false, {5}, 1}, {false, {2, 3}, 1}, {false, {1}, 2}, {false, {1, 2}, 3},
        {false, {-1, 1}, 2},
    };
    for (const auto& c : cases) {
        DocumentData doc;
        for (int id : c.ids)
            doc.paths.push_back(path(id));
        EXPECT_EQ(doc.MakePathId(c.keepFirst), c.expected)
            << "keepFirst " << c.keepFirst << " ids " << ::testing::PrintToString(c.ids);
    }
}

// A reader builds its version with an index of the ids and places in use;
// every answer must be the one the walk over the whole tree gives. Random
// additions (fresh ids, given ids, used ones, missing and non-group
// parents, anchors) go to two copies of one starting tree, one indexed.
namespace indexed {

// Writes a tree as text by recursion, so that comparing two strings compares ids, names, nesting
// and child order at once.
std::string shape(const Layer& layer)
{
    std::string out = std::to_string(layer.id) + layer.name.toStdString();
    // Only groups get brackets. An empty group 3 is written "3()" and a raster layer 3 is written
    // "3", so a wrong layer kind shows up as well.
    if (const auto* group = qobject_cast<const LayerGroup*>(&layer)) {
        out += "(";
        for (const Layer::ptr_t& child : group->children)
            out += (child ? shape(*child) : std::string("null")) + " ";
        out += ")";
    }
    return out;
}

std::string pathIds(const DocumentData& doc)
{
    std::string out;
    for (const DocPath::ptr_t& p : doc.paths)
        out += std::to_string(p->GetId()) + " ";
    return out;
}

} // namespace indexed

TEST(DocumentData, AnIndexedBuildGivesTheIdsAndPlacesOfTheWalk)
{
    DocCriticals log; // the additions under a non-group say so
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        // Gives 0 to n - 1 and needs n above zero, as the remainder by zero is undefined. All
        // draws of a run come from one seed, so the seed and step in a failure message are enough
        // to repeat it.
        auto below = [&](int n) { return int(rng() % unsigned(n)); };
        // The variable indexed does not hide the namespace of the same name: a name before :: is
        // looked up among namespaces and types only, so indexed::shape still works below.
        DocumentData plain, indexed;
        // A starting tree with gaps, and paths with gaps and the no-path ids.
        for (DocumentData* doc : {&plain, &indexed}) {
            // A fresh generator with the same seed for each document makes both take the same
            // draws. They get equal trees and paths made of separate objects, so a write to one
            // cannot reach the other.
            std::mt19937 same(seed);
            if (same() % 2)
                setRoot(*doc, {R(2), G(3, {R(5), G(9, {R(4)})}), R(12)});
            for (int id : {3, -1, 1, 7})
                if (same() % 2)
                    doc->paths.push_back(path(id));
        }
        // These lists are the same whether or not the starting tree was built. When it was not,
        // ids such as 3 and 9 name absent groups at first, which adds more cases of a missing
        // parent.
        std::vector<int> groups{0, 3, 9};
        std::vector<int> layers{2, 3, 5, 9, 4, 12};
        std::vector<int> paths{3, 1, 7};
        // The index is opened after the direct writes to the children and paths. From here on the
        // document is changed through its own methods and the slots they return, which is what an
        // index needs to stay in step.
        DocumentData::IndexedBuild build(indexed);
        for (int step = 0; step < 60; ++step) {
            // Kinds 0 to 5 add a layer and 6 to 8 add a path. Kind 9 is split by one more draw
            // into a write through a found slot and a plain question for the next free ids.
            const int kind = below(10);
            if (kind < 6) {
                const bool group = below(3) == 0;
                // One addition in four brings its own id from 1 to 40, which may be in use
                // already; the rest pass 0 and are numbered by the document.
                const int given = below(4) == 0 ? 1 + below(40) : 0;
                int parent = groups[below(int(groups.size()))];
                // Now and then the parent is any known layer, raster ones included, or the absent
                // 99. That id cannot turn up later: given ids stop at 40, and six starting layers
                // with 60 additions leave the smallest free id far below it.
                if (below(8) == 0)
                    parent = below(2) ? layers[below(int(layers.size()))] : 99;
                const int anchor = below(3) == 0 ? layers[below(int(layers.size()))] : 0;
                const int where = 1 + below(2);
                int got[2];
                for (int k = 0; k < 2; ++k) {
                    // Each document needs its own new object, because AddLayer writes the id into
                    // the layer and takes it into the tree. The cast gives both arms of the
                    // conditional the common type Layer*.
                    Layer::ptr_t layer(group ? static_cast<Layer*>(new LayerGroup) : new RasterLayer);
                    layer->SetId(given);
                    got[k] = (k ? indexed : plain).AddLayer(layer, parent, anchor, where);
                }
                ASSERT_EQ(got[0], got[1]) << seed << " step " << step;
                // An answer of 0 means that nothing was inserted. Recording it would make 0 a
                // candidate anchor or parent that stands for no added layer.
                if (got[0] != 0) {
                    layers.push_back(got[0]);
                    if (group)
                        groups.push_back(got[0]);
                }
            } else if (kind < 9) {
                // Given path ids run from -1 to 10, so they cover the two no-path values and ids
                // that are already taken.
                const int given = below(4) == 0 ? below(12) - 1 : 0;
                const bool keepFirst = below(2);
                // Three times in four the path goes next to the one added last, as when a list is
                // read in order; otherwise the anchor is any number from -1 to 10, often one that
                // names no path.
                const int anchor = below(4) ? (paths.empty() ? 0 : paths.back()) : below(12) - 1;
                const int where = below(3);
                int got[2];
                for (int k = 0; k < 2; ++k) {
                    DocPath::ptr_t p = path(given);
                    got[k] = (k ? indexed : plain).AddPath(p, keepFirst, anchor, where);
                }
                ASSERT_EQ(got[0], got[1]) << seed << " step " << step;
                paths.push_back(got[0]);
            } else if (kind < 10 && below(2)) {
                // A write through the slot found reaches the same layer, and
                // a version taken before keeps what it had.
                const int id = below(4) ? layers[below(int(layers.size()))] : below(50) - 2;
                // Holding the old root makes the tree shared, so the write look-up must copy the
                // groups on its way down. If it wrote in place, the text taken from this root
                // would no longer match after the loop.
                const LayerGroup::ptr_t before = indexed.root;
                const std::string old = indexed::shape(*before);
                const QString name = QStringLiteral("n%1").arg(step);
                for (DocumentData* doc : {&plain, &indexed}) {
                    Layer::ptr_t& slot = doc->FindLayerForWrite(id);
                    ASSERT_EQ(bool(slot), bool(plain.FindLayer(id))) << seed << " step " << step << " id " << id;
                    if (slot) {
                        ASSERT_EQ(slot->id, id);
                        // The look-up makes the slot writable, but the layer in it may still be
                        // shared with the tree held in before. Detaching copies the layer, and
                        // only then may its name change.
                        slot.detach();
                        slot->SetName(name);
                    }
                }
                ASSERT_EQ(indexed::shape(*before), old) << seed << " step " << step;
            } else {
                // Asking for an id changes nothing, so both questions can be compared directly, in
                // the middle of the build and with whatever gaps the earlier steps left.
                ASSERT_EQ(plain.MakeLayerId(), indexed.MakeLayerId()) << seed << " step " << step;
                const bool keepFirst = below(2);
                ASSERT_EQ(plain.MakePathId(keepFirst), indexed.MakePathId(keepFirst)) << seed << " step " << step;
            }
        }
        EXPECT_EQ(indexed::shape(*plain.root), indexed::shape(*indexed.root)) << seed;
        EXPECT_EQ(indexed::pathIds(plain), indexed::pathIds(indexed)) << seed;
        // The look-ups are compared id by id because equal trees alone would not show a stale
        // index entry. The value -100 stands for not found and is no layer's id.
        for (int id = -1; id <= 45; ++id)
            EXPECT_EQ(plain.FindLayer(id) ? plain.FindLayer(id)->id : -100,
                      indexed.FindLayer(id) ? indexed.FindLayer(id)->id : -100)
                << seed << " " << id;
    }
}

TEST(DocumentData, ABuildOfManyLayersAndPathsTakesTimeInProportion)
{
    // 30,000 layers and 30,000 paths: with each id found by a walk over all
    // and a sort, about 10 s of processor time; now some 0.05 s.
    const TestSupport::ChildAnswer answer = TestSupport::AnswerOfChild([] {
        // The limit covers a whole process and exceeding it ends that process by a signal, so the
        // work runs in a child and the test run survives. It counts processor time, not elapsed
        // time, so a busy machine does not fail the test. Where the tight bound does not apply, 60
        // seconds only stop a runaway.
        const rlim_t seconds = TestSupport::kCpuBoundsApply && !TestSupport::kThreadSanitizer ? 2 : 60;
        const rlimit cpu{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        DocumentData doc;
        DocumentData::IndexedBuild build(doc);
        int last = 0, previousPath = 0;
        for (int i = 0; i < 30000; ++i) {
            Layer::ptr_t layer(new RasterLayer);
            // Anchor 0 puts each layer in front of the others, and the ids count up from 1, so the
            // last one is 30000.
            last = doc.AddLayer(layer, 0, 0, 0);
            DocPath::ptr_t p(new DocPath);
            // Where 2 places the path after the one before it, which keeps the list in the order
            // of creation. As keepFirst leaves out 1, the ids run from 2 to 30001.
            previousPath = doc.AddPath(p, true, previousPath, 2);
        }
        // The last ids show the numbering and the two ends of the path list show the placement, so
        // a fast build that put paths in the wrong place would still fail.
        return std::to_string(last) + " " + std::to_string(previousPath) + " " +
               std::to_string(doc.paths.front()->GetId()) + " " + std::to_string(doc.paths.back()->GetId());
    });
    EXPECT_TRUE(WIFEXITED(answer.status)) << "stopped by signal " << WTERMSIG(answer.status) << ": over its CPU limit";
    EXPECT_EQ(answer.text, "30000 30001 2 30001");
}

TEST(DocumentData, DeepGroupsAreFilledAndFoundInTimeInProportion)
{
    // 3,000 groups each inside the one before, with a layer added into the
    // innermost after each, and each group then taken for writing from the
    // innermost out, as a reader closes them. With the whole subtree searched
    // at every level on the way down this took minutes; now about 0.1 s. The
    // same without the index: one walk per look-up.
    for (const bool withIndex : {true, false}) {
        const TestSupport::ChildAnswer answer = TestSupport::AnswerOfChild([withIndex] {
            const rlim_t seconds = TestSupport::kCpuBoundsApply && !TestSupport::kThreadSanitizer ? 3 : 60;
            const rlimit cpu{seconds, seconds};
            ::setrlimit(RLIMIT_CPU, &cpu);
            // Without the index every look-up is a walk over the tree, so the total work grows
            // with the square of the depth. Half the depth keeps that variant within the same
            // limit.
            const int depth = withIndex ? 3000 : 1500;
            DocumentData doc;
            // The pointer makes the index optional and keeps it alive to the end of the lambda. It
            // is declared after the document, so it is destroyed before the document it refers to.
            std::unique_ptr<DocumentData::IndexedBuild> build;
            if (withIndex)
                build = std::make_unique<DocumentData::IndexedBuild>(doc);
            std::vector<int> open;
            for (int i = 0; i < depth; ++i) {
                Layer::ptr_t group(new LayerGroup);
                // Each group goes into the one opened before it; the first goes under the root, id
                // 0. Groups and rasters take turns, so groups get 1, 3, 5 and so on, and rasters
                // the even ids.
                open.push_back(doc.AddLayer(group, open.empty() ? 0 : open.back(), 0, 0));
                Layer::ptr_t raster(new RasterLayer);
                doc.AddLayer(raster, open.back(), 0, 0);
            }
            int named = 0;
            while (!open.empty()) {
                Layer::ptr_t& slot = doc.FindLayerForWrite(open.back());
                slot.detach();
                slot->SetName(QStringLiteral("closed"));
                // Counts the slots that really hold the group asked for. The sum must equal the
                // depth, so one wrong look-up changes the answer.
                named += slot->id == open.back();
                open.pop_back();
            }
            return std::to_string(named) + " " + std::to_string(doc.MakeLayerId());
        });
        EXPECT_TRUE(WIFEXITED(answer.status)) << "stopped by signal " << WTERMSIG(answer.status)
                                              << ": over its CPU limit";
        // With 3000 groups and 3000 rasters the ids 1 to 6000 are used without a gap, which makes
        // 6001 the next free one; at depth 1500 it is 3001.
        EXPECT_EQ(answer.text, withIndex ? "3000 6001" : "1500 3001");
    }
}

// ---------------------------------------------------------------- adding layers

TEST(DocumentData, AddLayerGivesAnIdAndSelectsIntoAnEmptySelection)
{
    DocumentData doc;
    setRoot(doc, {R(1), R(2)});
    Layer::ptr_t fresh(new RasterLayer);
    Layer::ptr_t otherHolder = fresh; // the caller's pointer is detached, not the shared object
    // The layer comes in with id 0 and gets 3, the smallest free one. Anchor 2 with where 2 puts
    // it after layer 2, and the caller's pointer then refers to the very object in the tree.
    EXPECT_EQ(doc.AddLayer(fresh, 0, 2, 2), 3);
    EXPECT_EQ(fresh->id, 3);
    EXPECT_EQ(otherHolder->id, 0);
    ASSERT_EQ(doc.root->children.size(), 3u);
    EXPECT_EQ(doc.root->children[2].get(), fresh.get());
    EXPECT_EQ(doc.editState.selectedLayers, std::vector<int>{3});

    // A selection that is there stays; an id that is there is kept.
    Layer::ptr_t named = R(9);
    // With no anchor the layer goes to the front of the root's children. Layer 3, selected by the
    // first addition, stays selected, because only an empty selection is filled.
    EXPECT_EQ(doc.AddLayer(named, 0, 0, 0), 9);
    EXPECT_EQ(doc.root->children[0]->id, 9);
    EXPECT_EQ(doc.editState.selectedLayers, std::vector<int>{3});
}

TEST(DocumentData, AddLayerIntoANestedGroupLeavesTheOldVersionAlone)
{
    DocumentData::ptr_t before(new DocumentData);
    // The tree is built before the copy, so both versions start with the same root and groups.
    setRoot(*before, {G(10, {G(20, {R(30)})}), R(1)});
    DocumentData::ptr_t after = before;
    after.detach();

    Layer::ptr_t layer(new RasterLayer);
    // Of 1, 10, 20 and 30 the smallest free id is 2. The new layer is placed after 30 inside group
    // 20, two levels below the root.
    EXPECT_EQ(after->AddLayer(layer, 20, 30, 2), 2);

    const auto& oldInner = static_cast<const LayerGroup&>(*before->FindLayer(20));
    const auto& newInner = static_cast<const LayerGroup&>(*after->FindLayer(20));
    EXPECT_EQ(oldInner.children.size(), 1u);
    ASSERT_EQ(newInner.children.size(), 2u);
    EXPECT_EQ(newInner.children[1]->id, 2);
    // Only the groups on the way down to the insertion, the root, 10 and 20, are copied. This is
    // what makes a new version cheap, and it is also why a pointer to one of these groups taken
    // earlier does not see the new child.
    EXPECT_NE(before->root.get(), after->root.get());
    EXPECT_NE(before->FindLayer(10).get(), after->FindLayer(10).get());
    // Siblings off the path stay shared.
    EXPECT_EQ(before->FindLayer(1).get(), after->FindLayer(1).get());
    EXPECT_EQ(before->FindLayer(30).get(), after->FindLayer(30).get());
}

TEST(DocumentData, AddLayerUnderANonGroupInsertsNothingAndSelectsNothing)
{
    // The message prints the parent id as an unsigned 32-bit number, so -1 comes out as
    // 4294967295. A raster layer and an absent id give the same text.
    const struct {
        const char* what;
        int parentId;
        const char* message;
    } cases[] = {
        {"raster parent", 1, "ParentId( 1 ) isn't LayerGroup\n"},
        {"absent parent", 77, "ParentId( 77 ) isn't LayerGroup\n"},
        {"negative id printed unsigned", -1, "ParentId( 4294967295 ) isn't LayerGroup\n"},
    };
    for (const auto& c : cases) {
        DocumentData doc;
        setRoot(doc, {R(1)});
        const LayerGroup* rootBefore = doc.root.get();
        // The log is made anew for each case and before the call, so it holds the one message of
        // this case and nothing from the case before.
        DocCriticals log;
        Layer::ptr_t layer(new RasterLayer);
        EXPECT_EQ(doc.AddLayer(layer, c.parentId, 0, 0), 0) << c.what;
        EXPECT_EQ(doc.root.get(), rootBefore) << c.what;
        EXPECT_EQ(doc.root->children.size(), 1u) << c.what;
        EXPECT_TRUE(doc.editState.selectedLayers.empty()) << c.what;
        ASSERT_EQ(log.texts().size(), 1) << c.what;
        EXPECT_EQ(log.texts()[0].toStdString(), c.message) << c.what;
    }
}

// ---------------------------------------------------------------- tree look-ups

// root{ A1, G10{ P20{ L30, M31 }, B21 }, C2 } with locks on every group.
class Tree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every lock word that is set has a bit of its own, so a combined value shows which groups
        // went into it. The root has 0x100, which would be seen at once if it were counted as
        // inherited.
        setRoot(doc, {R(1, 0x1), G(10, {G(20, {R(30, 0x40), R(31)}, 0x4), R(21, 0x8)}, 0x2), R(2)}, 0x100);
    }
    DocumentData doc;
};

TEST_F(Tree, ParentsAndLocks)
{
    // Inherited locks are the OR over the enclosing groups without the root: layer 30 gets 0x2 |
    // 0x4 = 0x6, and its own 0x40 is reported apart. For the root itself and for an absent id both
    // values are 16 and there is no parent.
    const struct {
        int id;
        int parent;                // -1: none
        std::vector<int> innermost; // GetParentGroups, innermost first
        int inherited, own;
    } cases[] = {
        {1, 0, {0}, 0, 0x1},
        {2, 0, {0}, 0, 0},
        {10, 0, {0}, 0, 0x2},
        {20, 10, {10, 0}, 0x2, 0x4},
        {21, 10, {10, 0}, 0x2, 0x8},
        {30, 20, {20, 10, 0}, 0x6, 0x40},
        {31, 20, {20, 10, 0}, 0x6, 0},
        {99, -1, {}, 16, 16},
        {0, -1, {}, 16, 16},
    };
    for (const auto& c : cases) {
        const LayerGroup* parent = doc.FindParentGroup(c.id);
        if (c.parent < 0) {
            EXPECT_EQ(parent, nullptr) << c.id;
        } else {
            ASSERT_NE(parent, nullptr) << c.id;
            EXPECT_EQ(parent->id, c.parent) << c.id;
            // The root is also compared by address, since id 0 is what any layer has before it is
            // numbered.
            if (c.parent == 0) {
                EXPECT_EQ(parent, doc.root.get()) << c.id;
            }
        }

        // The list starts with an entry so that a call that only appended, without clearing, would
        // be caught.
        std::vector<const Layer*> groups{doc.root.get()}; // cleared first
        doc.GetParentGroups(c.id, groups, true);
        EXPECT_EQ(ids(groups), c.innermost) << c.id;
        doc.GetParentGroups(c.id, groups, false);
        EXPECT_EQ(ids(groups), std::vector<int>(c.innermost.rbegin(), c.innermost.rend())) << c.id;

        // The -5 cannot be a result, so it shows that both outputs are written even when the id is
        // absent.
        int inherited = -5, own = -5;
        const Layer* lockParent = doc.CalcTotalLocks(c.id, inherited, own);
        EXPECT_EQ(inherited, c.inherited) << c.id;
        EXPECT_EQ(own, c.own) << c.id;
        EXPECT_EQ(lockParent, c.parent < 0 ? nullptr : static_cast<const Layer*>(parent)) << c.id;
    }
}

TEST_F(Tree, PruneLayerSelection)
{
    // A layer goes when its direct parent is listed, judged by the list as given: with {10, 20,
    // 30} layer 30 goes because of 20, though 20 goes too. With {10, 30} it stays, as its parent
    // 20 is not listed. The groups around the passed id are removed beforehand. Selected effects
    // do not survive when more than one layer is left.
    const struct {
        const char* what;
        std::vector<int> listed;
        int id;
        bool effects;
        std::vector<int> kept;
        bool effectsKept;
    } cases[] = {
        {"layer inside a listed group inside a listed group", {10, 20, 30}, 0, false, {10}, false},
        {"listed in reverse", {30, 20, 10}, 0, false, {10}, false},
        {"parent not listed: the layer stays", {10, 30}, 0, false, {10, 30}, false},
        {"direct parent listed", {20, 31, 30}, 0, false, {20}, false},
        {"unrelated layers", {1, 2, 21}, 0, false, {1, 2, 21}, false},
        {"the id's groups leave first", {10, 30}, 30, true, {30}, true},
        {"a group's own id is not removed", {20, 10}, 20, true, {20}, true},
        {"ids not in the tree stay", {99, 10, 20}, 0, false, {99, 10}, false},
        {"effects dropped with two left", {1, 2}, 0, true, {1, 2}, false},
        {"empty list", {}, 30, true, {}, true},
    };
    for (const auto& c : cases) {
        EditState state;
        state.selectedLayers = c.listed;
        state.effectsSelected = c.effects;
        if (c.effects)
            state.selectedEffects = {0, 2};
        doc.PruneLayerSelection(state, c.id);
        EXPECT_EQ(state.selectedLayers, c.kept) << c.what;
        EXPECT_EQ(state.effectsSelected, c.effectsKept) << c.what;
        EXPECT_EQ(state.selectedEffects.empty(), !c.effectsKept) << c.what;
    }
}

TEST(DocumentData, ClippingGroupIds)
{
    // Stored order, top first: W and X clip to Y; Z alone. Inside group 50:
    // the bottom child is clipped to nothing.
    DocumentData doc;
    setRoot(doc, {R(1, 0, true), R(2, 0, true), R(3), R(4),
                  G(50, {R(51), R(52, 0, true), R(53), R(54, 0, true)})});
    // A stack is a run of clipped layers plus the unclipped layer below it, and each member gives
    // the same answer: 1, 2 and 3 all yield {1, 2, 3}. Layer 51 has nothing clipped to it and 54
    // has no base below it, so both give an empty list.
    const struct {
        int id;
        std::vector<int> group;
    } cases[] = {
        {1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2, 3}}, {4, {}},      {50, {}}, {51, {}},
        {52, {52, 53}}, {53, {52, 53}}, {54, {}},       {99, {}},     {0, {}},
    };
    for (const auto& c : cases) {
        // The -1 must vanish even where the answer is empty, so the call has to clear the list and
        // not just leave it alone.
        std::vector<int> out{-1};
        doc.GetClippingGroupIds(c.id, out);
        EXPECT_EQ(out, c.group) << c.id;

        // The pointer form of the direct parent answers the same members.
        if (const LayerGroup* parent = doc.FindParentGroup(c.id)) {
            std::vector<Layer*> layers{nullptr};
            parent->GetClippingGroup(c.id, layers);
            ASSERT_EQ(layers.size(), c.group.size()) << c.id;
            for (size_t i = 0; i < layers.size(); ++i)
                EXPECT_EQ(layers[i], doc.FindLayer(c.group[i]).get()) << c.id;
        }
    }
}

// ---------------------------------------------------------------- random trees

// A random tree checked against plain maps built while making it: parent
// of each id, lock words, and the clipping stacks found by cutting each
// child list into runs.
struct RandomTree {
    std::map<int, int> parentOf;           // id -> parent group id (0 root)
    std::map<int, std::uint32_t> locksOf;  // id -> lock word
    std::map<int, std::vector<int>> stackOf; // id -> its clipping stack
    std::set<int> groups;

    std::mt19937 rng;
    std::set<int> used;

    explicit RandomTree(unsigned seed) : rng(seed) {}

    // Draws from 1 to 60 until the set accepts an id. The loop ends only while an id is free, so a
    // larger tree in fill needs a wider range here.
    int freshId()
    {
        for (;;) {
            const int id = int(rng() % 60) + 1;
            if (used.insert(id).second)
                return id;
        }
    }

    // Fills one group by recursion and writes down for each child what the document should later
    // answer. The records come from the random draws and not from the finished tree, so they do
    // not depend on the look-ups under test.
    void fill(LayerGroup& g, int gid, int depth)
    {
        const int n = int(rng() % 6);
        std::vector<bool> clipped;
        for (int i = 0; i < n; ++i) {
            const int id = freshId();
            const std::uint32_t locks = 1u << (rng() % 8);
            const bool clip = rng() % 2;
            Layer::ptr_t child;
            // Subgroups are made at depths 0 to 2 only, which ends the recursion: a group at depth
            // 3 holds raster layers alone.
            if (depth < 3 && rng() % 3 == 0) {
                auto* sub = new LayerGroup;
                child = Layer::ptr_t(sub);
                sub->SetId(id);
                fill(*sub, id, depth + 1);
                groups.insert(id);
            } else {
                child = Layer::ptr_t(new RasterLayer);
                child->SetId(id);
            }
            child->SetLocks(locks);
            if (clip)
                child->SetFlags(child->flags | Layer::Flag_Clipped);
            g.children.push_back(child);
            parentOf[id] = gid;
            locksOf[id] = locks;
            clipped.push_back(clip);
        }
        // Runs of clipped children and the unclipped child after them.
        for (int i = 0; i < n;) {
            // Example with the flags clipped, clipped, not, not, clipped: from i = 0, j stops at 2
            // and children 0 to 2 form a stack. At i = 3 no clipped layer comes first, so nothing
            // is stored. At i = 4, j runs to the end without finding a base, so nothing is stored
            // either.
            int j = i;
            while (j < n && clipped[j])
                ++j;
            if (j < n && j > i) {
                std::vector<int> stack;
                for (int k = i; k <= j; ++k)
                    stack.push_back(g.children[k]->id);
                for (int id : stack)
                    stackOf[id] = stack;
            }
            i = j + 1;
        }
    }

    std::vector<int> chain(int id) const // enclosing groups, innermost first, root included
    {
        std::vector<int> out;
        for (auto it = parentOf.find(id); it != parentOf.end(); it = parentOf.find(it->second)) {
            out.push_back(it->second);
            if (it->second == 0)
                break;
        }
        return out;
    }
};

TEST(DocumentData, RandomTreesAgreeWithAPlainModel)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        RandomTree model(seed);
        DocumentData doc;
        // The children draw their lock bits from the lowest eight, so this bit in an inherited
        // value could only have come from the root, whose locks must not count.
        doc.root->SetLocks(0x8000);
        model.fill(*doc.root, 0, 0);

        int freeId = 1;
        while (model.used.count(freeId))
            ++freeId;
        ASSERT_EQ(doc.MakeLayerId(), freeId) << seed;

        // Besides the drawn range of 1 to 60 this asks for the root's own id 0 and for 61 and 62,
        // which no tree contains.
        for (int id = 0; id <= 62; ++id) {
            const bool present = model.parentOf.count(id) > 0;
            const LayerGroup* parent = doc.FindParentGroup(id);
            std::vector<const Layer*> groups;
            doc.GetParentGroups(id, groups, true);
            int inherited = 0, own = 0;
            const Layer* lockParent = doc.CalcTotalLocks(id, inherited, own);
            std::vector<int> stack;
            doc.GetClippingGroupIds(id, stack);
            if (!present) {
                EXPECT_EQ(parent, nullptr) << seed << " " << id;
                EXPECT_TRUE(groups.empty()) << seed << " " << id;
                EXPECT_EQ(lockParent, nullptr) << seed << " " << id;
                EXPECT_EQ(inherited, 16) << seed << " " << id;
                EXPECT_TRUE(stack.empty()) << seed << " " << id;
                continue;
            }
            ASSERT_NE(parent, nullptr) << seed << " " << id;
            EXPECT_EQ(parent->id, model.parentOf[id]) << seed << " " << id;
            EXPECT_EQ(lockParent, parent) << seed << " " << id;
            const std::vector<int> chain = model.chain(id);
            EXPECT_EQ(ids(groups), chain) << seed << " " << id;
            std::uint32_t expectInherited = 0;
            for (int g : chain)
                if (g != 0)
                    expectInherited |= model.locksOf[g];
            EXPECT_EQ(inherited, int(expectInherited)) << seed << " " << id;
            EXPECT_EQ(own, int(model.locksOf[id])) << seed << " " << id;
            // For a layer outside any stack the map has no entry, and the subscript creates an
            // empty one, which is the expected answer.
            EXPECT_EQ(stack, model.stackOf[id]) << seed << " " << id;
        }

        // Pruning: no listed layer keeps a listed direct parent, and a layer
        // goes only for that reason.
        std::vector<int> listed;
        for (int id : model.used)
            if (model.rng() % 3 == 0)
                listed.push_back(id);
        // Shuffling takes the list out of id order. The layers that remain must keep the order of
        // the list, so pruning may not sort.
        std::shuffle(listed.begin(), listed.end(), model.rng);
        EditState state;
        state.selectedLayers = listed;
        doc.PruneLayerSelection(state, 0);
        std::vector<int> expected;
        for (int id : listed) {
            // Every element of a chain is judged by its own direct parent, so
            // a listed layer goes exactly when its direct parent is listed.
            const int parent = model.parentOf[id];
            // A top-level layer has parent 0, an id freshId never gives out, so it can never be
            // dropped here.
            if (std::find(listed.begin(), listed.end(), parent) == listed.end())
                expected.push_back(id);
        }
        EXPECT_EQ(state.selectedLayers, expected) << seed;
    }
}

// ---------------------------------------------------------------- thumbnails

TEST(DocumentData, ThumbnailKeysNameDocumentObjectAndIdWithRisingStamps)
{
    DocumentData doc;
    // The id -2 appears in the key as unsigned, 4294967294. The key names the document's serial
    // and the object's serial in hex, then the id, then a stamp after the @ sign.
    Layer::ptr_t layer = R(-2);
    const QString k1 = DocumentData::MakeThumbnailKey(doc, *layer);
    const QString k2 = DocumentData::MakeThumbnailKey(doc, *layer);
    const QString prefix = QStringLiteral("Thumbnail_%1:%2:4294967294@")
                               .arg(QString::number(doc.serial(), 16), QString::number(layer->serial(), 16));
    EXPECT_TRUE(k1.startsWith(prefix)) << k1.toStdString();
    // The stamp tells two keys for the same object apart and shows which was made later.
    EXPECT_GT(ThumbnailKeyStamp(k2), ThumbnailKeyStamp(k1));

    Selection::ptr_t s = sel(7);
    DocPath::ptr_t p = path(8);
    EXPECT_TRUE(DocumentData::MakeThumbnailKey(doc, *s).contains(QStringLiteral(":7@")));
    EXPECT_TRUE(DocumentData::MakeThumbnailKey(doc, *p).contains(QStringLiteral(":8@")));
}

TEST(DocumentData, SetThumbnailStoresOnTheObjectWithoutDetaching)
{
    DocumentData::ptr_t doc(new DocumentData);
    Layer::ptr_t masked = R(1);
    masked->SetMask(Layer::ChannelPtr(new DataChannel(ISize(4, 4), DataStorage::ChannelType_UInt8)));
    Layer::ptr_t vectored = R(2);
    vectored->SetVectorMask(path(0));
    setRoot(*doc, {masked, vectored, R(3)});
    doc->selections.push_back(sel(5));
    doc->paths.push_back(path(6));
    DocumentData::ptr_t shared = doc; // a second holder: nothing may be copied

    const QImage image(20, 10, QImage::Format_ARGB32);
    using List = const std::vector<QImage>*;
    // Kinds 0 to 4 choose layer, layer mask, vector mask, selection and path. The list pointers
    // are taken before the calls: if SetThumbnail replaced an object by a copy, the image would go
    // to the copy and the list looked at here would stay empty.
    const struct {
        const char* what;
        int kind, id;
        QString key;
        List list;
        bool stored;
    } cases[] = {
        {"layer", 0, 3, "given", &doc->FindLayer(3)->thumbnails.Images(), true},
        {"root for id 0", 0, 0, "", &doc->root->thumbnails.Images(), true},
        {"layer mask", 1, 1, "", &masked->maskThumbnails.Images(), true},
        {"layer mask missing", 1, 3, "", &doc->FindLayer(3)->maskThumbnails.Images(), false},
        {"vector mask", 2, 2, "", &vectored->vectorMask->Thumbnails(), true},
        {"selection", 3, 5, "", &doc->selections[0]->Thumbnails(), true},
        {"path", 4, 6, "", &doc->paths[0]->Thumbnails(), true},
    };
    for (const auto& c : cases) {
        doc->SetThumbnail(c.kind, c.id, image, c.key);
        const auto& list = *c.list;
        ASSERT_EQ(list.size(), c.stored ? 1u : 0u) << c.what;
        if (!c.stored)
            continue;
        // The key travels inside the image as its text entry. A given key is stored as it is; an
        // empty one is replaced by a generated key that begins with the document's serial.
        const QString key = list[0].text("Thumbnail");
        if (c.key.isEmpty()) {
            EXPECT_TRUE(key.startsWith(QStringLiteral("Thumbnail_%1:").arg(QString::number(doc->serial(), 16))))
                << c.what << " " << key.toStdString();
        } else {
            EXPECT_EQ(key, c.key) << c.what;
        }
    }
    EXPECT_EQ(shared.get(), doc.get());
    EXPECT_EQ(doc->FindLayer(1).get(), masked.get());

    // Kinds outside 0 to 4, missing objects, a layer without vector mask: nothing.
    const QString before = doc->root->GetThumbnailKey(false);
    doc->SetThumbnail(5, 0, image, "x");
    doc->SetThumbnail(-1, 0, image, "x");
    doc->SetThumbnail(0, 42, image, "x");
    doc->SetThumbnail(2, 3, image, "x");
    doc->SetThumbnail(3, 42, image, "x");
    doc->SetThumbnail(4, -1, image, "x");
    // Two of the calls pair an unknown kind with id 0, which names the root for kind 0. An
    // unchanged key on the root shows that such kinds are not taken for layers.
    EXPECT_EQ(doc->root->GetThumbnailKey(false), before);
    EXPECT_TRUE(doc->FindLayer(3)->maskThumbnails.Images().empty());
}

// ---------------------------------------------------------------- selections

Selection::ptr_t selWithContent(int id, bool content)
{
    // Together with sel this gives three states to tell apart: no channel at all, a channel with
    // nothing selected, and a channel with a filled rectangle. Only the last one counts as
    // non-empty.
    Selection::ptr_t s = sel(id);
    Selection::ChannelPtr ch(new DataChannel(ISize(8, 8), DataStorage::ChannelType_UInt8));
    if (content) {
        const std::uint8_t v = 200;
        DataStorage::fillRect(*ch, IRect(2, 3, 4, 5), &v);
    }
    s->SetChannel(ch);
    return s;
}

TEST(DocumentData, FindSelection)
{
    DocumentData doc;
    doc.selections = {sel(1), selWithContent(2, false), selWithContent(3, true)};
    const struct {
        int id;
        bool nonEmpty;
        int found; // 0: none
    } cases[] = {
        {1, false, 1}, {1, true, 0}, {2, false, 2}, {2, true, 0}, {3, true, 3}, {0, false, 0}, {9, false, 0},
    };
    for (const auto& c : cases) {
        // Selections 1 to 3 sit at positions 0 to 2, hence the id less one. Ids outside that range
        // have no flags to compare and get 0, which skips the check below.
        const unsigned flagsBefore = c.id >= 1 && c.id <= 3 ? doc.selections[c.id - 1]->GetFlags() : 0;
        const Selection::ptr_t& found = doc.FindSelection(c.id, c.nonEmpty);
        EXPECT_EQ(found ? found->GetId() : 0, c.found) << c.id << " " << c.nonEmpty;
        // A look-up reads; it leaves the stale bounds of a shared selection alone.
        if (flagsBefore) {
            EXPECT_EQ(doc.selections[c.id - 1]->GetFlags(), flagsBefore) << c.id;
        }
    }
    // Once the bounds are known the cached value answers.
    doc.selections[2]->GetBounds();
    EXPECT_TRUE(doc.FindSelection(3, true));
}

TEST(DocumentData, AddSelectionPlacesByAnchor)
{
    // Where 1 puts the selection before the anchor; 0 and 2 put it after. With anchor 0 or one
    // that is not found, where has no effect and the selection goes to the front.
    const struct {
        const char* what;
        int id, anchor, where;
        std::vector<int> order;
    } cases[] = {
        {"before with where 1", 9, 20, 1, {10, 9, 20, 30}},
        {"after with where 0", 9, 20, 0, {10, 20, 9, 30}},
        {"after with where 2", 9, 30, 2, {10, 20, 30, 9}},
        {"front for anchor 0", 9, 0, 2, {9, 10, 20, 30}},
        {"front for a missing anchor", 9, 77, 2, {9, 10, 20, 30}},
        {"new id", 0, 10, 2, {10, 1, 20, 30}},
    };
    for (const auto& c : cases) {
        DocumentData doc;
        doc.selections = {sel(10), sel(20), sel(30)};
        Selection::ptr_t s = sel(c.id);
        Selection::ptr_t other = s;
        EXPECT_EQ(doc.AddSelection(s, c.anchor, c.where), c.id == 0 ? 1 : c.id) << c.what;
        EXPECT_EQ(selectionIds(doc), c.order) << c.what;
        if (c.id == 0) {
            EXPECT_EQ(other->GetId(), 0) << c.what; // the caller's pointer was detached
        }
    }
}

TEST(DocumentData, ActiveSelectionOnlyForExistingIds)
{
    DocumentData doc;
    doc.selections = {sel(4)};
    doc.SetActiveSelection(4);
    EXPECT_EQ(doc.editState.activeSelection, 4);
    doc.SetActiveSelection(5);
    EXPECT_EQ(doc.editState.activeSelection, 4);
    // Unlike SetActivePath, this does not clear on 0: the active selection stays 4.
    doc.SetActiveSelection(0);
    EXPECT_EQ(doc.editState.activeSelection, 4);
}

// ---------------------------------------------------------------- paths

TEST(DocumentData, FindAndAddPaths)
{
    DocumentData doc;
    doc.paths = {path(1), path(3)};
    EXPECT_FALSE(doc.FindPath(0));
    EXPECT_FALSE(doc.FindPath(-1));
    EXPECT_FALSE(doc.FindPath(2));
    EXPECT_EQ(doc.FindPath(3)->GetId(), 3);

    // An anchor of -1 puts the path in front whatever where says. Where 1 places it before the
    // anchor, 0 and 2 after it. In the first two cases gap 2 between 1 and 3 is filled, with or
    // without keepFirst.
    const struct {
        const char* what;
        int id;
        bool keepFirst;
        int anchor, where;
        int expectedId;
        std::vector<int> order;
    } cases[] = {
        {"new id without keepFirst", 0, false, 3, 1, 2, {1, 2, 3}},
        {"-1 counts as no id", -1, true, 1, 0, 2, {1, 2, 3}},
        {"anchor -1 puts it in front", 7, true, -1, 0, 7, {7, 1, 3}},
        {"kept id after anchor", 7, true, 3, 2, 7, {1, 3, 7}},
    };
    for (const auto& c : cases) {
        DocumentData d;
        d.paths = {path(1), path(3)};
        DocPath::ptr_t p = path(c.id);
        EXPECT_EQ(d.AddPath(p, c.keepFirst, c.anchor, c.where), c.expectedId) << c.what;
        EXPECT_EQ(pathIds(d), c.order) << c.what;
    }
}

TEST(DocumentData, ActivePath)
{
    const struct {
        const char* what;
        int set;
        int active;
    } cases[] = {{"existing", 3, 3}, {"-1 clears", -1, 0}, {"0 clears", 0, 0}, {"missing keeps", 9, 1}};
    for (const auto& c : cases) {
        DocumentData doc;
        doc.paths = {path(1), path(3)};
        // Starting from path 1 makes the two outcomes distinct: clearing gives 0, while an unknown
        // id leaves the 1 in place.
        doc.editState.activePath = 1;
        doc.SetActivePath(c.set);
        EXPECT_EQ(doc.editState.activePath, c.active) << c.what;
    }
}

TEST(DocumentData, MakePathFromLayerTakesTheShapePlacement)
{
    using DataStorage::VPath;
    using DataStorage::VPaths;
    DocumentData doc;
    ShapesLayer layer;
    layer.SetName(QStringLiteral("Star"));
    ShapesLayer::sDataHolder& d = *layer.data;
    d.paths = new VPaths(QStringLiteral("Shapes"));
    VPath* square = new VPath();
    square->moveTo(0, 0);
    square->lineTo(10, 0);
    square->lineTo(10, 10);
    square->lineTo(0, 10);
    square->setClosed(true);
    d.paths->append(VPath::shared_ptr_t(square));
    // Scale, angle and position are set to values that differ from each other, so a field copied
    // into the wrong place would be noticed.
    d.params.scaleX = 2.0;
    d.params.angle = 30.0f;
    d.position = DPoint(5.5, 7.25);

    Ctx ctx;
    DocPath::ptr_t p = doc.MakePathFromLayer(layer, ctx);
    ASSERT_TRUE(p);
    // The new path has no id yet; AddPath gives it one when it goes into a document.
    EXPECT_EQ(p->GetId(), 0);
    EXPECT_EQ(p->GetName(), "Star");
    const DocPath::sDataHolder& pd = p->GetData();
    // The outline is shared with the layer, not copied, and its points are not transformed. The
    // placement is carried in separate fields, so editing the shared points would show in the
    // layer too.
    EXPECT_EQ(pd.paths.get(), d.paths.get());
    EXPECT_EQ(pd.scaleX, 2.0);
    EXPECT_EQ(pd.angle, 30.0f);
    EXPECT_EQ(pd.position.x, 5.5);
    EXPECT_EQ(pd.position.y, 7.25);
    ASSERT_GT(pd.mask.width(), 0);
    EXPECT_FALSE(p->GetBounds().isEmpty());
}

TEST(DocumentData, FindEditedPath)
{
    DocumentData doc;
    Layer::ptr_t raster = R(1);
    Layer::ptr_t withVector = R(2);
    withVector->SetVectorMask(path(0));
    auto* shapes = new ShapesLayer;
    shapes->SetId(3);
    Layer::ptr_t shapesPtr(shapes);
    auto* text = new TextOnPathLayer;
    text->SetId(4);
    text->data->path = path(0);
    Layer::ptr_t textPtr(text);
    setRoot(doc, {raster, withVector, shapesPtr, textPtr});
    doc.paths = {path(8)};

    const DocPath* docPath = doc.paths[0].get();
    const DocPath* vmask = withVector->vectorMask.get();
    const DocPath* textPath = text->data->path.get();
    // A positive path id is looked up in the document and the selected layer is ignored, even when
    // nothing is found. With 0 or -1 the one selected layer decides: edit target 2 asks for its
    // vector mask, otherwise a shapes layer gives its shape data without a path, and a text layer
    // gives both. Two selected layers give nothing.
    const struct {
        const char* what;
        int pathId;
        std::vector<int> selected;
        int target;
        const DocPath* path;
        const Layer* layer;
        // Shapes and text layers keep their data in different types, so only the address is
        // compared.
        const void* shapeData;
    } cases[] = {
        {"document path", 8, {3}, 0, docPath, nullptr, nullptr},
        {"absent document path", 9, {3}, 0, nullptr, nullptr, nullptr},
        {"vector mask", 0, {2}, 2, vmask, withVector.get(), nullptr},
        {"vector mask missing", -1, {1}, 2, nullptr, nullptr, nullptr},
        {"shapes layer", -1, {3}, 0, nullptr, shapes, shapes->data.get()},
        {"text on path", 0, {4}, 1, textPath, text, text->data.get()},
        {"raster layer", 0, {1}, 0, nullptr, nullptr, nullptr},
        {"two selected", 0, {3, 4}, 0, nullptr, nullptr, nullptr},
        {"selected id 0", 0, {0}, 0, nullptr, nullptr, nullptr},
        {"selected absent", 0, {42}, 0, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EditState state;
        state.selectedLayers = c.selected;
        state.editTarget = c.target;
        const PathTarget t = doc.FindEditedPath(c.pathId, state);
        EXPECT_EQ(t.path, c.path) << c.what;
        // The data must be the path's own and not a copy, so that the target refers to what would
        // really be edited.
        EXPECT_EQ(t.pathData, c.path ? &c.path->GetData() : nullptr) << c.what;
        EXPECT_EQ(t.layer, c.layer) << c.what;
        EXPECT_EQ(t.shapeData, c.shapeData) << c.what;
    }
}

// ---------------------------------------------------------------- edit state

TEST(EditState, ClearAndSelect)
{
    // Both values are tried because Clear keeps this setting; with the default alone, a reset to
    // true would go unnoticed.
    for (bool anchors : {true, false}) {
        EditState s;
        s.selectedLayers = {1, 2};
        s.editTarget = 2;
        s.effectsSelected = true;
        s.selectedEffects = {1};
        s.activeSelection = 3;
        s.activePath = 4;
        s.pathSelection.anchorsOnly = anchors;
        s.Clear();
        EXPECT_TRUE(s.selectedLayers.empty());
        EXPECT_EQ(s.editTarget, 0);
        EXPECT_FALSE(s.effectsSelected);
        EXPECT_EQ(s.activeSelection, 0);
        EXPECT_EQ(s.activePath, 0);
        EXPECT_EQ(s.pathSelection.anchorsOnly, anchors);
    }

    EditState s;
    s.activePath = 6;
    // Layer id 0 means no layer, and effects cannot be selected without one, so the list passed
    // along is dropped.
    s.SelectLayerEffects(0, {1, 2});
    EXPECT_TRUE(s.selectedLayers.empty());
    EXPECT_FALSE(s.effectsSelected);
    s.SelectLayerEffects(5, {1, 2});
    EXPECT_EQ(s.selectedLayers, std::vector<int>{5});
    EXPECT_TRUE(s.effectsSelected);
    EXPECT_EQ(s.selectedEffects, (std::vector<int>{1, 2}));
    // Choosing a plain layer ends an effects selection but leaves the active path, which is not
    // part of the layer selection.
    s.SelectLayer(7);
    EXPECT_FALSE(s.effectsSelected);
    EXPECT_TRUE(s.selectedEffects.empty());
    EXPECT_EQ(s.activePath, 6);

    // Without a document the call still answers with an empty state, so callers can read it
    // without testing for null first.
    const EditState& none = DocumentData::GetEditState(nullptr);
    EXPECT_TRUE(none.selectedLayers.empty());
    EXPECT_EQ(none.activePath, 0);
}

TEST(EditState, LayerPartComparedAndCopiedAsAUnit)
{
    EditState a;
    a.selectedLayers = {1, 2};
    a.editTarget = 1;
    a.effectsSelected = true;
    a.selectedEffects = {3};
    a.activePath = 9;
    // Each change touches one of the four fields that make up the layer part, so a field missing
    // from the comparison fails on its own. The first one only swaps the order of the ids, which
    // counts as a difference.
    const std::function<void(EditState&)> changes[] = {
        [](EditState& e) { e.selectedLayers = {2, 1}; },
        [](EditState& e) { e.editTarget = 0; },
        [](EditState& e) { e.effectsSelected = false; },
        [](EditState& e) { e.selectedEffects = {3, 4}; },
    };
    for (const auto& change : changes) {
        EditState b = a;
        EXPECT_TRUE(a.LayerSelectionEquals(b));
        change(b);
        EXPECT_FALSE(a.LayerSelectionEquals(b));
    }
    EditState c = a;
    c.activePath = 1;
    EXPECT_TRUE(a.LayerSelectionEquals(c));

    DocumentData doc;
    doc.editState.activeSelection = 5;
    // Only the layer part is taken over: the document keeps its active selection 5, and the active
    // path 9 in the source does not arrive.
    doc.SetLayerSelection(a);
    EXPECT_TRUE(doc.editState.LayerSelectionEquals(a));
    EXPECT_EQ(doc.editState.activeSelection, 5);
    EXPECT_EQ(doc.editState.activePath, 0);
}

} // namespace
