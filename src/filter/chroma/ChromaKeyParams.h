#pragma once

// The parameters of one chroma-key computation, shared by the dialog and its
// calculation thread and compared field by field to decide whether anything
// must be computed or written.

#include <QColor>

#include <cstdint>

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::ns_ChromaKey {

struct ChromaKeyParams {
    // A key whose alpha is 0 is unset.
    QColor ChromaKey0 = QColor(Qt::transparent);
    QColor ChromaKey1 = QColor(Qt::transparent);
    QColor ChromaKey2 = QColor(Qt::transparent);
    // Key distances in percent of the distance scale: fully removed up to
    // Threshold, fully kept from Transition on.
    std::int32_t Threshold = 2;
    std::int32_t Transition = 20;
    // Edge colour correction, percent.
    std::int32_t Decontame = 0;
    std::int32_t Desaturate = 0;
    // Gaussian blur of the alpha in tenths of a pixel (sigma = BlurRadius / 10).
    std::int32_t BlurRadius = 0;
    // Radius in pixels of the edge-aware blur of the alpha.
    std::int32_t SmartBlur = 0;
    // 1 keys with luminance, 0 luminance ignored, 2 keys adapted to the image.
    std::int32_t UseLumen = 1;

    bool operator==(const ChromaKeyParams& o) const;
    bool operator!=(const ChromaKeyParams& o) const { return !(*this == o); }

    // Decontame or Desaturate above 0.
    bool correctsColors() const;
    // This record and other differ at most in Decontame and Desaturate.
    bool alphaUnchangedFrom(const ChromaKeyParams& other) const;
    // The key colours in order.
    QColor key(int i) const { return i == 0 ? ChromaKey0 : i == 1 ? ChromaKey1 : ChromaKey2; }
};

// The settings group "ChromaKey" (the group itself is given): the keys as
// 0xAARRGGBB, the integers and the view mode as stored, unchecked; absent
// keys give the defaults (view mode 0).
void readSettings(const SettingsGroupRO& group, ChromaKeyParams& params, int& viewMode);
void writeSettings(SettingsGroupRW& group, const ChromaKeyParams& params, int viewMode);

// What the dialog's widgets make of a record read from the settings: every
// integer within its widget's range, the transition at least the threshold
// + 3 (the kernels need the gap), an unknown background mode as -1 (no entry
// selected).
ChromaKeyParams onScreen(const ChromaKeyParams& params);

// True when all three keys equal QColor(Qt::transparent), the unset value.
bool isEmptyKeySet(const QColor& key0, const QColor& key1, const QColor& key2);

} // namespace Ilvex::ns_ChromaKey
