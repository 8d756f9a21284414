#pragma once

// One version of a whole document: colour setup and size, metadata, the
// layer tree, selections and paths, and the edit state (what is selected and
// edited). Copying a version is cheap: every sub-object is shared, and only
// the parts a change touches are cloned later (Scriptable::ptr detach).

#include "document/base/Scriptable.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/objects/DocPath.h"
#include "document/objects/Selection.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/paths/PathSelection.h"
#include "datastorage/plane/PixelPlane.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document {

class ShapesLayer;

// The selection and edit-target record of a document version. The first four
// fields are the layer part, compared and copied as a unit.
struct EditState {
    std::vector<int> selectedLayers; // in selection order
    int editTarget = 0;              // 0 pixels, 1 layer mask, 2 vector mask
    bool effectsSelected = false;
    std::vector<int> selectedEffects;
    int activeSelection = 0;
    int activePath = 0;
    DataStorage::PathSelection pathSelection; // anchorsOnly true by default

    // Target 0, no effects, only id selected (nothing for 0).
    void SelectLayer(int id);
    // SelectLayer, then (id not 0) the effects with these indices.
    void SelectLayerEffects(int id, const std::vector<int>& indices);
    // Everything empty or zero but pathSelection.anchorsOnly.
    void Clear();
    bool LayerSelectionEquals(const EditState& other) const;
    void swap(EditState& other);
};

// What FindEditedPath found: the path and its data, or the layer whose
// vector content is edited and its shape data. All null when nothing.
struct PathTarget {
    DocPath* path = nullptr;
    DocPath::sDataHolder* pathData = nullptr;
    Layer* layer = nullptr;
    void* shapeData = nullptr; // ShapesLayer::sDataHolder or TextOnPathLayer::sDataHolder
};

class DocumentData : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<DocumentData>;

    // The defaults: RGB with Alpha (0x201c), 8-bit, no profile, 0 x 0, no
    // metadata, one empty root group; object name "DocumentData".
    DocumentData();
    // New serial; channel set, type and size copied; profile, metadata and
    // root shared; selections and paths shared element by element; edit
    // state copied whole; history mark false.
    DocumentData(const DocumentData& src);
    ~DocumentData() override;
    Scriptable* Clone() const override;

    std::uint32_t channelSet = 0x201c;
    DataStorage::ChannelType channelType = DataStorage::ChannelType(-1);
    DataStorage::ProfilePtr profile;
    ISize size{0, 0};
    MetaData::ptr_t metadata;
    LayerGroup::ptr_t root;
    std::vector<Selection::ptr_t> selections;
    std::vector<DocPath::ptr_t> paths;
    EditState editState;
    bool historyMark = false;

    // ---- plain accessors (callers hold a private version)
    void SetChannelSet(std::uint32_t set) { channelSet = set & 0x3fffe; }
    void SetChannelType(DataStorage::ChannelType t) { channelType = t; }
    void SetProfile(const DataStorage::ProfilePtr& p);
    void SetSize(const ISize& s) { size = s; }
    void SetMetaData(const MetaData::ptr_t& m) { metadata = m; }
    // The version's edit state; a static empty one for null.
    static const EditState& GetEditState(const DocumentData* doc);
    // Copies the layer part of state.
    void SetLayerSelection(const EditState& state);

    // ---- metadata
    const MetaDataSection::ptr_t& GetMetaDataSection(const char* path) const;
    // Detaches the metadata and returns the section, creating missing ones;
    // a static null pointer without metadata.
    MetaDataSection::ptr_t& GetMetaDataSectionForWrite(const char* path);
    bool RemoveMetaDataSection(const char* path);
    // Pixels per inch from "/STD" (72 x 72 when missing or not positive;
    // unit 3 is per centimetre).
    void GetResolution(double& x, double& y) const;

    // ---- layers
    const Layer::ptr_t& FindLayer(int id) const;
    // The slot holding the layer, for writing: the root and every group on
    // the way down are detached, the layer itself is not. A null slot for 0
    // or an id not in the tree (writing through it changes no tree).
    Layer::ptr_t& FindLayerForWrite(int id);
    int MakeLayerId() const;
    // Gives the layer an id when it has none and inserts it into the group
    // parentId (0 the root); the id, or 0 when parentId names no group.
    int AddLayer(Layer::ptr_t& layer, int parentId, int anchorId, int where);
    // The group that directly holds the layer (the root group for a
    // top-level layer); null for id 0 or an id not in the tree. A plain
    // pointer: the slot holding a group is a layer pointer, and a counted
    // copy would make the group look shared to a later detach.
    const LayerGroup* FindParentGroup(int id) const;
    void GetParentGroups(int id, std::vector<const Layer*>& out, bool innermostFirst) const;
    // own = the layer's locks, inherited = OR of the enclosing groups'
    // (root excluded); the innermost group, or null (both 16) when absent.
    const Layer* CalcTotalLocks(int id, int& inherited, int& own) const;
    // Drops selected layers whose direct parent group is selected too.
    void PruneLayerSelection(EditState& state, int id) const;
    void GetClippingGroupIds(int id, std::vector<int>& out) const;
    // Stores a thumbnail on the object (no detaching: cache data); kind 0
    // layer, 1 layer mask, 2 vector mask, 3 selection, 4 path. An empty key
    // is made with MakeThumbnailKey.
    void SetThumbnail(int kind, int id, const QImage& image, const QString& key);

    // ---- selections and paths
    const Selection::ptr_t& FindSelection(int id, bool nonEmptyOnly) const;
    int MakeSelectionId() const;
    int AddSelection(Selection::ptr_t& sel, int anchorId, int where);
    void SetActiveSelection(int id);
    const DocPath::ptr_t& FindPath(int id) const;
    int MakePathId(bool keepFirstId) const;
    int AddPath(DocPath::ptr_t& path, bool keepFirstId, int anchorId, int where);
    void SetActivePath(int id);
    DocPath::ptr_t MakePathFromLayer(const ShapesLayer& layer, PathContext& context) const;
    PathTarget FindEditedPath(int pathId, const EditState& state) const;

    // ---- thumbnail keys; each call advances the thumbnail counter
    static QString MakeThumbnailKey(const DocumentData& doc, const Layer& object);
    static QString MakeThumbnailKey(const DocumentData& doc, const Selection& object);
    static QString MakeThumbnailKey(const DocumentData& doc, const DocPath& object);

    // ---- building a version that nothing else holds yet
    // While a reader fills a new version, the layer and path ids in use and
    // the place of every layer are kept in an index, so that an added layer
    // or path, a look-up by id and the next free id cost about the same
    // however many came before. The index is made from the version when the
    // build begins and follows AddLayer and AddPath; during the build no
    // other change may add, remove or move a layer or path or change an id
    // (a layer's own content may change). A copy of the version is made
    // without the index.
    class IndexedBuild {
    public:
        explicit IndexedBuild(DocumentData& document);
        ~IndexedBuild();
        IndexedBuild(const IndexedBuild&) = delete;
        IndexedBuild& operator=(const IndexedBuild&) = delete;

    private:
        DocumentData& document_;
    };

private:
    struct BuildIndex;
    std::unique_ptr<BuildIndex> index_;
};

} // namespace Ilvex::Document
