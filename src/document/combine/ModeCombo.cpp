// The blend-mode combo box of the blending-options panel and of every
// layer-effect panel.

#include "document/combine/LayerCombiner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QSignalBlocker>
#include <QVariant>

namespace Ilvex::Document {

namespace {

constexpr int HintRole = Qt::UserRole + 1;
constexpr char TypeTagProperty[] = "typeTag";

// Bits of the "typeTag" property: which variant of the list the box holds.
constexpr int TagFilled = 1;
constexpr int TagPassThrough = 2;
constexpr int TagNoDissolve = 4;

constexpr int Separator = 0;

// The list in display order, 0 standing for a separator. Vivid Light comes
// before Linear Light; Pass Through (with its separator) and Dissolve are
// added by the variant.
constexpr int ModeList[] = {
    2, 3, Separator,
    10, 11, 12, 13, 14, Separator,
    20, 21, 22, 23, 24, Separator,
    30, 31, 32, 34, 33, 35, 36, Separator,
    40, 41, 42, 43, Separator,
    51, 52, 53, 54,
};

constexpr int PassThroughId = blendModeInt(BlendModeId::PassThrough);
constexpr int NormalId = blendModeInt(BlendModeId::Normal);
constexpr int DissolveId = blendModeInt(BlendModeId::Dissolve);

int findId(const QComboBox* box, int id)
{
    return box->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void fillAnew(QComboBox* box, bool withPassThrough, bool withoutDissolve)
{
    box->clear();
    if (withPassThrough) {
        LayerCombiner::AddModeItem(box, PassThroughId);
        box->insertSeparator(box->count());
    }
    for (int id : ModeList) {
        if (id == Separator)
            box->insertSeparator(box->count());
        else if (!(id == DissolveId && withoutDissolve))
            LayerCombiner::AddModeItem(box, id);
    }
}

void adjustInPlace(QComboBox* box, int previous, bool withPassThrough, bool withoutDissolve)
{
    if (withPassThrough && !(previous & TagPassThrough)) {
        box->insertItem(0, QIcon(), LayerCombiner::GetModeDisplayName(PassThroughId), PassThroughId);
        box->setItemData(0, LayerCombiner::GetModeHint(PassThroughId), HintRole);
        box->insertSeparator(1);
    } else if (!withPassThrough && (previous & TagPassThrough)) {
        box->removeItem(0);
        box->removeItem(0);
    }
    if (withoutDissolve && !(previous & TagNoDissolve)) {
        const int index = findId(box, DissolveId);
        if (index >= 0)
            box->removeItem(index);
    } else if (!withoutDissolve && (previous & TagNoDissolve)) {
        const int index = findId(box, NormalId) + 1;
        box->insertItem(index, QIcon(), LayerCombiner::GetModeDisplayName(DissolveId), DissolveId);
        box->setItemData(index, LayerCombiner::GetModeHint(DissolveId), HintRole);
    }
}

} // namespace

void LayerCombiner::AddModeItem(QComboBox* box, int id)
{
    box->addItem(QIcon(), GetModeDisplayName(id), id);
    box->setItemData(box->count() - 1, GetModeHint(id), HintRole);
}

void LayerCombiner::FillModeCombo(QComboBox* box, bool withPassThrough, int currentId)
{
    FillModeCombo(box, withPassThrough, false, currentId);
}

void LayerCombiner::FillModeCombo(QComboBox* box, bool withPassThrough, bool withoutDissolve, int currentId)
{
    const int tag = TagFilled | (withPassThrough ? TagPassThrough : 0) | (withoutDissolve ? TagNoDissolve : 0);
    const int previous = box->property(TypeTagProperty).toInt();

    if (tag == previous && box->count() > 0) {
        const int current = box->currentIndex();
        if (current >= 0 && box->itemData(current, Qt::UserRole) == QVariant(currentId))
            return;
    } else {
        // Rebuilding the list moves the current index about; only the final
        // selection below may reach the box's listeners.
        const QSignalBlocker blocker(box);
        if (previous != 0 && box->count() > 0)
            adjustInPlace(box, previous, withPassThrough, withoutDissolve);
        else
            fillAnew(box, withPassThrough, withoutDissolve);
        box->setProperty(TypeTagProperty, tag);
        box->setMaxVisibleItems(box->count());
    }

    const int index = findId(box, currentId);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace Ilvex::Document
