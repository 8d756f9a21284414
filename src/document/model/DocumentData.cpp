#include "document/model/DocumentData.h"

#include "cmm/profile/Profile.h"

namespace Ilvex::Document {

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

} // namespace Ilvex::Document
