// Fuzz target: the PSD layer and mask information section and the layer
// tree built from it. The first three bytes choose the colour mode, depth
// and version of a synthetic 64 x 48 header (the fourth switches the shape
// and text layer builders on); the rest is the section. Records, channels, tagged
// blocks and every builder run on it.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/model/DocumentData.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

void Put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}

void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, std::uint16_t(v >> 16));
    Put16(out, std::uint16_t(v & 0xffff));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    static int argc = 1;
    static char name[] = "fuzz_psd_layers";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    if (size < 4)
        return 0;
    static const std::uint16_t modes[] = {1, 3, 4, 9, 2, 8, 0};
    static const std::uint16_t depths[] = {8, 16, 32};
    const std::uint16_t mode = modes[data[0] % 7];
    const std::uint16_t depth = mode == 0 ? 1 : depths[data[1] % 3];
    const std::uint16_t version = (data[2] & 1) ? 2 : 1;
    const bool shapes = (data[3] & 1) != 0;
    const std::uint16_t channels = mode == 4 ? 4 : (mode == 3 || mode == 9) ? 3 : 1;

    QByteArray file("8BPS");
    Put16(file, version);
    file.append(6, '\0');
    Put16(file, channels);
    Put32(file, 48);
    Put32(file, 64);
    Put16(file, depth);
    Put16(file, mode);
    if (mode == 2) {
        Put32(file, 768);
        file.append(768, '\0');
    } else {
        Put32(file, 0);
    }
    Put32(file, 0);
    file.append(reinterpret_cast<const char*>(data + 4), int(size - 4));

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    try {
        PsdFileStruct stream(&buffer, version);
        stream.ReadHeader();
        stream.ReadColorModeData(26);
        stream.ReadImageResources(stream.imageResourcesStart, MakeContainerNode());
        stream.buildShapeLayers = stream.buildTextLayers = shapes;
        stream.ReadLayerAndMaskInfo(stream.layerInfoStart);
        DocumentData document;
        document.SetChannelSet(PsdChannelSetOfColorSpace(stream.colorSpace));
        document.SetChannelType(DataStorage::ChannelType(stream.channelType));
        document.SetSize(ISize(int(stream.width), int(stream.height)));
        std::vector<int> selected;
        stream.BuildLayerTree(document, selected);
    } catch (const FileFormatError&) {
    }
    return 0;
}
