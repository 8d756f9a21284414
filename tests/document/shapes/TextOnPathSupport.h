#pragma once

// Guides and holders for the text-on-path tests: a guide path of straight
// segments or a circle, placed in the document by its own position, and a
// holder of one line of DejaVu Sans at 72 dpi.

#include "TextTestFont.h"

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextOnPathCache.h"

#include <QColor>

#include <cmath>
#include <vector>

namespace TextOnPathTest {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::VPath;
using DataStorage::VPaths;
using Ctx = DataStorage::tBufferMgr<DataStorage::PixelPlane>;
using Cache = Private::sTextOnPathLayerCache;

inline DocPath::ptr_t guideOf(VPath* p)
{
    VPaths::shared_ptr_t set(new VPaths(QStringLiteral("Path")));
    set->append(VPath::shared_ptr_t(p));
    DocPath::ptr_t path(new DocPath);
    Ctx ctx;
    DocPath::DataPtr& d = path->GetDataForWrite();
    d->paths = set;
    d->Normalize(LayerTransform(), ctx);
    return path;
}

inline DocPath::ptr_t polyline(const std::vector<DPoint>& pts)
{
    auto* p = new VPath();
    p->moveTo(pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        p->lineTo(pts[i].x, pts[i].y);
    return guideOf(p);
}

// Clockwise on screen from its rightmost point, closed.
inline DocPath::ptr_t circle(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    auto* p = new VPath();
    p->moveTo(cx + r, cy);
    p->cubicTo({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
    p->cubicTo({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
    p->cubicTo({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
    p->cubicTo({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
    p->setClosed(true);
    return guideOf(p);
}

inline TextOnPathLayer::DataPtr holder(const QString& text, const DocPath::ptr_t& guide, int size = 20)
{
    TextOnPathLayer::DataPtr d(new TextOnPathLayer::sDataHolder);
    d->text = text;
    d->TextStyle.Family = TextTestFont::kFamily;
    d->TextStyle.FontSize = size;
    d->path = guide;
    d->rendered = DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize{0, 0});
    return d;
}

inline Cache& cacheFor(TextOnPathLayer::sDataHolder& d, Ctx& ctx)
{
    Cache* c = GetTextOnPathLayerCache(ctx);
    c->Update(d, ctx);
    return *c;
}

} // namespace TextOnPathTest
