// Fuzz target: workspace scripts.
//
// The input is read as a workspace script; the commands of a script that
// parses run on a workspace opened on a small host document; the images that
// layer and mask commands name are made up from the name (no file is read;
// a name holding "missing" loads nothing). Whatever the script says, a
// refused script must say why, and after every command no transaction may
// be left open, the busy stack must be empty, the document must still hold
// a layer and the workspace's document must be the current history
// state's.

#include "../FuzzQuiet.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/history/UndoRedoTree.h"
#include "document/host/HostDocument.h"
#include "document/layers/Layer.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceScript.h"

#include "datastorage/base/channel/ChannelOps.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fault(const WorkSpaceCommand& c, const char* what)
{
    std::fprintf(stderr, "line %d (%s): %s\n", c.line, qUtf8Printable(c.text), what);
    std::abort();
}

struct Fixture {
    int argc = 1;
    char name[10] = "ws_script";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    WorkSpace ws{QThread::NormalPriority, false};
};

// A fresh 100 x 70 RGB host document (rows of different greys).
DocumentList HostList(int& layerId)
{
    const std::uint32_t rgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(rgb, DataStorage::ChannelType_UInt8, ISize(100, 70)));
    for (int y = 0; y < 70; y += 10) {
        const std::uint8_t v = std::uint8_t(y * 3);
        DataStorage::fillRect(*plane->channelForWrite(ChannelId_Green), IRect(0, y, 100, y + 10), &v);
    }
    DocumentList list;
    layerId = CreateDocumentFromHostImage(list, plane, QImage(), 72, nullptr)->id;
    return list;
}

// A small image whose size and colours follow from the name.
QImage MadeUpImage(const QString& name, QString& error)
{
    if (name.contains(QLatin1String("missing"))) {
        error = QStringLiteral("cannot read %1").arg(name);
        return {};
    }
    const uint h = qHash(name);
    QImage image(int(1 + h % 40), int(1 + (h >> 8) % 30), QImage::Format_RGBA8888);
    image.fill(QColor(int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255), int((h >> 24) & 255)));
    return image;
}

const DataStorage::PixelPlane* FirstPlane(const DocumentData* doc)
{
    if (!doc || !doc->root || doc->root->children.empty())
        return nullptr;
    const auto* layer = qobject_cast<const RasterLayer*>(doc->root->children[0].get());
    return layer ? layer->pixels.get() : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    static Fixture* fixture = new Fixture; // kept for the process: its threads outlive single inputs
    std::vector<WorkSpaceCommand> commands;
    QString error;
    const QByteArray text(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, 1 << 21)));
    if (!ParseWorkSpaceScript(text, commands, error)) {
        if (error.isEmpty()) {
            std::fprintf(stderr, "a refused script without a reason\n");
            std::abort();
        }
        return 0;
    }
    WorkSpace& ws = fixture->ws;
    int layerId = 0;
    ws.Open(HostList(layerId), QString(), false);
    WorkSpaceScriptRun run(ws, layerId, MadeUpImage);
    // Keep single inputs quick: a hundred commands show every path.
    const size_t count = std::min<size_t>(commands.size(), 100);
    for (size_t i = 0; i < count; ++i) {
        const WorkSpaceCommand& c = commands[i];
        run.Run(c);
        (void)run.Describe();
        if (ws.IsTransactionOpen())
            Fault(c, "a transaction was left open");
        if (!ws.GetBusyStack().empty())
            Fault(c, "the busy stack is not empty");
        if (!ws.GetDocument() || !ws.GetDocument()->root || ws.GetDocument()->root->children.empty())
            Fault(c, "the document has no layer");
        // A checkpoint holds a copy of the version it was made from, which
        // the workspace keeps showing: the same layers, not the same object.
        const HistoryState current = ws.GetHistory().CurrentEntry();
        if (current.kind == HistoryState::Kind_Checkpoint) {
            if (FirstPlane(current.document.get()) != FirstPlane(ws.GetDocument().get()))
                Fault(c, "the top layer is not the current checkpoint's");
        } else if (ws.GetDocument().get() != current.document.get()) {
            Fault(c, "the document is not the current state's");
        }
    }
    return 0;
}
