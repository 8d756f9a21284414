#include "document/model/DocumentData.h"

#include "document/Logging.h"
#include "document/model/DocumentVisitors.h"
#include "document/shapes/ShapesLayer.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ContentBounds.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace Ilvex::Document {

// Ids only ever join the index during a build, so the smallest free id at or
// above a start only grows: a cursor per start moves past the used ones.
// Each layer's place is the id of its group; the way down to it is the chain
// of groups, each found among its parent's children by its id (the readers
// add at the top, so that search ends at once). With every id once in the
// tree, the first in stored order is the only one.
struct DocumentData::BuildIndex {
    std::unordered_set<int> layerIds; // every non-zero layer and group id
    int nextLayerId = 1;              // no free layer id below it
    std::unordered_map<int, int> pathIds; // path id -> how many paths hold it
    int nextPathId[2] = {1, 2};           // the same for starts 1 and 2

    std::unordered_map<int, int> parentOf;
    // False once an id is met twice or a group below the root has none: the
    // first layer in stored order is then left to the walk.
    bool placesExact = true;

    static int advance(int& cursor, const auto& used)
    {
        while (cursor < std::numeric_limits<int>::max() && used.count(cursor) != 0)
            ++cursor;
        return cursor;
    }

    // The layer and everything under it, iteratively: groups may nest as
    // deep as a file makes them. parent is the id of the group holding top.
    void addLayers(const Layer* top, int parent, bool isRoot)
    {
        std::vector<std::pair<const LayerGroup*, std::size_t>> open;
        auto note = [&](const Layer* layer, int parentId) {
            if (layer->id != 0) {
                layerIds.insert(layer->id);
                if (!parentOf.emplace(layer->id, parentId).second)
                    placesExact = false;
            }
            if (const auto* group = qobject_cast<const LayerGroup*>(layer)) {
                if (group->id == 0 && !(isRoot && layer == top))
                    placesExact = false;
                open.emplace_back(group, 0);
            }
        };
        note(top, parent);
        while (!open.empty()) {
            const LayerGroup* group = open.back().first;
            const std::size_t i = open.back().second++;
            if (i == group->children.size())
                open.pop_back();
            else if (const Layer* child = group->children[i].get())
                note(child, group->id);
        }
    }

    enum class Answer { Found, Absent, Unknown };

    // The slot holding the layer of that id below root, the groups on the
    // way detached when forWrite.
    Answer find(LayerGroup& root, int id, bool forWrite, Layer::ptr_t*& slot)
    {
        if (!placesExact)
            return Answer::Unknown;
        std::vector<int> chain;
        for (int at = id; at != 0;) {
            const auto it = parentOf.find(at);
            if (it == parentOf.end())
                return chain.empty() ? Answer::Absent : Answer::Unknown;
            chain.push_back(at);
            if (chain.size() > parentOf.size())
                return Answer::Unknown;
            at = it->second;
        }
        LayerGroup* group = &root;
        for (std::size_t k = chain.size(); k-- > 0;) {
            const int wanted = chain[k];
            const auto at = std::find_if(group->children.begin(), group->children.end(),
                                         [&](const Layer::ptr_t& c) { return c && c->id == wanted; });
            if (at == group->children.end())
                return Answer::Unknown;
            slot = &*at;
            if (k == 0)
                break;
            if (forWrite)
                slot->detach();
            group = qobject_cast<LayerGroup*>(slot->get());
            if (!group)
                return Answer::Unknown;
        }
        return (*slot)->id == id ? Answer::Found : Answer::Unknown;
    }
};

DocumentData::IndexedBuild::IndexedBuild(DocumentData& document) : document_(document)
{
    auto index = std::make_unique<BuildIndex>();
    if (document.root)
        index->addLayers(document.root.get(), 0, true);
    for (const DocPath::ptr_t& path : document.paths)
        if (path)
            ++index->pathIds[path->GetId()];
    document.index_ = std::move(index);
}

DocumentData::IndexedBuild::~IndexedBuild()
{
    document_.index_.reset();
}

void EditState::SelectLayer(int id)
{
    editTarget = 0;
    effectsSelected = false;
    selectedEffects.clear();
    selectedLayers.clear();
    if (id != 0)
        selectedLayers.push_back(id);
}

