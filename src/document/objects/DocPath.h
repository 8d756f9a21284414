#pragma once

// A named vector path of a document (the work path, saved paths, a layer's
// vector mask, the path a text follows). The geometry lives in a holder
// shared between copies: the path set in local coordinates, the parameters
// of the transform that places it, its document position and an 8-bit mask
// into which the transformed paths are rasterised with anti-aliasing.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/paths/VPaths.h"
#include "document/base/Scriptable.h"
#include "document/base/ThumbnailSet.h"
#include "document/layers/LayerTransform.h"

#include <QImage>
#include <QString>
#include <QTransform>

#include <vector>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

using PathContext = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

class DocPath : public Scriptable {
    Q_OBJECT

public:
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // Shares the path set, copies parameters, position, flag and bounds;
        // the mask copy shares its tiles.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        DataStorage::VPaths::shared_ptr_t paths;
        float angle = 0.0f;
        double scaleX = 1.0;
        double scaleY = 1.0;
        double shear[2] = {0.0, 0.0};
        double perspective[2] = {0.0, 0.0};
        DPoint position{0.0, 0.0};
        // Sample (0, 0) lies at the document pixel floor(position).
        DataStorage::DataChannel mask;
        bool stale = true;
        IRect bounds{0, 0, 0, 0};

        // The placement of the local rectangle (0, 0, size of the paths'
        // bounding box) in the document, matrices computed; the identity
        // placement when the paths have no extent.
        LayerTransform GetTransform(PathContext& context) const;
        // Moves the paths so that their bounding box starts at (0, 0) and sets
        // the position: through xf when xf has an area, else to the box's old
        // top-left. xf's matrices must be current. Returns the position.
        DPoint Normalize(const LayerTransform& xf, PathContext& context);
        // Renders the paths into the mask (see DocPath.cpp). changed, when
        // given, receives the painted and cleared rectangles. False, with
        // nothing changed, when the placement cannot be rasterised: a
        // position or mapped extent that is not finite or lies beyond 2^30,
        // or a mask side beyond 2^20.
        bool Rasterize(PathContext& context, RectRegion* changed);
        // The rectangle of mask samples Rasterize paints (empty when the
        // paths have no extent or lie left of or above the document's
        // origin), and the placement it paints with. False where Rasterize
        // refuses the placement.
        bool MaskExtent(PathContext& context, IRect& extent, LayerTransform* placement = nullptr) const;

        // Copies rotation, scales, shears and perspective from p.
        void setParams(const LayerTransform& p);
        // Those parameters in a placement without geometry (call SetGeometry
        // before using its matrices).
        LayerTransform params() const;
    };
    using DataPtr = SharedPtr<sDataHolder>;
    using ptr_t = Scriptable::ptr<DocPath>;

    DocPath();
    DocPath(const DocPath& other);
    ~DocPath() override;
    Scriptable* Clone() const override;

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    const sDataHolder& GetData() const { return *data_; }
    // Marks the bounds stale; detach with DetachData before changing.
    DataPtr& GetDataForWrite();
    // Replaces a shared holder by a private copy.
    static void DetachData(DataPtr& data);

    // Bounding box of the non-zero mask samples (mask coordinates), cached
    // until the next write access.
    IRect GetBounds();

    // Shifts the position by delta without re-rasterising; returns the
    // holder.
    sDataHolder& Move(const DPoint& delta);

    // Thumbnails (ThumbnailSet): the first is the thumbnail, the others are
    // sizes made from it. GetThumbnail returns false when there is none.
    bool GetThumbnail(QImage& out, int size);
    void SetThumbnail(const QImage& image, const QString& key);
    // When the first thumbnail has no key, gives every thumbnail one fresh
    // key from the process-wide thumbnail counter (MakeThumbnailKey with this
    // path's serial and id).
    void LabelThumbnails(int documentSerial);
    bool ThumbnailsNeedKey() const { return thumbnails_.NeedsKey(); }
    const std::vector<QImage>& Thumbnails() const { return thumbnails_.Images(); }

    // A path without paths, as a layer's vector mask, is all its initial
    // fill: while it has no mask samples it shows the whole layer (the
    // scene takes a vector mask without samples as none); with samples (all
    // zero, once rasterised) it hides the whole layer. Whether this path has
    // no paths (an empty path set) and shows all.
    bool HasPaths() const;
    bool ShowsAllWithoutPaths() const;
    // The initial fill of a path without paths: the whole layer shown
    // (showAll: no mask samples) or hidden (one zero sample). Its paths and
    // placement stay.
    void SetFillWithoutPaths(bool showAll);

    // Makes this path the source's paths placed by xf and rasterises them.
    // xf's matrices must be current (SetGeometry or UpdateMatrices). Nothing
    // changes when xf has no area, is not invertible (LayerTransform::
    // IsInvertible), or the combined matrix is singular or not finite.
    // Returns whether the path changed.
    bool ApplyTransform(const DocPath& source, const LayerTransform& xf, PathContext& context);

private:
    int id_ = 0;
    QString name_;
    DataPtr data_;
    ThumbnailSet thumbnails_;
};

} // namespace Document
} // namespace Ilvex
