#pragma once

// The document of the project's own host: the image that the host hands to
// the filter, kept as one plane of raw samples per host channel, exactly as
// the rows travel over the link (little-endian samples of the document's
// sample size, rows back to back).
//
// Images come as QImages of RGB or gray samples (the host reads its input
// through the format library), so other documents are built from them
// through the colour engine: the image's colours (in its own profile, else
// sRGB) are converted into the document's colour space and profile (also an
// RGB or gray document of another profile than the image's) and sample type
// (8-bit, 16-bit, float).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "cmm/profile/Profile.h"
#include "datastorage/base/pixel/PixelFormat.h"

namespace Ilvex::ZBQHost {

// Colour mode, sample size and alpha of a document.
struct DocumentMode
{
    uint8_t colorMode = 1; // ZBQ::HostMode_*
    int sampleSize = 1;    // bytes: 1, 2 or 4 (float)
    bool alpha = false;
};

// Mode names: <space>[a]<depth>, space rgb | gray | lab | cmyk, "a" for an
// alpha channel, depth 8 | 16 | f (float; also "float", "32f", "-float").
// Examples: rgb8, rgba16, grayf, gray-float, lab16, cmyka8.
bool parseMode(const QString& text, DocumentMode& mode);
QString modeName(const DocumentMode& mode);

struct HostDocument
{
    int width = 0;
    int height = 0;
    uint8_t colorMode = 1;
    int sampleSize = 1;
    bool hasAlpha = false;
    bool hasSelection = false;
    bool alphaLocked = false;
    QByteArray fileName; // UTF-8
    QByteArray icc;      // the document's ICC profile; may be empty
    // Raw planes by host channel code (ZBQ::HostChannel_*): the colour
    // channels of the mode, Alpha when the document has alpha (or when the
    // filter wrote one), Selection when it has a selection.
    std::map<uint8_t, std::vector<uint8_t>> planes;

    DocumentMode mode() const { return {colorMode, sampleSize, hasAlpha}; }
    std::size_t planeBytes() const { return std::size_t(width) * std::size_t(height) * std::size_t(sampleSize); }
    // The colour channel codes of the mode, in ascending channel-id order.
    std::vector<uint8_t> colorCodes() const;
    bool hasPlane(uint8_t code) const { return planes.count(code) != 0; }
    // The plane of a code, created zero-filled when missing.
    std::vector<uint8_t>& plane(uint8_t code);

    // One sample as a value of full scale 1.0 (8-bit / 255, 16-bit / 65535,
    // float as stored).
    double sample(uint8_t code, int x, int y) const;
    void setSample(uint8_t code, int x, int y, double value);

    // A document of the mode with every colour plane zero and alpha opaque.
    static HostDocument blank(int width, int height, const DocumentMode& mode);
};

// The host's own profile of a colour mode: sRGB, gray with gamma 2.2 (D65),
// Lab (D65 white), the built-in CMYK press profile.
CMM::cProfile::ptr_t defaultProfile(uint8_t colorMode);

// The grey of sRGB (its tone curve, D65 white): what the numbers of an
// untagged grey file mean to the readers that take them as sRGB.
CMM::cProfile::ptr_t srgbGrayProfile();

// Whether `head`, a file's first bytes, are those of a PNG of grey samples
// (colour type 0, or 4: grey with alpha). Qt reads a grey PNG with alpha, or
// with a transparent grey, as RGBA whose red, green and blue are the grey.
bool isGrayPng(const QByteArray& head);
// The bytes isGrayPng reads: the signature and the header chunk.
constexpr int kPngHeadBytes = 33;

// A picture's own samples where its image holds sRGB in their stead (a
// CMYK or Lab file): their colour space (ColorSpace_*), their profile, and
// the rows: row(y, layout, pixels) puts row y's colour samples into pixels,
// interleaved in the layout.
struct OwnSamples
{
    int colorSpace = 0;
    CMM::cProfile::ptr_t profile;
    std::function<void(int y, const DataStorage::PixelFormat& layout, void* pixels)> row;
};

// Builds a document from an image. The image's colours are in
// `imageProfile` (an RGB profile, or a grey one for a grey image; null: an
// untagged image), the document's in `profile` (null: defaultProfile; an RGB
// document without one is sRGB). The samples are taken as they are (scaled
// to the sample type) where the two agree: RGB from any image, gray from a
// gray image (a grey format, or `grayImage`: grey with alpha held as RGBA),
// with the same profile on both sides, or an untagged image (its numbers
// taken in the document's profile). Otherwise the colour engine converts the image's colours into the
// document's space and profile, so that the document's numbers read through
// its profile give the image's colours. A CMYK or Lab document takes the
// picture's `own` samples of its kind as they are (scaled to the sample
// type) where they are in the document's profile already, rather than the
// image's sRGB converted back. Alpha comes from the image (opaque when it has
// none). The document's ICC bytes are those of `profile` when
// one is given, else of the default profile for gray, Lab and CMYK, else
// empty.
bool documentFromImage(const QImage& image, bool grayImage, const DocumentMode& mode,
                       const CMM::cProfile::ptr_t& profile, HostDocument& doc, QString& error,
                       const CMM::cProfile::ptr_t& imageProfile = {}, const OwnSamples* own = nullptr);

// Sets the document's selection from a gray image of the document's size
// (its gray value, full white = fully selected).
bool setSelectionFromImage(HostDocument& doc, const QImage& image, QString& error);

// The document as an image to be saved as PNG: gray stays gray (gray with
// alpha, which QImage cannot hold, as RGBA whose red, green and blue are the
// grey: the writer makes a grey PNG with alpha of it), other modes are
// converted to sRGB through the colour engine (profile from the document's
// ICC bytes, else defaultProfile); 16-bit samples where the document has
// 16-bit or float samples. The alpha plane, when present, is the image's
// alpha.
QImage documentToImage(const HostDocument& doc, QString& error);

// The profile of documentToImage's samples: for RGB and gray the document's
// own (its ICC bytes, when they read as a profile of its colour space), else
// defaultProfile of its mode; sRGB for the modes converted to sRGB.
CMM::cProfile::ptr_t resultProfile(const HostDocument& doc);

} // namespace Ilvex::ZBQHost