void EditState::SelectLayerEffects(int id, const std::vector<int>& indices)
{
    SelectLayer(id);
    if (id != 0) {
        effectsSelected = true;
        selectedEffects = indices;
    }
}

void EditState::Clear()
{
    const bool anchors = pathSelection.anchorsOnly;
    *this = EditState();
    pathSelection.anchorsOnly = anchors;
}

bool EditState::LayerSelectionEquals(const EditState& other) const
{
    return editTarget == other.editTarget && selectedLayers == other.selectedLayers &&
           effectsSelected == other.effectsSelected && selectedEffects == other.selectedEffects;
}

void EditState::swap(EditState& other)
{
    std::swap(*this, other);
}

DocumentData::DocumentData() : root(new LayerGroup)
{
    setObjectName(QStringLiteral("DocumentData"));
}

DocumentData::DocumentData(const DocumentData& src)
    : Scriptable(src),
      channelSet(src.channelSet),
      channelType(src.channelType),
      profile(src.profile),
      size(src.size),
      metadata(src.metadata),
      root(src.root),
      selections(src.selections),
      paths(src.paths),
      editState(src.editState),
      historyMark(false)
{
    // The copy is a version of its own: the build index stays with src.
}

DocumentData::~DocumentData() = default;

void DocumentData::SetProfile(const DataStorage::ProfilePtr& p)
{
    profile = p;
}

Scriptable* DocumentData::Clone() const
{
    return new DocumentData(*this);
}

const EditState& DocumentData::GetEditState(const DocumentData* doc)
{
    static const EditState empty = [] {
        EditState e;
        e.pathSelection.anchorsOnly = false;
        return e;
    }();
    return doc ? doc->editState : empty;
}

void DocumentData::SetLayerSelection(const EditState& state)
{
    editState.selectedLayers = state.selectedLayers;
    editState.editTarget = state.editTarget;
    editState.effectsSelected = state.effectsSelected;
    editState.selectedEffects = state.selectedEffects;
}

namespace {

const Layer::ptr_t& nullLayer()
{
    static const Layer::ptr_t none;
    return none;
}

// Handed out by reference for writing; reset in case a caller wrote through it.
Layer::ptr_t& noSlot()
{
    static thread_local Layer::ptr_t none;
    none.reset();
    return none;
}

// Removes the first occurrence of id; false when absent.
bool removeFirst(std::vector<int>& list, int id)
{
    const auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Paths take -1 for "no id" like 0.
bool isNoPathId(int id)
{
    return id == 0 || id == -1;
}

// Inserts item before the element with anchorId when where is 1, after it
// for any other value, at the front when anchorId is none or absent.
template <class Ptr, class IdOf>
void insertAtAnchor(std::vector<Ptr>& list, const Ptr& item, bool haveAnchor, int anchorId, int where, IdOf idOf)
{
    auto at = list.begin();
    if (haveAnchor) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it && idOf(**it) == anchorId) {
                at = where == 1 ? it : it + 1;
                break;
            }
        }
    }
    list.insert(at, item);
}

} // namespace

// ---- metadata

const MetaDataSection::ptr_t& DocumentData::GetMetaDataSection(const char* path) const
{
    return metadata ? metadata->GetSection(path) : MetaDataSection::Null();
}

MetaDataSection::ptr_t& DocumentData::GetMetaDataSectionForWrite(const char* path)
{
    if (metadata) {
        metadata.detach();
        return metadata->GetSectionForWrite(path);
    }
    // Handed out for writing; reset in case a caller wrote through it.
    static thread_local MetaDataSection::ptr_t none;
    none.reset();
    return none;
}

bool DocumentData::RemoveMetaDataSection(const char* path)
{
    if (!metadata)
        return false;
    metadata.detach();
    return metadata->RemoveSection(path);
}

void DocumentData::GetResolution(double& x, double& y) const
{
    x = y = 72.0;
    const MetaDataSection::ptr_t& sec = GetMetaDataSection("/STD");
    if (!sec || !sec->HasValue("XResolution") || !sec->HasValue("YResolution") || !sec->HasValue("ResolutionUnit"))
        return;
    const double rx = sec->GetValue("XResolution").toDouble();
    const double ry = sec->GetValue("YResolution").toDouble();
    if (!(rx > 0.0 && ry > 0.0))
        return;
    const double scale = sec->GetValue("ResolutionUnit").toInt() == 3 ? 2.54 : 1.0;
    x = rx * scale;
    y = ry * scale;
}

