#pragma once

// The active selection of a tool demo's workspace: a base selection made
// from a gray channel, and the active selection written out in document
// pixels as an 8-bit gray image (255 selected, 0 where it has no mask).

#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ToolSelection {

// The channel (of the document's size) becomes the active selection, in a
// step of its own.
inline void addBase(Ilvex::Document::WorkSpace& workspace, const Ilvex::DataStorage::DataChannel& mask)
{
    using namespace Ilvex;
    workspace.BeginTransaction(QStringLiteral("Base selection"), QString(), 0);
    Document::Selection::ptr_t sel(new Document::Selection);
    sel->SetChannel(DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(mask)));
    workspace.AddSelection(sel, true);
    workspace.CommitTransaction();
}

inline QImage activeImage(const Ilvex::Document::WorkSpace& workspace, int w, int h)
{
    using namespace Ilvex;
    QImage out(w, h, QImage::Format_Grayscale8);
    out.fill(0);
    const Document::DocumentData& doc = *workspace.GetDocument();
    const int id = workspace.GetEditState().activeSelection;
    const Document::Selection* sel = id ? doc.FindSelection(id, false).get() : nullptr;
    if (!sel || !sel->GetChannel())
        return out;
    const DataStorage::DataChannel& ch = *sel->GetChannel();
    const IPoint o(int(std::floor(sel->GetOffset().x)), int(std::floor(sel->GetOffset().y)));
    DataStorage::DataChannel placed(ISize(w, h), DataStorage::ChannelType_UInt8);
    DataStorage::copyRect(placed, ch, IRect(-o.x, -o.y, w - o.x, h - o.y), IPoint(0, 0));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        DataStorage::getData(placed, IRect(0, y, w, y + 1), row.data(), unsigned(w));
        std::copy(row.begin(), row.end(), out.scanLine(y));
    }
    return out;
}

} // namespace ToolSelection
