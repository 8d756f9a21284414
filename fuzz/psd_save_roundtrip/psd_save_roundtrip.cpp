// Fuzz target: a document of at most 8 layers built from the input, with
// hostile names, positions, masks, blending and effect values, saved as PSD
// or PSB into memory and loaded back. The save must succeed, and the loaded
// document must hold the same kinds and names in the same order.
//
// Input: byte 0 chooses the version (bit 0), the depth (bits 1-2) and the
// colour space (bits 3-4); byte 1 the layer count. Each layer: a kind byte,
// a name (length byte, UTF-8 bytes), a position (two doubles), a size byte,
// a mask byte with its offset, the blend mode byte, the opacity (float),
// and three effect values.

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/DropShadow.h"
#include "document/effects/ColorStroke.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Aborting is how a failed check is reported: the fuzzer sees a crash and keeps the input. Being
// noreturn, it lets callers use pointers after a failed check without a return of their own.
[[noreturn]] void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "psd_save_roundtrip: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

// Kind and name of every layer, depth first, top layer first; the reader
// drops zero units at the end of a name.
void Describe(const LayerGroup& group, QStringList& out)
{
    for (const Layer::ptr_t& child : group.children) {
        // Empty child slots add nothing to the list, so they cannot cause a difference by
        // themselves.
        if (!child)
            continue;
        QString name = child->name;
        while (!name.isEmpty() && name.back() == QChar(0))
            name.chop(1);
        // The name is inserted last, so a hostile name that holds "%1" or "%2" is not substituted
        // again.
        out << QStringLiteral("%1:%2").arg(child->GetLayerType()).arg(name);
        if (const auto* g = qobject_cast<const LayerGroup*>(child.get()))
            Describe(*g, out);
        // The closing mark records nesting. Without it, a group holding layer A and an empty group
        // followed by A would give the same list.
        if (qobject_cast<const LayerGroup*>(child.get()))
            out << QStringLiteral("end");
    }
}