// ---- layers

const Layer::ptr_t& DocumentData::FindLayer(int id) const
{
    if (id == 0 || !root)
        return nullLayer();
    if (index_) {
        // Nothing is detached: the slot is only read.
        Layer::ptr_t* slot = nullptr;
        switch (index_->find(const_cast<LayerGroup&>(*root), id, false, slot)) {
        case BuildIndex::Answer::Found:
            return *slot;
        case BuildIndex::Answer::Absent:
            return nullLayer();
        case BuildIndex::Answer::Unknown:
            break;
        }
    }
    return root->FindLayer(id);
}

Layer::ptr_t& DocumentData::FindLayerForWrite(int id)
{
    if (id == 0 || !root)
        return noSlot();
    root.detach();
    if (index_) {
        Layer::ptr_t* slot = nullptr;
        switch (index_->find(*root, id, true, slot)) {
        case BuildIndex::Answer::Found:
            return *slot;
        case BuildIndex::Answer::Absent:
            return noSlot();
        case BuildIndex::Answer::Unknown:
            break;
        }
    }
    return root->FindLayerForWrite(id);
}

int DocumentData::MakeLayerId() const
{
    if (index_)
        return BuildIndex::advance(index_->nextLayerId, index_->layerIds);
    FnMakeLayerId visitor;
    if (root)
        root->Accept(visitor);
    return SmallestFreeId(visitor.ids, 1);
}

int DocumentData::AddLayer(Layer::ptr_t& layer, int parentId, int anchorId, int where)
{
    if (!layer)
        return 0;
    if (layer->id == 0) {
        layer.detach();
        layer->SetId(MakeLayerId());
    }
    if (parentId == 0) {
        root.detach();
        root->InsertChild(layer, anchorId, where);
    } else {
        const Layer::ptr_t& parent = FindLayer(parentId);
        if (!parent || !qobject_cast<const LayerGroup*>(parent.get())) {
            qCCritical(GetDocumentLogCategory()) << "ParentId(" << unsigned(parentId) << ") isn't LayerGroup\n";
            return 0;
        }
        Layer::ptr_t& slot = FindLayerForWrite(parentId);
        slot.detach();
        static_cast<LayerGroup*>(slot.get())->InsertChild(layer, anchorId, where);
    }
    if (index_)
        index_->addLayers(layer.get(), parentId, false);
    // Only a layer that made it into the tree becomes the selection.
    if (editState.selectedLayers.empty())
        editState.selectedLayers.push_back(layer->id);
    return layer->id;
}

const LayerGroup* DocumentData::FindParentGroup(int id) const
{
    if (id == 0 || !root)
        return nullptr;
    Helpers::FindParentVisitor visitor(id);
    root->Accept(visitor);
    return visitor.parent;
}

void DocumentData::GetParentGroups(int id, std::vector<const Layer*>& out, bool innermostFirst) const
{
    out.clear();
    if (id == 0 || !root)
        return;
    Helpers::GetParentsToLayerVisitor visitor(id);
    root->Accept(visitor);
    out.assign(visitor.groups.begin(), visitor.groups.end());
    if (!innermostFirst)
        std::reverse(out.begin(), out.end());
}

const Layer* DocumentData::CalcTotalLocks(int id, int& inherited, int& own) const
{
    if (id != 0 && root) {
        Helpers::CalcTotalLocks visitor(id);
        root->Accept(visitor);
        if (visitor.stop) {
            inherited = int(visitor.inherited);
            own = int(visitor.own);
            return visitor.parent;
        }
    }
    inherited = own = 16;
    return nullptr;
}

