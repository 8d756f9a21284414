// The shape tools' parameters: the map the owner keeps per palette entry,
// the settings, the panel and its texts.

#include "filter/tools/select/ShapeSelectionTool.h"

#include "gui/IlvexParam.h"
#include "gui/IlvexSlider.h"
#include "kernel/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex {

namespace {

// Stored maps and settings may hold anything: the feather grows the rendered
// bounds by three times its value, and the sizes and ratio terms are divided
// by and multiplied into viewport extents.
constexpr int kMaxFeather = 250;
constexpr int kMaxExtent = 10000;

// The mode is used as an index into the four mode buttons, so a stored 7 becomes 3 and a negative
// value 0.
int clampMode(int v) { return std::clamp(v, 0, 3); }
int clampFeather(int v) { return std::clamp(v, 0, kMaxFeather); }
int clampExtent(int v) { return std::clamp(v, 1, kMaxExtent); }
// Style 0 is Normal, 1 a fixed ratio and 2 a fixed size.
int clampStyle(int v) { return std::clamp(v, 0, 2); }

QString brushes(const char* text) { return QCoreApplication::translate("Brushes", text, "SelectionTool"); }

// The index is the BoundsStyle value, so the order matters. The source texts are kept untranslated
// so that Retranslate can look them up again for another language.
const struct {
    const char* source;
    const char* comment;
} kStyleNames[3] = {QT_TRANSLATE_NOOP3("Brushes", "Normal", "SelectionTool"),
                    QT_TRANSLATE_NOOP3("Brushes", "Fixed ratio", "SelectionTool"),
                    QT_TRANSLATE_NOOP3("Brushes", "Fixed size", "SelectionTool")};

// Leaves out untouched when the key is missing, invalid or not a number: the text "12" gives 12,
// while "abc" returns false. A partial map therefore changes just the parameters it names.
bool readInt(const ToolParameters& params, const char* key, int& out)
{
    const auto it = params.constFind(QLatin1String(key));
    if (it == params.constEnd() || !it->isValid())
        return false;
    bool ok = false;
    const int v = it->toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

// Like readInt, keeps the old value when the key is missing or the stored type has no conversion
// to bool.
bool readBool(const ToolParameters& params, const char* key, bool& out)
{
    const auto it = params.constFind(QLatin1String(key));
    if (it == params.constEnd() || !it->isValid() || !it->canConvert<bool>())
        return false;
    out = it->toBool();
    return true;
}

bool hasSizeStyle(int shape) { return shape == ShapeSelectionTool::ShapeRectangle || shape == ShapeSelectionTool::ShapeEllipse; }

} // namespace

void ShapeSelectionTool::forEachParameter(const std::function<void(const QString&, const QVariant&)>& take,
                                          bool antialiasKey, bool sized) const
{
    // Both the parameter map and the settings are written through this one list, so their keys
    // match. setToolParameters and LoadSettings repeat the key texts, and a renamed key has to be
    // changed there as well.
    take(QStringLiteral("CreateMode"), mode);
    take(QStringLiteral("Feather"), feather);
    if (antialiasKey)
        take(QStringLiteral("Antialias"), antialias);
    if (!sized)
        return;
    take(QStringLiteral("FromCenter"), fromCenter);
    take(QStringLiteral("BoundsStyle"), boundsStyle);
    take(QStringLiteral("FixedRatioX"), fixedRatioX);
    take(QStringLiteral("FixedRatioY"), fixedRatioY);
    take(QStringLiteral("FixedSizeX"), fixedSizeX);
    take(QStringLiteral("FixedSizeY"), fixedSizeY);
}

void ShapeSelectionTool::getToolParameters(ToolParameters& params)
{
    // The keys depend on the shape type and not on the controls, so the map is complete even
    // before the panel has been created.
    forEachParameter([&params](const QString& key, const QVariant& value) { params.insert(key, value); },
                     shapeType != ShapeRectangle, hasSizeStyle(shapeType));
}

void ShapeSelectionTool::setToolParameters(const ToolParameters& params)
{
    int v = 0;
    if (readInt(params, "CreateMode", v)) {
        v = clampMode(v);
        // With a panel the change goes through SetMode, which refuses it during a job or a
        // drawing. Without one, the mode, its button value and the mark are set directly.
        if (paramsPanel) {
            SetMode(v, false);
        } else {
            mode = v;
            buttonMode = v;
            updateModeMark(mode);
        }
    }
    // v may still hold the mode from above; it is used just when readInt reports that it wrote a
    // new value.
    if (readInt(params, "Feather", v))
        feather = clampFeather(v);
    if (shapeType != ShapeRectangle)
        readBool(params, "Antialias", antialias);
    if (hasSizeStyle(shapeType)) {
        readBool(params, "FromCenter", fromCenter);
        if (readInt(params, "BoundsStyle", v))
            boundsStyle = clampStyle(v);
        if (readInt(params, "FixedRatioX", v))
            fixedRatioX = clampExtent(v);
        if (readInt(params, "FixedRatioY", v))
            fixedRatioY = clampExtent(v);
        if (readInt(params, "FixedSizeX", v))
            fixedSizeX = clampExtent(v);
        if (readInt(params, "FixedSizeY", v))
            fixedSizeY = clampExtent(v);
    }
    // Brings the controls in line with the members, with the signals of the value controls blocked
    // so that they don't write back. Without a panel it does nothing.
    UpdateParamsUI();
}

void ShapeSelectionTool::SaveSettings(SettingsGroupRW& settings) const
{
    // Only what the panel shows: the keys of controls that exist.
    forEachParameter([&settings](const QString& key, const QVariant& value) { settings.setValue(key, value); },
                     antialiasBox != nullptr, styleCombo != nullptr);
}

void ShapeSelectionTool::LoadSettings(const SettingsGroupRO& settings)
{
    // The fallback covers a missing key as well as an unreadable value: a FixedSizeX stored as
    // "wide" loads as 64.
    const auto intValue = [&settings](const char* key, int fallback) {
        bool ok = false;
        const int v = settings.value(QLatin1String(key), fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    // Unlike setToolParameters, which keeps what the map lacks, loading puts a default in place of
    // each missing key that applies to the shape.
    const int m = clampMode(intValue("CreateMode", 0));
    mode = m;
    buttonMode = m;
    feather = clampFeather(intValue("Feather", 0));
    if (shapeType != ShapeRectangle)
        antialias = settings.value(QStringLiteral("Antialias"), true).toBool();
    if (hasSizeStyle(shapeType)) {
        fromCenter = settings.value(QStringLiteral("FromCenter"), false).toBool();
        boundsStyle = clampStyle(intValue("BoundsStyle", 0));
        fixedRatioX = clampExtent(intValue("FixedRatioX", 1));
        fixedRatioY = clampExtent(intValue("FixedRatioY", 1));
        fixedSizeX = clampExtent(intValue("FixedSizeX", 64));
        fixedSizeY = clampExtent(intValue("FixedSizeY", 64));
    }
    // The stored mode is in place already; the mark and the buttons follow.
    AbstractSelectionTool::SetMode(m, false);
    // The base class was called directly, which passes by the refusal in this class's SetMode but
    // also its update of the mark, so that is done here.
    updateModeMark(mode);
    UpdateParamsUI();
}

// ---- panel

QWidget* ShapeSelectionTool::CreateParamsUI()
{
    // A second call returns the existing panel; building again would double the controls and their
    // entries in panelControls.
    if (paramsPanel)
        return paramsPanel;
    QWidget* panel = AbstractSelectionTool::CreateParamsUI();
    QVBoxLayout* layout = ParamsLayout();

    featherParam = new IlvexParam(panel);
    featherParam->setObjectName(QStringLiteral("ui_chFeather"));
    featherParam->setRange(0, kMaxFeather);
    // Range and value are set before the signal is connected. PropertyUpdated reads the other
    // controls too, and those don't exist yet.
    featherParam->setIntValue(feather);
    connect(featherParam, qOverload<int>(&IlvexParam::valueChanged), this, &ShapeSelectionTool::PropertyUpdated);
    layout->addWidget(featherParam);
    panelControls.push_back(featherParam);

    // The box stays null for rectangles, and the other methods take that as the sign that the
    // control is absent; SaveSettings then leaves its key out.
    if (shapeType != ShapeRectangle) {
        antialiasBox = new QCheckBox(QStringLiteral("Antialias"), panel);
        antialiasBox->setObjectName(QStringLiteral("ui_chAntialias"));
        antialiasBox->setChecked(antialias);
        connect(antialiasBox, &QCheckBox::stateChanged, this, &ShapeSelectionTool::PropertyUpdated);
        layout->addWidget(antialiasBox);
        panelControls.push_back(antialiasBox);
    }
    if (hasSizeStyle(shapeType)) {
        fromCenterBox = new QCheckBox(QStringLiteral("From center"), panel);
        fromCenterBox->setObjectName(QStringLiteral("chFromCenter"));
        fromCenterBox->setChecked(fromCenter);
        connect(fromCenterBox, &QCheckBox::stateChanged, this, &ShapeSelectionTool::PropertyUpdated);
        layout->addWidget(fromCenterBox);
        panelControls.push_back(fromCenterBox);

        auto* styleRow = new QHBoxLayout();
        styleRow->setSpacing(5);
        styleLabel = new QLabel(panel);
        styleLabel->setObjectName(QStringLiteral("lBoundsStyle"));
        styleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        styleCombo = new QComboBox(panel);
        styleCombo->setObjectName(QStringLiteral("cbBoundsStyle"));
        styleCombo->setEditable(false);
        styleCombo->setIconSize(QSize(0, 0));
        // The style number travels as item data, and lookups go through findData, so they don't
        // depend on the row order. The texts set here are replaced by Retranslate.
        for (int i = 0; i < 3; ++i)
            styleCombo->addItem(QString::fromLatin1(kStyleNames[i].source), i);
        styleCombo->setCurrentIndex(styleCombo->findData(boundsStyle));
        connect(styleCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ShapeSelectionTool::PropertyUpdated);
        styleRow->addWidget(styleLabel);
        styleRow->addWidget(styleCombo);
        layout->addLayout(styleRow);
        panelControls.push_back(styleCombo);

        auto* sizeRow = new QHBoxLayout();
        sizeRow->setSpacing(5);
        // Each entry pairs the address of a member with an object name, so one loop creates both
        // fields and stores them through row.
        for (auto [row, name] : {std::pair{&widthParam, "ui_vFixedWidth"}, std::pair{&heightParam, "ui_vFixedHeight"}}) {
            auto* param = new IlvexParam(panel);
            param->setObjectName(QLatin1String(name));
            // The lower limit is 0 in the Normal style, where the disabled fields show 0, and 1
            // otherwise, because ratio terms and sizes must not be zero.
            param->setRange(boundsStyle != 0 ? 1 : 0, kMaxExtent);
            param->setEnabled(false);
            param->slider()->hide();
            connect(param, qOverload<int>(&IlvexParam::valueChanged), this, &ShapeSelectionTool::PropertyUpdated);
            sizeRow->addWidget(param);
            panelControls.push_back(param);
            *row = param;
        }
        sizeRow->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addLayout(sizeRow);
        // Fills in the numbers and the enabled state, which needs both fields to exist.
        UpdateSizeControls();
    }
    Retranslate();
    return panel;
}

void ShapeSelectionTool::Retranslate()
{
    // The texts belong to controls, so a language change before the panel exists needs no work;
    // CreateParamsUI calls this method itself.
    if (!paramsPanel)
        return;
    AbstractSelectionTool::Retranslate();
    featherParam->setText(QCoreApplication::translate("Brushes", "Feather", "SelectionTool"));
    featherParam->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Feather", "SelectionTool"));
    if (antialiasBox) {
        antialiasBox->setText(QCoreApplication::translate("Brushes", "Antialias", "SelectionTool"));
        antialiasBox->setStatusTip(QCoreApplication::translate("Brushes", "Antialias_HINT", "SelectionTool"));
    }
    if (fromCenterBox) {
        fromCenterBox->setText(QCoreApplication::translate("Brushes", "From center", "SelectionTool"));
        fromCenterBox->setStatusTip(QCoreApplication::translate("Brushes", "From center_HINT", "SelectionTool"));
    }
    if (styleLabel) {
        styleLabel->setText(QCoreApplication::translate("Brushes", "Style", "SelectionTool") + QLatin1Char(':'));
        styleLabel->setStatusTip(QCoreApplication::translate("Brushes", "StyleBounds_HINT", "SelectionTool"));
    }
    if (styleCombo) {
        // Copied from the label, which therefore has to be translated first. Label and combo are
        // created together, so the label exists whenever the combo does.
        styleCombo->setWindowTitle(styleLabel->text());
        styleCombo->setStatusTip(styleLabel->statusTip());
        for (int i = 0; i < styleCombo->count(); ++i) {
            // The name is chosen by the item's data and not its row; an entry without a valid
            // style number keeps its text.
            bool ok = false;
            const int data = styleCombo->itemData(i).toInt(&ok);
            if (ok && data >= 0 && data < 3)
                styleCombo->setItemText(i, brushes(kStyleNames[data].source));
        }
    }
    // One test covers both fields, as the same loop creates them.
    if (widthParam) {
        widthParam->setText(QCoreApplication::translate("Brushes", "Width", "SelectionTool"));
        widthParam->setStatusTip(QCoreApplication::translate("Brushes", "Width_HINT", "SelectionTool"));
        heightParam->setText(QCoreApplication::translate("Brushes", "Height", "SelectionTool"));
        heightParam->setStatusTip(QCoreApplication::translate("Brushes", "Height_HINT", "SelectionTool"));
    }
}

void ShapeSelectionTool::UpdateParamsUI()
{
    if (!paramsPanel)
        return;
    if (mode >= 0 && mode < 4 && modeButtons[mode])
        modeButtons[mode]->setChecked(true);
    {
        // Without the block, setting the feather would call PropertyUpdated, which reads back the
        // controls not yet updated: a newly loaded antialias setting would be overwritten by the
        // old state of its box. The blocks below have the same reason.
        const QSignalBlocker block(featherParam);
        featherParam->setIntValue(feather);
    }
    if (antialiasBox) {
        const QSignalBlocker block(antialiasBox);
        antialiasBox->setChecked(antialias);
    }
    if (fromCenterBox) {
        const QSignalBlocker block(fromCenterBox);
        fromCenterBox->setChecked(fromCenter);
    }
    if (styleCombo) {
        const QSignalBlocker block(styleCombo);
        styleCombo->setCurrentIndex(styleCombo->findData(boundsStyle));
    }
    UpdateSizeControls();
}

void ShapeSelectionTool::UpdateSizeControls()
{
    // The width and height fields come with the style combo, so its absence means there is nothing
    // to update.
    if (!styleCombo)
        return;
    // The same two fields serve both styles. With the default values a fixed size shows 64 and 64
    // and a fixed ratio 1 and 1; the Normal style shows 0 and 0, disabled.
    const bool on = boundsStyle != 0;
    IPoint values(0, 0);
    if (boundsStyle == 2)
        values = IPoint(fixedSizeX, fixedSizeY);
    else if (boundsStyle == 1)
        values = IPoint(fixedRatioX, fixedRatioY);
    for (auto [param, value] : {std::pair{widthParam, values.x}, std::pair{heightParam, values.y}}) {
        // The range goes before the value, so that the value fits the limits in force: 0 is valid
        // just in the Normal style. The block keeps both steps from being stored as if the user
        // had typed them.
        const QSignalBlocker block(param);
        param->setEnabled(on);
        param->setRange(on ? 1 : 0, kMaxExtent);
        param->setIntValue(value);
    }
}

void ShapeSelectionTool::PropertyUpdated()
{
    if (!paramsPanel)
        return;
    QObject* from = sender();
    // Mode buttons are recognised by their object name, so renaming them would send their clicks
    // down the path for the other controls.
    if (auto* button = qobject_cast<QToolButton*>(from);
        button && button->objectName().contains(QLatin1String("bnCreate"))) {
        SetMode(modeGroup->checkedId(), false);
        // SetMode may refuse while a job runs or a shape is being drawn. The clicked button is
        // checked by then, so the button of the mode still in force is checked again.
        if (modeButtons[mode] && !modeButtons[mode]->isChecked())
            modeButtons[mode]->setChecked(true);
        return;
    }
    // The popup announces its changes without a sender of its own: the
    // mode buttons are read back too.
    if (from == &contextUI && modeGroup && modeGroup->checkedId() != mode) {
        SetMode(modeGroup->checkedId(), false);
        if (modeButtons[mode] && !modeButtons[mode]->isChecked())
            modeButtons[mode]->setChecked(true);
    }
    // Feather and the check boxes are read whoever sent the signal, which is why the other methods
    // block signals while they fill the controls.
    feather = clampFeather(featherParam->value());
    if (antialiasBox)
        antialias = antialiasBox->isChecked();
    if (fromCenterBox)
        fromCenter = fromCenterBox->isChecked();
    if (!styleCombo)
        return;
    if (from == styleCombo || from == &contextUI) {
        bool ok = false;
        const int style = styleCombo->currentData().toInt(&ok);
        // A new style refills the two fields from its own stored pair and ends here. Storing the
        // fields before that refill would put the old style's numbers, say a width of 300, into
        // the ratio.
        if (ok && style != boundsStyle) {
            boundsStyle = clampStyle(style);
            UpdateSizeControls();
            return;
        }
    }
    if (from == styleCombo)
        return;
    // The numbers go to the pair of the current style. In the Normal style neither pair is
    // written, so the zeros shown there, clamped to 1 here, don't replace the remembered values.
    if (from == widthParam || from == heightParam || from == &contextUI) {
        const IPoint v(clampExtent(widthParam->value()), clampExtent(heightParam->value()));
        if (boundsStyle == 2) {
            fixedSizeX = v.x;
            fixedSizeY = v.y;
        } else if (boundsStyle == 1) {
            fixedRatioX = v.x;
            fixedRatioY = v.y;
        }
    }
}

void ShapeSelectionTool::SetDefaults()
{
    if (!paramsPanel)
        return;
    // Written directly and not through SetMode, so the reset also takes effect during a drawing or
    // a job. A job already handed off keeps its own copy of the mode and the feather.
    mode = SelectNew;
    buttonMode = SelectNew;
    feather = 0;
    if (shapeType != ShapeRectangle)
        antialias = true;
    if (hasSizeStyle(shapeType)) {
        fromCenter = false;
        boundsStyle = 0;
        fixedRatioX = fixedRatioY = 1;
        fixedSizeX = fixedSizeY = 64;
    }
    // Shows the new values in the controls; the cursor mark isn't part of the panel and is updated
    // separately.
    UpdateParamsUI();
    updateModeMark(mode);
}

} // namespace Ilvex
