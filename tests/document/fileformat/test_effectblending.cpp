// A layer's opacity and fill with its layer effects through the files: a
// document made here, each effect kind on a layer at opacity and fill 0, 128
// and 255, saved by our PSD writer and read back, and saved as a native
// project and read back, composites as the document itself does (the
// arithmetic of each kind is checked in the compositing's own tests).

#include "PsdCompositeTestSupport.h"
#include "PsdSaveTestSupport.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/native/FileFormatIlvex.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_effectblending_test"));

struct Kind {
    const char* name;
    std::function<LayerEffect*()> make;
    bool knocks = false;
    bool stroke = false;
};

std::vector<Kind> Kinds()
{
    const DataStorage::ColorExchange blue(QColor(25, 50, 230));
    return {
        {"drop shadow", [=] {
             auto* e = new DropShadow;
             e->params.OverlayColor = blue;
             e->params.Distance = 4;
             e->params.Size = 2;
             e->params.LayerKnocks = true;
             return e;
         },
         true},
        {"outer glow", [=] {
             auto* e = new OuterGlow;
             e->params.GlowColor = blue;
             e->params.Size = 3;
             return e;
         }},
        {"inner shadow", [=] {
             auto* e = new InnerShadow;
             e->params.OverlayColor = blue;
             e->params.Distance = 3;
             e->params.Size = 2;
             return e;
         }},
        {"inner glow", [=] {
             auto* e = new InnerGlow;
             e->params.GlowColor = blue;
             e->params.Size = 3;
             return e;
         }},
        {"satin", [=] {
             auto* e = new Satin;
             e->params.OverlayColor = blue;
             e->params.Distance = 3;
             e->params.Size = 3;
             return e;
         }},
        {"colour overlay", [=] {
             auto* e = new ColorOverlay;
             e->params.OverlayColor = blue;
             return e;
         }},
        {"bevel", [=] {
             auto* e = new Bevel;
             e->params.Size = 3;
             return e;
         }},
        {"stroke", [=] {
             auto* e = new ColorStroke;
             e->params.OverlayColor = blue;
             e->params.Size = 2;
             e->params.Position = StrokePosition_Outer;
             return e;
         },
         false, true},
    };
}

// A 24 x 20 RGB document: an opaque patterned background and a 10 x 8
// patterned layer carrying the effect (when given) at the opacity and fill.
DocumentData::ptr_t MakeDocument(LayerEffect* effect, int opacity, int fill)
{
    DocumentData::ptr_t doc = PsdSaveTest::NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(24, 20));
    PsdSaveTest::AddRaster(*doc, QStringLiteral("Background"), ISize(24, 20), DPoint(0, 0), 3);
    const Layer::ptr_t layer = PsdSaveTest::AddRaster(*doc, QStringLiteral("Fx"), ISize(10, 8), DPoint(7, 6), 9);
    layer->combiner->SetOpacity(float(opacity) / 255.0f);
    layer->combiner->SetFillOpacity(float(fill) / 255.0f);
    if (effect)
        layer->InsertEffect(LayerEffect::ptr_t(effect), -1);
    return doc;
}

// The document saved as a native project into memory and loaded back.
DocumentData::ptr_t NativeRoundTrip(const DocumentData::ptr_t& doc)
{
    FileFormatIlvex format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{doc, QString()});
    documents.current = 0;
    const DataStorage::PixelPlane plane = PsdSaveTest::Flattened(*doc);
    std::uint32_t present = 0, lost = 0;
    format.GetDocumentLosses(documents, plane, present, lost);
    SaveOptionsRef options = format.CreateSaveOptions(2, -1, doc->size, present, lost, QString());
    format.AttachDocument(options, documents, plane);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        EXPECT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DocumentList back;
    EXPECT_TRUE(format.LoadData(&buffer, back, nullptr)) << format.ErrorText().toStdString();
    const DocumentList::Item* item = back.currentItem();
    return item ? item->document : DocumentData::ptr_t();
}

int MaxDifference(const std::vector<int>& a, const std::vector<int>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

} // namespace

TEST(EffectBlending, PsdAndNativeFilesCompositeAsTheDocument)
{
    for (const Kind& kind : Kinds())
        for (int opacity : {0, 128, 255})
            for (int fill : {0, 128, 255}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", opacity " << opacity << ", fill " << fill);
                const DocumentData::ptr_t doc = MakeDocument(kind.make(), opacity, fill);
                const std::vector<int> picture = PsdComposite::Composite(doc);
                ASSERT_FALSE(picture.empty());
                // The effect changes the picture, unless the opacity hides
                // the layer and its effect altogether.
                const int byEffect =
                    MaxDifference(PsdComposite::Composite(MakeDocument(nullptr, opacity, fill)), picture);
                if (opacity == 0)
                    EXPECT_EQ(byEffect, 0);
                else
                    EXPECT_GT(byEffect, 10);

                const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(doc);
                ASSERT_TRUE(saved.ok) << saved.error.toStdString();
                QString error;
                const DocumentData::ptr_t reread = PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error);
                ASSERT_TRUE(reread) << error.toStdString();
                // A stroke read from a PSD file composites through a plain
                // combiner, where one made here puts its band in place of
                // the layer's alpha: at full fill, drawn with the layer's
                // pixels, the two differ along the band's soft edge.
                if (!(kind.stroke && fill == 255))
                    EXPECT_LE(MaxDifference(PsdComposite::Composite(reread), picture), 1);

                // The native record does not hold the drop shadow's knock-out,
                // which only a fill below full shows.
                if (!(kind.knocks && fill < 255))
                    EXPECT_EQ(MaxDifference(PsdComposite::Composite(NativeRoundTrip(doc)), picture), 0);
            }
}