void DocumentData::PruneLayerSelection(EditState& state, int id) const
{
    std::vector<int>& list = state.selectedLayers;
    if (list.empty())
        return;
    std::vector<const Layer*> groups;
    if (id != 0) {
        GetParentGroups(id, groups, true);
        for (const Layer* g : groups)
            if (g->id != 0)
                removeFirst(list, g->id);
    }
    // A chain element whose direct parent group is listed goes; the test is
    // on direct parents only, so a layer under an unlisted group stays even
    // when a group further up is listed.
    std::vector<int> collected;
    for (int listed : list) {
        GetParentGroups(listed, groups, true);
        int element = listed;
        for (const Layer* g : groups) {
            if (contains(list, g->id) && !contains(collected, element))
                collected.push_back(element);
            element = g->id;
        }
    }
    for (int c : collected)
        removeFirst(list, c);
    if (list.size() != 1 && state.effectsSelected) {
        state.effectsSelected = false;
        state.selectedEffects.clear();
    }
}

void DocumentData::GetClippingGroupIds(int id, std::vector<int>& out) const
{
    out.clear();
    if (const LayerGroup* parent = FindParentGroup(id))
        parent->GetClippingGroupIds(id, out);
}

void DocumentData::SetThumbnail(int kind, int id, const QImage& image, const QString& key)
{
    auto layerOrRoot = [&]() -> Layer* { return id == 0 ? root.get() : FindLayer(id).get(); };
    switch (kind) {
    case 0:
    case 1:
        if (Layer* layer = layerOrRoot())
            layer->SetThumbnail(image, kind == 1, key.isEmpty() ? MakeThumbnailKey(*this, *layer) : key);
        return;
    case 2: {
        Layer* layer = layerOrRoot();
        if (layer && layer->vectorMask)
            layer->vectorMask->SetThumbnail(image, key.isEmpty() ? MakeThumbnailKey(*this, *layer->vectorMask) : key);
        return;
    }
    case 3:
        if (Selection* sel = FindSelection(id, false).get())
            sel->SetThumbnail(image, key.isEmpty() ? MakeThumbnailKey(*this, *sel) : key);
        return;
    case 4:
        if (DocPath* path = FindPath(id).get())
            path->SetThumbnail(image, key.isEmpty() ? MakeThumbnailKey(*this, *path) : key);
        return;
    default:
        return;
    }
}

// ---- selections and paths

const Selection::ptr_t& DocumentData::FindSelection(int id, bool nonEmptyOnly) const
{
    static const Selection::ptr_t none;
    if (id == 0)
        return none;
    for (const Selection::ptr_t& sel : selections) {
        if (!sel || sel->GetId() != id)
            continue;
        if (!nonEmptyOnly)
            return sel;
        const Selection::ChannelPtr& channel = sel->GetChannel();
        if (!channel)
            return none;
        // The version may be shared with other threads: a stale cache is
        // measured here rather than written.
        const bool cacheKnown = !(sel->GetFlags() & (Selection::Flag_BoundsEmpty | Selection::Flag_BoundsStale));
        IRect bounds(0, 0, 0, 0);
        if (cacheKnown)
            bounds = sel->GetBounds();
        else if (!channel->size().isEmpty())
            bounds = DataStorage::channelContentBounds(*channel, IRect(0, 0, channel->width(), channel->height()));
        return bounds.isEmpty() ? none : sel;
    }
    return none;
}

int DocumentData::MakeSelectionId() const
{
    if (selections.empty())
        return 1;
    if (selections.size() == 1) {
        const int s = selections.front() ? selections.front()->GetId() : 0;
        if (s == 0 || s == 1)
            return s + 1;
        return s > 1 ? s - 1 : 1;
    }
    std::vector<int> ids;
    for (const Selection::ptr_t& sel : selections)
        if (sel)
            ids.push_back(sel->GetId());
    return SmallestFreeId(ids, 1);
}

int DocumentData::AddSelection(Selection::ptr_t& sel, int anchorId, int where)
{
    if (!sel)
        return 0;
    if (sel->GetId() == 0) {
        sel.detach();
        sel->SetId(MakeSelectionId());
    }
    insertAtAnchor(selections, sel, anchorId != 0, anchorId, where, [](const Selection& s) { return s.GetId(); });
    return sel->GetId();
}

void DocumentData::SetActiveSelection(int id)
{
    if (FindSelection(id, false))
        editState.activeSelection = id;
}

const DocPath::ptr_t& DocumentData::FindPath(int id) const
{
    static const DocPath::ptr_t none;
    if (isNoPathId(id))
        return none;
    for (const DocPath::ptr_t& path : paths)
        if (path && path->GetId() == id)
            return path;
    return none;
}

