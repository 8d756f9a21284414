#pragma once

// Colour values as the rest of the program passes them around (tools,
// widgets, signals, documents, settings), their settings form, colour drag
// and drop inside the process, and the colour-space ids of ICC profiles.

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <QMetaType>
#include <QMimeData>

#include <cstdint>

class QColor;

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::DataStorage {

class PixelFormat;
struct sXFormOptions;

// One colour: a colour-space id, an optional profile and up to five
// components, nominally 0..1, in the colour space's channel order (ascending
// ChannelId) followed by alpha:
//
//   colour space   values[0]   [1]      [2]     [3]     [4]
//   0 none         the value   1.0 (*)  -       -       -
//   1 Gray         gray        alpha    -       -       -
//   2 RGB          red         green    blue    alpha   -
//   3 CMYK         cyan        magenta  yellow  black   alpha
//   4 Lab          L           a        b       alpha   -
//   5 Indexed      index       -        -       -       -
//   (*) when read from a pixel.
//
// Lab components are the float Lab samples of the converters
// (FloatConverters.h): L* = L x 100, a* = a x 255 - 128, b* likewise, so a*
// = b* = 0 is 128/255.
//
// A colour of colour space 0 stands for the value of one channel that is not
// a colour channel; extraChannel then names it (13 Alpha, 14 Mask, 15
// Selection, 16 Extra, 17 VMask, or 32 when the layout it was read from had
// none of them). A null profile stands for the working profile of the colour
// space. A plain value, copied freely; copies share the profile.
class ConverterCache;

class ColorExchange {
public:
    // A colour of that colour-space id: no profile, extraChannel 0 and the
    // components 0, 0, 0, 1, 0 (opaque black for RGB and Lab; a Gray colour's
    // alpha, values[1], is 0).
    explicit ColorExchange(int colorSpaceId = ColorSpace_Unknown);
    ColorExchange(const ColorExchange& other);
    ColorExchange(ColorExchange&& other) noexcept;
    // A Lab colour without profile, opaque.
    explicit ColorExchange(const CMM::sCIELab& lab);
    // An RGB colour without profile (so in the working RGB profile) with the
    // colour's red, green, blue and alpha.
    explicit ColorExchange(const QColor& color);
    // The colour of one pixel of the layout in the profile; pixel may be null
    // (the components are then 0, 0, 0, 1, 0, or 0, 1, 0, 0, 0 for colour
    // space 0). The colour space follows the layout's colour channels: none
    // gives 0; only channels of RGB, of Lab or of CMYK (a partial set
    // counts) give that space, exactly Gray gives Gray, exactly Indexed
    // gives Indexed, a mixture gives 0. Components the layout lacks are 0
    // (alpha 1.0). Each sample is read in its own sample type (8-bit / 255,
    // 16-bit / 65535, float and double as stored); samples of other types
    // count as missing. A colour of colour space 0 keeps no profile.
    ColorExchange(const PixelFormat& layout, const CMM::cProfile::ptr_t& profile, const void* pixel);
    ~ColorExchange();

    // A copy followed by a swap.
    ColorExchange& operator=(ColorExchange other) noexcept
    {
        Swap(other);
        return *this;
    }
    void Swap(ColorExchange& other) noexcept;

    // The float layout of the components: the colour space's channels with
    // Alpha (Indexed alone), or the one channel extraChannel names for colour
    // space 0 (empty when it names none).
    PixelFormat GetPixelFormat() const;

    // The colour in the RGB profile (the working RGB profile when null). A
    // component outside 0..1 is clamped, so the result is always valid.
    QColor ToQColor(const CMM::cProfile::ptr_t& rgbProfile) const;
    // The same, keeping its converter in cache: once warm, converting
    // colour after colour between the same spaces allocates nothing.
    QColor ToQColor(const CMM::cProfile::ptr_t& rgbProfile, ConverterCache& cache) const;

    // Writes the colour as one pixel of the layout in the profile, through
    // the conversion entry. Where the entry gives no converter (same colour
    // space and profile, or no conversion possible) the components are
    // copied by ChannelId into a layout whose samples are all 8-bit, 16-bit
    // or float (any other layout is left alone); layout channels the colour
    // lacks become 0 (colour ids) or full (the others). A colour of colour
    // space 0 goes into the gray sample (its alpha-like channels full) of a
    // Gray layout, into every alpha-like channel of a layout without colour
    // channels, and otherwise is converted as a gray value. A null pixel
    // writes nothing.
    // With a cache the converter is taken from it (see ConverterCache).
    void ToPixel(const PixelFormat& layout, const CMM::cProfile::ptr_t& profile, void* pixel,
                 const sXFormOptions& options, ConverterCache* cache = nullptr) const;

    // Writes into target's components this colour expressed in target's
    // colour space, extra channel and profile; target's other fields stay.
    void ConvertTo(ColorExchange& target) const;
    void ConvertTo(ColorExchange& target, ConverterCache& cache) const;

    // Same colour space, extra channel and components (exact float equality;
    // alpha unless ignoreAlpha), and the same profile, where a null profile
    // equals the working profile of the colour space. Indexed colours are
    // never equal.
    bool IsEqual(const ColorExchange& other, bool ignoreAlpha = false) const;

    int colorSpace = ColorSpace_Unknown;
    int extraChannel = 0;
    CMM::cProfile::ptr_t profile;
    float values[5] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

private:
    QColor ToQColorWith(const CMM::cProfile::ptr_t& rgbProfile, ConverterCache* cache) const;
    void ConvertToWith(ColorExchange& target, ConverterCache* cache) const;
};

// The CIE L*a*b* of a colour taken in the working RGB profile (alpha
// ignored), in the working Lab profile; out stays unchanged when no
// conversion is possible.
void ToCIELab(const QColor& color, CMM::sCIELab& out);

// The colour-space id of an ICC colour-space signature: 'GRAY' 1, 'RGB ' 2,
// 'CMYK' 3, 'Lab ' 4; every other signature 0.
int ColorSpaceFromICC(std::uint32_t iccSignature);

// Writes the colour into the settings group `name` below parent (emptied
// first): "colorSpace", then one key per component ("L"; "R", "G", "B";
// "C", "M", "Y", "K"; "L", "a", "b") and "T" for an alpha that is not 1.0;
// colour space 0 (and any other id) writes "Extra" and "L". No profile is
// stored: a colour whose profile is not the factory profile of its colour
// space is stored converted to Lab.
void SaveColorExchange(SettingsGroupRW& parent, const char* name, const ColorExchange& color);

// The colour stored in the group `name` below parent, without profile; a
// copy of fallback when the group holds no colour this function can read.
ColorExchange LoadColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& fallback);

// The mime type of a dragged colour. No bytes are stored under it: the
// colour travels only inside the process, as the mime object itself.
inline constexpr const char* ColorMimeType = "application/ilvex-color-drag&drop";

// Mime data that is also the dragged colour. A drag source builds one from
// the colour and hands it to the drag.
class DragAndDropColorExchange : public QMimeData, public ColorExchange {
    Q_OBJECT

public:
    explicit DragAndDropColorExchange(const ColorExchange& color);
    ~DragAndDropColorExchange() override;

    // The base's formats followed by the colour's mime type.
    QStringList formats() const override;
    // True for the colour's mime type, otherwise as the base answers.
    bool hasFormat(const QString& mimeType) const override;
};

// The colour a drop carries: the colour inside a DragAndDropColorExchange
// made in this process, else null (also for mime data that merely names the
// colour's type). The caller copies the colour.
const ColorExchange* ColorExchangeFromMimeData(const QMimeData* data);

} // namespace Ilvex::DataStorage

Q_DECLARE_METATYPE(Ilvex::DataStorage::ColorExchange)