void Combine(Layer& layer, int mode, float opacity)
{
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(mode);
    combiner->SetOpacity(opacity);
    layer.SetCombiner(combiner);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    static int argc = 1;
    static char name[] = "fuzz_psd_save_roundtrip";
    static char* argv[] = {name, nullptr};
    // QGuiApplication keeps references to argc and argv, so all of them are static and outlive
    // this call. The application is made on the first input and serves later ones.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    if (size < 2)
        return 0;
    FuzzSupport::ByteReader in(data, size);
    const std::uint8_t head = in.get<std::uint8_t>();
    const std::uint16_t version = (head & 1) ? 2 : 1;
    // The three choices use separate bits. Head 0x0D gives version 2 (bit 0), sample type code 2
    // (bits 1-2) and sets[1], which is 0x2002 (bits 3-4).
    const DataStorage::ChannelType type = FuzzSupport::SampleTypeOfCode((head >> 1) & 3);
    static const std::uint32_t sets[] = {0x201c, 0x2002, 0x21e0, 0x2e00};
    const std::uint32_t channels = sets[(head >> 3) & 3];
    const int count = in.get<std::uint8_t>() % 9;

    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(channels);
    document->SetChannelType(type);
    document->SetSize(ISize(24, 16));
    // Stack of the ids of the open groups. The bottom entry 0 stands for "no group" and is never
    // popped, so back() is valid throughout.
    std::vector<int> parents{0};
    for (int i = 0; i < count && in.left() > 0; ++i) {
        // The same byte gives the kind (modulo 5) and the flag bits. 0x4B is 75, so a raster
        // layer, with the clipped flag toggled (0x40) and effects added (0x08).
        const std::uint8_t kind = in.get<std::uint8_t>();
        // Bit 7 doubles the length, so names can reach 510 bytes, more than one length byte can
        // express.
        const int nameLength = in.get<std::uint8_t>() * ((kind & 0x80) ? 2 : 1);
        QByteArray raw;
        for (int k = 0; k < nameLength && in.left() > 0; ++k)
            raw.append(char(in.get<std::uint8_t>()));
        // Separate declarators are evaluated in order, so x is read before y. Two reads as
        // arguments of one call would have no fixed order. The raw doubles may be NaN or infinite.
        const double x = in.get<double>(), y = in.get<double>();
        const std::uint8_t side = in.get<std::uint8_t>();
        const std::uint8_t maskCode = in.get<std::uint8_t>();
        const std::int16_t maskX = in.get<std::int16_t>(), maskY = in.get<std::int16_t>();
        const std::uint8_t mode = in.get<std::uint8_t>();
        const float opacity = in.get<float>();
        // Every field is read before the kind is looked at, so a record has the same layout even
        // when its kind ignores most of it.
        const std::int32_t e0 = in.get<std::int32_t>(), e1 = in.get<std::int32_t>(), e2 = in.get<std::int32_t>();

        Layer* made = nullptr;
        switch (kind % 5) {
        case 0: {
            auto* raster = new RasterLayer;
            // Each side is 0 to 15: side 0x35 gives 5 x 3. A zero side is kept as a case of its
            // own, and the fill below is skipped for it.
            const ISize s(side & 15, (side >> 4) & 15);
            DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(channels, type, s));
            if (s.width > 0 && s.height > 0)
                if (DataStorage::DataChannel* alpha = plane->channelForWrite(ChannelId_Alpha))
                    DataStorage::fillRectMax(*alpha, IRect(0, 0, s.width, s.height / 2 + 1));
            raster->SetPixels(plane);
            made = raster;
            break;
        }
        case 1: {
            auto* group = new LayerGroup;
            if (side & 1)
                group->SetFlags(group->flags | Layer::Flag_Collapsed);
            made = group;
            break;
        }
        case 2: {
            // Closes the innermost open group.
            if (parents.size() > 1)
                parents.pop_back();
            // This continues the layer loop, not the switch: no layer is made, but the record
            // still counts towards count. A close with no open group does nothing.
            continue;
        }
        case 3: {
            auto* adjust = new AdjustLayer;
            if (side & 1)
                adjust->adjustment = Adjustment::ptr_t(new Adjustment_Invert);
            else {
                auto* hue = new Adjustment_HueSaturation;
                hue->params().Ranges[HueSaturationModel_Master].Hue = float(e0) / 1000.0f;
                // The opacity value doubles as a range bound here, so the bound can be any float
                // bit pattern, NaN included.
                hue->params().Ranges[HueSaturationModel_Reds].pH0 = opacity;
                adjust->adjustment = Adjustment::ptr_t(hue);
            }
            made = adjust;
            break;
        }
        default: {
            auto* raster = new RasterLayer;
            raster->SetPixels(DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(channels, type, ISize(0, 0))));
            made = raster;
            break;
        }
        }
        Layer::ptr_t layer(made);
        layer->SetName(QString::fromUtf8(raw));
        layer->SetPosition(DPoint(x, y));
        // The XOR flips the clipped flag from whatever the new layer starts with, instead of
        // setting it.
        layer->SetFlags(layer->flags ^ (kind & 0x40 ? Layer::Flag_Clipped : 0u));
        layer->SetVisible(!(kind & 0x20));
        layer->SetLocks(maskCode >> 3);
        // Bits 6-7 of mode flip channel bits 2 and 3. Mode 0xC0 flips both, so with the set 0x2002
        // the layer names channels that the document lacks.
        layer->SetBlendChannels((channels & ~(1u << ChannelId_Mask)) ^ (std::uint32_t(mode >> 6) << 2));
        Combine(*layer, mode % 64, opacity);
        if (maskCode & 1) {
            // The mask is 1 to 4 pixels wide and 8-bit whatever the document's depth. Code 7 gives
            // width 4; the bits from 3 up are the locks used above.
            Layer::ChannelPtr mask(
                new DataStorage::DataChannel(ISize(1 + (maskCode >> 1 & 3), 2), DataStorage::ChannelType_UInt8));
            DataStorage::fillRectMax(*mask, IRect(0, 0, 1, 1));
            layer->SetMask(mask);
            layer->SetMaskOffset(IPoint(maskX, maskY));
        }
        if (kind & 0x8) {
            auto* shadow = new DropShadow;
            shadow->params.Distance = e0;
            shadow->params.Angle = e1;
            shadow->params.Size = e2;
            // Bit 0x10 disables the shadow alone; the stroke is added either way, so both states
            // occur in one layer.
            shadow->SetDisabled(kind & 0x10);
            layer->InsertEffect(LayerEffect::ptr_t(shadow), -1);
            auto* stroke = new ColorStroke;
            stroke->params.Position = e1;
            stroke->params.Size = e2;
            layer->InsertEffect(LayerEffect::ptr_t(stroke), -1);
        }
        document->AddLayer(layer, parents.back(), 0, 1);
        // The id is pushed only after the group is in the document, and later layers then go
        // inside it. Groups still open at the end need no closing record.
        if (made->GetLayerType() == Layer::Type_Group)
            parents.push_back(layer->id);
    }

    FileFormatPSD psd;
    FileFormatPSB psb;
    // A reference to the base type, so the PSB object is used without being sliced.
    FileFormatPSD& format = version == 2 ? psb : psd;
    format.SetOptionWord(0x2);
    const std::uint32_t features = FormatCapability_Alpha | FormatCapability_Layers | FormatCapability_Exif;
    SaveOptionsRef options = format.CreateSaveOptions(2, int(type), document->size, features, 0, QString());
    options->presentFeatures = options->usedFeatures = features;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    // The mask keeps bits 1 to 17, which covers every bit of the four sets above.
    DataStorage::PixelPlane flat(channels & 0x3fffe, type, document->size);
    format.AttachDocument(options, documents, flat);
    format.ConvertForSave(options);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        if (!format.Save(options, nullptr))
            Fail("save failed", format.ErrorText());
        // The options outlive this block, so the pointer is cleared before the buffer it points to
        // is destroyed.
        options->device = nullptr;
    }

    // The PSD class also reads back what the PSB class wrote, so the version has to come from the
    // bytes.
    FileFormatPSD reader;
    reader.SetOptionWord(0x2);
    QBuffer back(&bytes);
    back.open(QIODevice::ReadOnly);
    DocumentList loaded;
    if (!reader.LoadData(&back, loaded, nullptr))
        Fail("load failed", reader.ErrorText());
    const DocumentList::Item* item = loaded.currentItem();
    if (!item || !item->document || !item->document->root)
        Fail("no document");
    QStringList want, got;
    // The expected list is taken after the conversion and save, so it describes the source tree as
    // those steps left it.
    Describe(*document->root, want);
    Describe(*item->document->root, got);
    // A file without records loads as one background layer.
    if (want.isEmpty())
        return 0;
    if (want != got)
        Fail("layers differ", want.join(QLatin1Char('|')) + QStringLiteral(" / ") + got.join(QLatin1Char('|')));
    return 0;
}