int DocumentData::MakePathId(bool keepFirstId) const
{
    const int start = keepFirstId ? 2 : 1;
    if (paths.empty())
        return start;
    if (paths.size() == 1) {
        const int p = paths.front() ? paths.front()->GetId() : 0;
        if (isNoPathId(p) || p == 1)
            return 2;
        return keepFirstId ? p + 1 : 1;
    }
    if (index_)
        return BuildIndex::advance(index_->nextPathId[start - 1], index_->pathIds);
    std::vector<int> ids;
    for (const DocPath::ptr_t& path : paths)
        if (path)
            ids.push_back(path->GetId());
    return SmallestFreeId(ids, start);
}

int DocumentData::AddPath(DocPath::ptr_t& path, bool keepFirstId, int anchorId, int where)
{
    if (!path)
        return 0;
    if (isNoPathId(path->GetId())) {
        path.detach();
        path->SetId(MakePathId(keepFirstId));
    }
    // A reader adds each path after the one before: when the last path holds
    // the only copy of the anchor's id, that is where the search would end.
    auto onlyCopy = [&](int id) {
        const auto it = index_->pathIds.find(id);
        return it != index_->pathIds.end() && it->second == 1;
    };
    if (index_ && !isNoPathId(anchorId) && !paths.empty() && paths.back() && paths.back()->GetId() == anchorId &&
        onlyCopy(anchorId))
        paths.insert(where == 1 ? paths.end() - 1 : paths.end(), path);
    else
        insertAtAnchor(paths, path, !isNoPathId(anchorId), anchorId, where, [](const DocPath& p) { return p.GetId(); });
    if (index_)
        ++index_->pathIds[path->GetId()];
    return path->GetId();
}

void DocumentData::SetActivePath(int id)
{
    if (isNoPathId(id))
        editState.activePath = 0;
    else if (FindPath(id))
        editState.activePath = id;
}

DocPath::ptr_t DocumentData::MakePathFromLayer(const ShapesLayer& layer, PathContext& context) const
{
    DocPath::ptr_t path(new DocPath);
    path->SetName(layer.name);
    DocPath::DataPtr& data = path->GetDataForWrite();
    DocPath::DetachData(data);
    if (layer.data) {
        data->setParams(layer.data->params);
        data->position = layer.data->position;
        data->paths = layer.data->paths;
    }
    data->Rasterize(context, nullptr);
    return path;
}

PathTarget DocumentData::FindEditedPath(int pathId, const EditState& state) const
{
    PathTarget t;
    // The target hands out writable pointers into this version's objects;
    // callers change them only on a version of their own.
    auto fill = [&t](DocPath* path) {
        t.path = path;
        t.pathData = path ? const_cast<DocPath::sDataHolder*>(&path->GetData()) : nullptr;
    };
    if (!isNoPathId(pathId)) {
        fill(FindPath(pathId).get());
        return t;
    }
    if (state.selectedLayers.size() != 1 || state.selectedLayers.front() == 0)
        return t;
    Layer* layer = FindLayer(state.selectedLayers.front()).get();
    if (!layer)
        return t;
    if (state.editTarget == 2) {
        // Editing a vector mask that is not there edits nothing.
        if (layer->vectorMask) {
            t.layer = layer;
            fill(layer->vectorMask.get());
        }
    } else if (auto* shapes = qobject_cast<ShapesLayer*>(layer)) {
        t.layer = layer;
        t.shapeData = shapes->data.get();
    } else if (auto* text = qobject_cast<TextOnPathLayer*>(layer)) {
        t.layer = layer;
        t.shapeData = text->data.get();
        if (text->data)
            fill(text->data->path.get());
    }
    return t;
}

// ---- thumbnail keys

QString DocumentData::MakeThumbnailKey(const DocumentData& doc, const Layer& object)
{
    return Document::MakeThumbnailKey(doc.serial(), object.serial(), object.id);
}

QString DocumentData::MakeThumbnailKey(const DocumentData& doc, const Selection& object)
{
    return Document::MakeThumbnailKey(doc.serial(), object.serial(), object.GetId());
}

QString DocumentData::MakeThumbnailKey(const DocumentData& doc, const DocPath& object)
{
    return Document::MakeThumbnailKey(doc.serial(), object.serial(), object.GetId());
}

} // namespace Ilvex::Document
