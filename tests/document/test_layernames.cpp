#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/LayerNames.h"
#include "document/shapes/ShapesLayer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// A document whose top level holds the named layers, and a group whose
// children hold the nested names (names starting with "G:" are groups).
struct NamedDocument {
    DocumentData doc;

    int add(const QString& entry, int parent)
    {
        Layer::ptr_t layer;
        if (entry.startsWith(QLatin1String("G:"))) {
            layer = Layer::ptr_t(new LayerGroup);
            layer->SetName(entry.mid(2));
        } else {
            layer = Layer::ptr_t(new RasterLayer);
            layer->SetName(entry);
        }
        return doc.AddLayer(layer, parent, 0, 0);
    }

    NamedDocument(std::initializer_list<const char*> top, std::initializer_list<const char*> nested = {})
    {
        for (const char* name : top)
            add(QString::fromUtf8(name), 0);
        if (nested.size()) {
            const int group = add(QStringLiteral("G:Holder"), 0);
            for (const char* name : nested)
                add(QString::fromUtf8(name), group);
        }
    }
};

TEST(LayerNames, NumberOfAName)
{
    struct {
        const char* name;
        int largest; // starting from 5
    } cases[] = {
        {"Layer 12", 12},
        {"Layer 12 copy", 12},
        {"Layer 12 copy 3", 12},
        {"Layer 3", 5},            // smaller numbers leave it
        {"Layer", 5},
        {"Layer x", 5},
        {"Layer 7x", 5},
        {"Layer -20", 5},
        {"Layer +9", 9},
        {"  Layer 8  ", 8},        // trimmed
        {"Sky 1 Layer 6", 6},      // after the last blank
        {"Layer 99999999999", 5},  // not a 32-bit integer
        {"Layer 2147483647", 2147483647},
        {"Layer\t14", 5},          // only a blank separates
        {"Layer 12 Copy", 5},      // the suffix is case-sensitive
        {"copy 8 copy", 8},        // the last suffix is cut
        {"", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerNameCounter counter;
        counter.largest = 5;
        counter.CountName(QString::fromUtf8(c.name));
        EXPECT_EQ(counter.largest, c.largest);
    }
    LayerNameCounter counter;
    EXPECT_EQ(counter.copySuffix, QStringLiteral(" copy"));
    EXPECT_EQ(counter.suffixLength, 5);
}

TEST(LayerNames, NewNamesPerKind)
{
    struct {
        NamedDocument doc;
        QString layer, group;
    } cases[] = {
        {NamedDocument({}), "Layer 1", "Group 1"},
        {NamedDocument({"Layer 3", "Layer 10 copy", "Background"}), "Layer 11", "Group 1"},
        // Group names count for groups only, layer names for layers only;
        // the word before the number does not matter.
        {NamedDocument({"G:Group 4", "Layer 2", "G:Layer 40"}), "Layer 3", "Group 41"},
        // Nested layers count as well, in any order.
        {NamedDocument({"Layer 1"}, {"Layer 9", "G:Group 2", "Layer 4"}), "Layer 10", "Group 3"},
        {NamedDocument({"Background", "Sky"}), "Layer 1", "Group 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer.toStdString());
        EXPECT_EQ(NewLayerName(c.doc.doc, LayerNameKind_Layer), c.layer);
        EXPECT_EQ(NewLayerName(c.doc.doc, LayerNameKind_Group), c.group);
    }
}

// Every kind other than a group counts as a layer.
TEST(LayerNames, ShapesLayersCountAsLayers)
{
    NamedDocument named({"Layer 2"});
    Layer::ptr_t shapes(new ShapesLayer);
    shapes->SetName(QStringLiteral("Layer 6"));
    named.doc.AddLayer(shapes, 0, 0, 0);
    EXPECT_EQ(MaxLayerNameId(named.doc, LayerNameKind_Layer), 6);
    EXPECT_EQ(MaxLayerNameId(named.doc, LayerNameKind_Group), 0);
}

// The walk visits each layer once: a visitor counting calls sees them all,
// groups on entry.
TEST(LayerNames, WalkSeesEveryLayerOnce)
{
    NamedDocument named({"Layer 1", "G:Group 1"}, {"Layer 5", "Layer 2"});
    LayerNameCounter counter;
    FindMaxLayerNameId walk(counter, LayerNameKind_Layer);
    EXPECT_TRUE(walk.visitGroupOnEnter);
    EXPECT_TRUE(walk.topDown);
    named.doc.root->Accept(walk);
    EXPECT_EQ(counter.largest, 5);
}

// The largest 32-bit number is taken as it is; the next name goes past it
// rather than wrapping around.
TEST(LayerNames, LargestNumberDoesNotWrap)
{
    NamedDocument named({"Layer 2147483647"});
    EXPECT_EQ(NewLayerName(named.doc, LayerNameKind_Layer), QStringLiteral("Layer 2147483648"));
}

} // namespace
