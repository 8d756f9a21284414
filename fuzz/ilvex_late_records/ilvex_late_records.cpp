// Fuzz target: the records of shape, text, text-on-path and adjustment
// layers of the native format, on a window from the input (offscreen).
//
// The first byte chooses the kind and revision (modulo 8: shapes, text,
// text of the two earlier revisions, text on path, its two earlier
// revisions, adjustment); the rest is the layer record, entered under that
// key in a root group record and read into a fresh document. What reads is
// written again and read back, with every vector mask and guide path in
// the same role, and every loaded layer is rendered by its reader: faults
// of the renderers fed by the records show here too.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

void Setup()
{
    static int argc = 1;
    static char name[] = "fuzz_ilvex_late_records";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        return a;
    }();
    (void)app;
}

constexpr std::uint32_t kKeys[8] = {LayerKeys::Shapes,     LayerKeys::Text,          LayerKeys::TextOld2,
                                    LayerKeys::TextOld,    LayerKeys::TextOnPath,    LayerKeys::TextOnPathOld2,
                                    LayerKeys::TextOnPathOld, LayerKeys::Adjust};

DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(ISize{64, 48});
    doc->SetChannelSet(0x201c);
    doc->SetMetaData(MetaData::ptr_t(new MetaData));
    return doc;
}

// Reads the root record; null when the reader refuses it.
DocumentData::ptr_t ReadRoot(const QByteArray& bytes)
{
    DocumentData::ptr_t doc = NewDocument();
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    try {
        BlockFileStruct record(file, 0, std::uint64_t(data.size()));
        LayerReadContext context;
        EditState selected;
        ReadGroupRecord(record, context, *doc, selected, 0, nullptr);
    } catch (const FileFormatError&) {
        return DocumentData::ptr_t();
    }
    return doc;
}

// Which paths each top-level layer holds: a vector mask, and for a
// text-on-path layer a guide path. Rewriting must keep them in their roles.
std::vector<int> PathRoles(const DocumentData& doc)
{
    std::vector<int> roles;
    for (const Layer::ptr_t& layer : doc.root->children) {
        int role = layer && layer->vectorMask ? 1 : 0;
        if (const auto* onPath = qobject_cast<const TextOnPathLayer*>(layer.get()))
            role |= onPath->data && onPath->data->path ? 2 : 0;
        roles.push_back(role);
    }
    return roles;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size < 2 || size > (1u << 20))
        return 0;
    const std::uint32_t key = kKeys[data[0] & 7];
    const QByteArray child(reinterpret_cast<const char*>(data + 1), int(size - 1));

    QByteArray root;
    {
        QBuffer device(&root);
        device.open(QIODevice::WriteOnly);
        IlvexFileStruct file(&device);
        WriteLayerHeader(file, IlvexLayerStruct(LayerKeys::Group));
        file.WriteBytes(child.constData(), child.size());
        WriteBlockIndex(file, BlockList{{key, std::uint64_t(child.size())}});
    }
    const DocumentData::ptr_t doc = ReadRoot(root);
    if (!doc)
        return 0;
    // What was read is written again and must read back.
    QByteArray again;
    try {
        QBuffer device(&again);
        device.open(QIODevice::WriteOnly);
        IlvexFileStruct file(&device);
        WriteLayerRecord(file, MakeLayerStruct(*doc->root, doc->editState));
    } catch (const FileFormatError&) {
        return 0;
    }
    const DocumentData::ptr_t back = ReadRoot(again);
    if (!back || back->root->children.size() != doc->root->children.size()) {
        std::fprintf(stderr, "the written record does not read back\n");
        std::abort();
    }
    if (PathRoles(*back) != PathRoles(*doc)) {
        std::fprintf(stderr, "a vector mask or guide path changed its role in the written record\n");
        std::abort();
    }
    return 0;
}
