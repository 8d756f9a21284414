#pragma once

// What the adjustment panels share beyond the protocol: the opening part of
// every form (preset bar, line, box of the rows), the process-wide preset
// collection of a panel kind, and small helpers for building forms.

#include "document/adjust/panels/AdjustPanel.h"

#include <QMargins>
#include <QSize>
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace Ilvex::Document {

// The layouts every panel form starts with: the preset bar in its own box,
// a line, then the box of the parameter rows.
struct AdjustPanelForm {
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* presetsLayout = nullptr;
    PresetsUI* Presets = nullptr;
    QFrame* line = nullptr;
    QVBoxLayout* paramsLayout = nullptr;
};

// The collection of a panel kind: its records are P over an adjustment A.
template <class A, class P>
class tAdjustPresets : public Presets {
public:
    using Presets::Presets;
    Preset::ptr_t CreatePreset() override { return Preset::ptr_t(new P(Adjustment::ptr_t(new A))); }
};

// What the panels share beyond the protocol: the process-wide collection
// named Panel::CollectionName, saved when a panel goes, and preset records
// of type P.
template <class Panel, class A, class P>
class tAdjustPanel : public AdjustPanel {
public:
    using sPreset = P;
    using AdjustPanel::AdjustPanel;
    ~tAdjustPanel() override
    {
        if (Presets* p = Collection())
            p->Flush();
    }
    static Presets* Collection() { return PresetsInstance<tAdjustPresets<A, P>>(Panel::CollectionName); }

protected:
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override
    {
        return Presets::Preset::ptr_t(new P(Adjustment::ptr_t(static_cast<Adjustment*>(params.Clone()))));
    }
};

namespace PanelForm {

// Qt's default layout margin where a form leaves one unset.
constexpr int Unset = 9;

// The form's opening part: the panel's object name (when it has none),
// size and policy; the outer box; the preset bar's box; the line; the box
// of the rows (none when paramsBox is null).
AdjustPanelForm setupCommon(QWidget* panel, const char* className, QSize size, const char* presetsBox,
                            QMargins presetsMargins, const char* paramsBox, QMargins paramsMargins);

QString translated(const char* context, const char* text);

template <class W>
W* named(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

template <class A>
A& as(Adjustment& a)
{
    return static_cast<A&>(a);
}

template <class A>
const A& as(const Adjustment& a)
{
    return static_cast<const A&>(a);
}

} // namespace PanelForm

} // namespace Ilvex::Document
