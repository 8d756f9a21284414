#pragma once

// The masking window's colour picker. In place of the pointer it draws a
// loupe: a ring of colour patches around the pointed pixel (the pixel, its
// neighbours, means over growing boxes, the last picked colour and a
// lightness ramp) under a frame and a small crosshair. A click picks the
// pixel under the pointer; while Ctrl is held the loupe stays put and a click
// picks the patch under the pointer. Every pick is announced in sRGB; the
// owner decides what the colour is for. GUI thread only.

#include "filter/tools/MyAbstractTool.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/Rect.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/Decoration.h"

#include <QColor>
#include <QCursor>

#include <climits>
#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class DataPyramidLevel;
}

class DataUtils;

namespace Loupe {

// The ring image is Size x Size pixels, centred on the pointer.
inline constexpr int Size = 125;
inline constexpr int Half = 62;
// Squared radii: the transparent centre, the inner ring's outer edge and
// the outer ring's outer edge (34, 48 and 60 pixels).
inline constexpr int InnerR2 = 34 * 34;
inline constexpr int MiddleR2 = 48 * 48;
inline constexpr int OuterR2 = 60 * 60;
// One sector of the lower-right quarter, 15 degrees, as the float the sector
// index has always been computed with (so picks near a sector edge stay
// where they were).
inline constexpr float Sector = 0.2617994f;
// Half sides of the six averaged boxes (3, 5, 11, 31, 51, 101 pixels).
inline constexpr int BoxHalf[6] = {1, 2, 5, 15, 25, 50};
// Offsets of the six neighbours, clockwise from the one above.
inline constexpr int NeighborOffset[6][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}};

// HSL (hue in turns) to RGB, each result clamped to 0..1.
void HslToRgb(float h, float s, float l, float& r, float& g, float& b);
// Hue (turns), saturation and lightness of an RGB colour, as the ring's ramp
// takes them.
void RgbToHsl(float r, float g, float b, float& h, float& s, float& l);

// The bytes of the ring's patches and its ramp for one redraw.
struct RingPalette;

} // namespace Loupe

// What the owner picks colours for, kept in the tool's toolType: the drop
// list, the keep list or a colour button; 0 while nothing is picked.
enum EyeDropMode : int {
    EyeDropMode_None = 0,
    EyeDropMode_Drop = 11,
    EyeDropMode_Keep = 12,
    EyeDropMode_Button = 13,
};

class EyeDropperTool : public MyAbstractTool {
    Q_OBJECT

public:
    explicit EyeDropperTool(QObject* parent = nullptr);
    ~EyeDropperTool() override;

    // Call before the tool is attached; not owned.
    void SetDataUtils(DataUtils* data) { dataUtils = data; }
    DataUtils* GetDataUtils() const { return dataUtils; }

    // Where the loupe and the picks read the image. Normally the master
    // viewport gives the masked composite it shows (a fully transparent
    // pixel there picks nothing) and the other viewport the image as the
    // window received it. With `original` set both give the image as
    // received: what a colour is picked for may make the composite
    // transparent exactly where the person points (a key colour).
    void SetPicksOriginal(bool original);
    bool PicksOriginal() const { return picksOriginal; }

    void Attach(DataView::ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int state) override;
    void OnEnter(const IPoint& viewportPoint) override;
    void OnLeave(const IPoint& viewportPoint) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const DataView::TabletRecord* tablet) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    // Builds the loupe's shapes (hidden); the constructor calls it.
    virtual void BuildLoupe();
    // Samples the image around the pixel, then redraws the ring. Nothing
    // without a current document or while the loupe has no viewport.
    virtual void UpdateLoupe(const IPoint& imagePoint);
    // Draws the ring image from the loupe's colours into shape 1.
    void RenderLoupe();
    // Ring mode: sampleColor becomes the patch under the viewport point
    // (alpha 0 when there is none).
    void PickRingColor(const IPoint& viewportPoint);

    // The pointer shape of the tool, also given to the button that picks.
    const QCursor& Cursor() const { return cursor; }

    // State, for the owner and for tests.
    bool IsRingMode() const { return ringMode; }
    bool IsPressed() const { return pressed; }
    bool IsLoupeCleared() const { return loupeCleared; }
    const IPoint& LastImagePoint() const { return lastImagePoint; }
    GPU::FastViewport* LoupeViewport() const { return loupeViewport; }
    const GPU::Decoration& LoupeDecoration() const { return loupe; }
    // The loupe's centre in viewport pixels.
    QPointF LoupeCentre() const;
    const DataStorage::ColorExchange& SampleColor() const { return sampleColor; }
    const DataStorage::ColorExchange& RingColor() const { return ringColor; }
    const DataStorage::ColorExchange& PickedColor() const { return pickedColor; }
    const DataStorage::ColorExchange& BoxColor(int i) const { return boxColors[i]; }
    const DataStorage::ColorExchange& NeighborColor(int i) const { return neighborColors[i]; }
    // The last ring image drawn (8-bit red, green, blue, alpha; Size x Size),
    // empty before the first.
    const DataStorage::PixelPlane& RingImage() const { return ringImages[ringCurrent]; }
    // The ring image of the current colours drawn the plain way (all of it
    // into interleaved bytes, then copied into a new plane), to check the
    // one drawn into the tiles against.
    DataStorage::PixelPlane RingImageThroughCopy();
    // The reused sample buffer's capacity in bytes.
    std::size_t LoupeBufferCapacity() const { return loupeBuffer.capacity(); }

signals:
    void colorSelected(QColor color);

private:
    // The box means from the level's tiles when tiles is given (integer
    // samples), else from the sample buffer, which holds box101; the pixel
    // and its neighbours from the sample buffer, which holds `buffered`.
    template <typename T>
    void ReadRingSamples(const DataStorage::PixelFormat& format, const IRect& box101, const IRect& buffered,
                         const IPoint& q, const DataStorage::DataPyramidLevel* tiles);
    Loupe::RingPalette ringPalette();
    void placeLoupe(const IPoint& viewportPoint);
    void setAllAlpha(float alpha);

    QCursor cursor;
    DataUtils* dataUtils = nullptr;
    IPoint lastImagePoint{INT_MIN, INT_MIN};
    bool pressed = false;
    bool ringMode = false;
    bool loupeCleared = false;
    bool picksOriginal = false;
    DataStorage::ColorExchange sampleColor{ColorSpace_RGB};
    DataStorage::ColorExchange ringColor{ColorSpace_RGB};
    DataStorage::ColorExchange pickedColor;
    DataStorage::ColorExchange boxColors[6];
    DataStorage::ColorExchange neighborColors[6];
    GPU::Decoration loupe;
    GPU::FastViewport* loupeViewport = nullptr;
    std::vector<std::uint8_t> loupeBuffer;
    // What "sRGB" means for every colour the tool hands out.
    CMM::cProfile::ptr_t srgbProfile;
    // The loupe converts fourteen colours per redraw.
    DataStorage::ConverterCache converters;
    DataStorage::PixelPlane ringImages[2];
    int ringCurrent = 0;
};

} // namespace Ilvex
