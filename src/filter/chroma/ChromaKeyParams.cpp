/*
 * Compares chroma-key records, moves them to and from a settings group, and fits stored values to
 * the dialog's ranges. readSettings() takes numbers as they are stored, so onScreen() has to run
 * before code that counts on the ranges. The comparisons tell the calculation thread whether there
 * is work and whether the alpha is part of it.
 */
#include "filter/chroma/ChromaKeyParams.h"

#include "kernel/Settings.h"

#include <algorithm>

namespace Ilvex::ns_ChromaKey {

bool ChromaKeyParams::operator==(const ChromaKeyParams& o) const
{
    // A field left out here would let a change to it pass as nothing to do, and
    // alphaUnchangedFrom() would miss it too.
    return ChromaKey0 == o.ChromaKey0 && ChromaKey1 == o.ChromaKey1 && ChromaKey2 == o.ChromaKey2 &&
           Threshold == o.Threshold && Transition == o.Transition && Decontame == o.Decontame &&
           Desaturate == o.Desaturate && BlurRadius == o.BlurRadius && SmartBlur == o.SmartBlur &&
           UseLumen == o.UseLumen;
}

bool ChromaKeyParams::correctsColors() const
{
    return Decontame > 0 || Desaturate > 0;
}

bool ChromaKeyParams::alphaUnchangedFrom(const ChromaKeyParams& other) const
{
    // Copying the two colour settings into q cancels them out, so a field that affects the alpha
    // needs no mention here.
    ChromaKeyParams q = other;
    q.Decontame = Decontame;
    q.Desaturate = Desaturate;
    return *this == q;
}

namespace {

QColor colorFromSetting(const QVariant& v)
{
    const QRgb rgba = QRgb(v.toUInt());
    // Alpha is passed explicitly because QColor's constructor from a QRgb ignores it. A stored 0
    // thus becomes the unset key.
    return QColor(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba));
}

} // namespace

void readSettings(const SettingsGroupRO& group, ChromaKeyParams& p, int& viewMode)
{
    const ChromaKeyParams d;
    p.ChromaKey0 = colorFromSetting(group.value(QStringLiteral("ChromaKey0"), 0u));
    p.ChromaKey1 = colorFromSetting(group.value(QStringLiteral("ChromaKey1"), 0u));
    p.ChromaKey2 = colorFromSetting(group.value(QStringLiteral("ChromaKey2"), 0u));
    p.Threshold = group.value(QStringLiteral("Threshold"), d.Threshold).toInt();
    p.Transition = group.value(QStringLiteral("Transition"), d.Transition).toInt();
    p.Decontame = group.value(QStringLiteral("Decontame"), d.Decontame).toInt();
    p.Desaturate = group.value(QStringLiteral("Desaturate"), d.Desaturate).toInt();
    p.BlurRadius = group.value(QStringLiteral("BlurRadius"), d.BlurRadius).toInt();
    p.SmartBlur = group.value(QStringLiteral("SmartBlur"), d.SmartBlur).toInt();
    p.UseLumen = group.value(QStringLiteral("UseLumen"), d.UseLumen).toInt();
    viewMode = group.value(QStringLiteral("ViewMode"), 0).toInt();
}

void writeSettings(SettingsGroupRW& group, const ChromaKeyParams& p, int viewMode)
{
    group.setValue(QStringLiteral("ChromaKey0"), unsigned(p.ChromaKey0.rgba()));
    group.setValue(QStringLiteral("ChromaKey1"), unsigned(p.ChromaKey1.rgba()));
    group.setValue(QStringLiteral("ChromaKey2"), unsigned(p.ChromaKey2.rgba()));
    group.setValue(QStringLiteral("Threshold"), p.Threshold);
    group.setValue(QStringLiteral("Transition"), p.Transition);
    group.setValue(QStringLiteral("Decontame"), p.Decontame);
    group.setValue(QStringLiteral("Desaturate"), p.Desaturate);
    group.setValue(QStringLiteral("BlurRadius"), p.BlurRadius);
    group.setValue(QStringLiteral("SmartBlur"), p.SmartBlur);
    group.setValue(QStringLiteral("UseLumen"), p.UseLumen);
    group.setValue(QStringLiteral("ViewMode"), viewMode);
}

ChromaKeyParams onScreen(const ChromaKeyParams& in)
{
    ChromaKeyParams p = in;
    p.Threshold = std::clamp(in.Threshold, 0, 97);
    // Uses the clamped threshold, whose limit of 97 leaves room for the gap of 3. Threshold 120
    // with Transition 50 becomes 97 and 100; 2 with 4 becomes 2 and 5.
    p.Transition = std::clamp(std::max(in.Transition, p.Threshold + 3), 0, 100);
    p.Decontame = std::clamp(in.Decontame, 0, 100);
    p.Desaturate = std::clamp(in.Desaturate, 0, 100);
    p.BlurRadius = std::clamp(in.BlurRadius, 0, 100);
    p.SmartBlur = std::clamp(in.SmartBlur, 0, 5);
    if (in.UseLumen < 0 || in.UseLumen > 2)
        p.UseLumen = -1;
    return p;
}

bool isEmptyKeySet(const QColor& key0, const QColor& key1, const QColor& key2)
{
    // Whole colours are compared, so a key with alpha 0 but a red of 10 does not count as unset
    // here, though the calculation skips it by its alpha.
    const QColor unset(Qt::transparent);
    return key0 == unset && key1 == unset && key2 == unset;
}

} // namespace Ilvex::ns_ChromaKey
