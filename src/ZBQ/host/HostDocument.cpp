/*
 * Moves pictures between QImage and a host document that keeps one byte plane per channel, in
 * 8-bit, 16-bit or float samples. documentFromImage fills a blank document by one of three routes:
 * the caller's own samples, the image's numbers unchanged, or a row-by-row conversion through the
 * colour engine. documentToImage goes back through 16-bit RGBA and converts modes other than RGB
 * and gray to sRGB; resultProfile gives the profile that such a picture's numbers are in. Planes
 * are row-major without padding, so a sample's index is y * width + x throughout. Failures come
 * back as a false or null result with an error text.
 */
#include "ZBQ/host/HostDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZBQ/ZBQBridge.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/math/ColorMath.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"
#include "datastorage/base/pixel/PixelFormat.h"

namespace Ilvex::ZBQHost {

using namespace Ilvex::ZBQ;

namespace {

int colorSpaceOf(uint8_t colorMode)
{
    return ZBQ::hostColorSpace(colorMode);
}

DataStorage::ChannelType typeOf(int sampleSize)
{
    return DataStorage::ChannelType(ZBQ::hostChannelType(sampleSize));
}

// Interleaved colour pixels of a colour space and type (no alpha).
DataStorage::PixelFormat colourLayout(int colorSpace, DataStorage::ChannelType type)
{
    return DataStorage::PixelFormat(DataStorage::ColorSpaceChannelMask(colorSpace, false), type);
}

// A pixel converter between two layouts and profiles; null with an error text.
CMM::cProcessing::ptr_t makeConverter(const DataStorage::PixelFormat& inFormat, const CMM::cProfile::ptr_t& in,
                                      const DataStorage::PixelFormat& outFormat, const CMM::cProfile::ptr_t& out,
                                      QString& error)
{
    const CMMFormat inCode = inFormat.GetCMMFormat();
    const CMMFormat outCode = outFormat.GetCMMFormat();
    // A format code of 0 counts as a layout the engine cannot handle. It is refused here together
    // with null profiles, before their raw pointers are handed to the transform.
    if (!in || !out || inCode == 0 || outCode == 0) {
        error = QStringLiteral("the colour engine has no conversion for this document mode");
        return {};
    }
    CMM::cXForm::ptr_t xform(new CMM::cXForm);
    CMM::CreateTransform(*xform, in.get(), inCode, out.get(), outCode, CMM::Intent_RelativeColorimetric,
                         CMM::sXFormOptions{});
    // CreateTransform reports through the transform object, so validity is asked before a pixel
    // converter is built on it.
    if (!xform->IsValid()) {
        error = QStringLiteral("the colour engine could not build the conversion (profile of another colour space?)");
        return {};
    }
    // A null converter also sets the error text, so callers can return at once on null without
    // adding a message of their own.
    CMM::cProcessing::ptr_t p = DataStorage::CreateDefCMMProcessing(xform);
    if (!p)
        error = QStringLiteral("the colour engine has no pixel converter for this document mode");
    return p;
}

// Scales 0..1 to 0..65535 with rounding: 0.5 gives 32767.5, stored as 32768. The first test is
// written as a negation so that NaN also ends as 0, and lround sees values strictly between 0 and
// 1.
uint16_t to16(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 65535;
    return uint16_t(std::lround(v * 65535.0));
}

// The index counts samples, not bytes; each case scales it by its own sample size. memcpy is used
// because the plane is a plain byte buffer.
void storeSample(uint8_t* plane, std::size_t index, int sampleSize, double value)
{
    switch (sampleSize) {
    case 1: {
        const double c = std::clamp(value, 0.0, 1.0);
        plane[index] = uint8_t(std::lround(c * 255.0));
        break;
    }
    case 2: {
        const uint16_t v = to16(value);
        std::memcpy(plane + index * 2, &v, 2);
        break;
    }
    // Float samples are stored unclamped, so values below 0 or above 1 survive, unlike in the
    // integer cases. Every size other than 1 and 2 lands here and takes four bytes, so callers
    // must check the size first.
    default: {
        const float f = float(value);
        std::memcpy(plane + index * 4, &f, 4);
        break;
    }
    }
}

// Inverse of storeSample. The common 0..1 scale lets depths mix: the 8-bit sample 128 loads as
// 128/255, which to16 turns into 32896, that is 128 * 257.
double loadSample(const uint8_t* plane, std::size_t index, int sampleSize)
{
    switch (sampleSize) {
    case 1: return plane[index] / 255.0;
    case 2: {
        uint16_t v;
        std::memcpy(&v, plane + index * 2, 2);
        return v / 65535.0;
    }
    default: {
        float f;
        std::memcpy(&f, plane + index * 4, 4);
        return f;
    }
    }
}

// Scatters interleaved pixels (n components of sampleSize bytes) of one row
// into the planes.
void scatterRow(const uint8_t* pixels, int width, const std::vector<std::vector<uint8_t>*>& planes, int sampleSize,
                std::size_t rowStart)
{
    // The order of the planes must be the component order of the interleaved pixels, and rowStart
    // counts samples. With three planes of 2-byte samples, component 2 of pixel 1 is read at byte
    // (1 * 3 + 2) * 2 = 10.
    const std::size_t n = planes.size();
    for (int x = 0; x < width; ++x)
        for (std::size_t c = 0; c < n; ++c)
            std::memcpy(planes[c]->data() + (rowStart + x) * sampleSize,
                        pixels + (std::size_t(x) * n + c) * sampleSize, sampleSize);
}

// Whether samples mean the same colours in two profiles: the same object or
// ICC data, or profiles of one kind (class, colour space, connection space)
// whose tags that take samples to the connection space (the A2B tables, or
// the colorants and tone curves) and media white hold the same bytes, as a
// writer that encodes a profile anew (its output tables in another
// precision, another description) leaves them.
bool sameProfile(const CMM::cProfile::ptr_t& a, const CMM::cProfile::ptr_t& b)
{
    if (!a || !b)
        return false;
    // Identity is tested first because it is cheap; serialising both profiles costs more, and the
    // comparison tag by tag is the last resort.
    if (a == b || a->ToByteArray() == b->ToByteArray())
        return true;
    if (a->deviceClass != b->deviceClass || a->colorSpace != b->colorSpace || a->pcs != b->pcs)
        return false;
    static constexpr std::uint32_t toConnection[] = {
        CMM::SigOf("A2B0"), CMM::SigOf("A2B1"), CMM::SigOf("A2B2"), CMM::SigOf("rXYZ"),
        CMM::SigOf("gXYZ"), CMM::SigOf("bXYZ"), CMM::SigOf("rTRC"), CMM::SigOf("gTRC"),
        CMM::SigOf("bTRC"), CMM::SigOf("kTRC"), CMM::SigOf("wtpt"), CMM::SigOf("chad")};
    // Remembers that at least one tag was really compared. Two profiles that both lack every
    // listed tag would otherwise pass the loop and count as equal without any evidence.
    bool any = false;
    for (const std::uint32_t sig : toConnection) {
        // A tag present on one side alone already makes a difference; a tag absent from both says
        // nothing and is skipped.
        if (a->HasTag(sig) != b->HasTag(sig))
            return false;
        if (!a->HasTag(sig))
            continue;
        const QByteArray* x = a->SourceBytes(sig);
        const QByteArray* y = b->SourceBytes(sig);
        // Without source bytes on either side equality cannot be shown, so the answer is false.
        // The image then goes through a conversion instead of having its numbers copied.
        if (!x || !y || *x != *y)
            return false;
        any = true;
    }
    return any;
}

// Inverse of scatterRow with the same indexing; the plane order again decides the component order
// the converter sees.
void gatherRow(uint8_t* pixels, int width, const std::vector<const std::vector<uint8_t>*>& planes, int sampleSize,
               std::size_t rowStart)
{
    const std::size_t n = planes.size();
    for (int x = 0; x < width; ++x)
        for (std::size_t c = 0; c < n; ++c)
            std::memcpy(pixels + (std::size_t(x) * n + c) * sampleSize,
                        planes[c]->data() + (rowStart + x) * sampleSize, sampleSize);
}

} // namespace

// Reads a colour space name, an optional "a" for alpha, an optional dash and a required depth,
// ignoring case and outer blanks. "RGBA-16" loses "rgb", then "a", then "-", and the remaining
// "16" selects 2-byte samples. "rgb" alone fails, since no depth is left.
bool parseMode(const QString& text, DocumentMode& mode)
{
    QString t = text.trimmed().toLower();
    DocumentMode m;
    struct Space { const char* name; uint8_t mode; };
    static const Space spaces[] = {{"rgb", HostMode_RGB}, {"gray", HostMode_Gray}, {"grey", HostMode_Gray},
                                   {"lab", HostMode_Lab}, {"cmyk", HostMode_CMYK}};
    bool found = false;
    for (const Space& s : spaces) {
        if (t.startsWith(QLatin1String(s.name))) {
            m.colorMode = s.mode;
            t.remove(0, int(std::strlen(s.name)));
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    if (t.startsWith(QLatin1Char('a'))) {
        m.alpha = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    // The whole remainder must match, so trailing text such as in "rgb16x" is refused. "32" means
    // float, as there is no 32-bit integer sample type here.
    if (t == QLatin1String("8"))
        m.sampleSize = 1;
    else if (t == QLatin1String("16"))
        m.sampleSize = 2;
    else if (t == QLatin1String("f") || t == QLatin1String("float") || t == QLatin1String("32f")
             || t == QLatin1String("32"))
        m.sampleSize = 4;
    else
        return false;
    // Written only after everything has parsed, so a refused text leaves the caller's mode as it
    // was.
    mode = m;
    return true;
}

// For the four known modes and sample sizes 1, 2 and 4 the name can be read back by parseMode:
// "rgbaf" yields RGB, alpha and float again. Any size other than 1 or 2 is named "f".
QString modeName(const DocumentMode& mode)
{
    QString s;
    switch (mode.colorMode) {
    case HostMode_RGB: s = QStringLiteral("rgb"); break;
    case HostMode_Gray: s = QStringLiteral("gray"); break;
    case HostMode_Lab: s = QStringLiteral("lab"); break;
    case HostMode_CMYK: s = QStringLiteral("cmyk"); break;
    default: s = QStringLiteral("mode%1-").arg(mode.colorMode); break;
    }
    if (mode.alpha)
        s += QLatin1Char('a');
    s += mode.sampleSize == 1 ? QStringLiteral("8") : mode.sampleSize == 2 ? QStringLiteral("16") : QStringLiteral("f");
    return s;
}

// The order matters: it is the component order used by scatterRow and gatherRow, and positions 0
// to 2 also pick red, green and blue from an RGBA pixel. An unknown mode gives an empty list.
std::vector<uint8_t> HostDocument::colorCodes() const
{
    switch (colorMode) {
    case HostMode_RGB: return {HostChannel_Red, HostChannel_Green, HostChannel_Blue};
    case HostMode_Gray: return {HostChannel_Gray};
    case HostMode_Lab: return {HostChannel_L, HostChannel_A, HostChannel_B};
    case HostMode_CMYK: return {HostChannel_Cyan, HostChannel_Magenta, HostChannel_Yellow, HostChannel_Black};
    default: return {};
    }
}

std::vector<uint8_t>& HostDocument::plane(uint8_t code)
{
    std::vector<uint8_t>& p = planes[code];
    // A plane that is new or of the wrong size is reset to zeros as a whole, so its old samples
    // are lost once the document's dimensions or sample size change. A plane that fits is returned
    // untouched.
    if (p.size() != planeBytes())
        p.assign(planeBytes(), 0);
    return p;
}

double HostDocument::sample(uint8_t code, int x, int y) const
{
    const auto it = planes.find(code);
    // A lookup that does not create the plane: a missing channel and coordinates outside the
    // document both read as 0.
    if (it == planes.end() || x < 0 || y < 0 || x >= width || y >= height)
        return 0.0;
    return loadSample(it->second.data(), std::size_t(y) * width + x, sampleSize);
}

void HostDocument::setSample(uint8_t code, int x, int y, double value)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Unlike sample(), this creates a missing plane. The size_t cast keeps the index from
    // overflowing int: 50,000 x 50,000 pixels are 2.5 billion samples.
    storeSample(plane(code).data(), std::size_t(y) * width + x, sampleSize, value);
}

HostDocument HostDocument::blank(int width, int height, const DocumentMode& mode)
{
    HostDocument doc;
    doc.width = width;
    doc.height = height;
    doc.colorMode = mode.colorMode;
    doc.sampleSize = mode.sampleSize;
    doc.hasAlpha = mode.alpha;
    // Asking for each plane is what allocates it, filled with zeros.
    for (uint8_t code : doc.colorCodes())
        doc.plane(code);
    if (mode.alpha) {
        std::vector<uint8_t>& a = doc.plane(HostChannel_Alpha);
        // Alpha starts at 1.0, fully opaque, since the zeros of a new plane would make the
        // document transparent.
        for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
            storeSample(a.data(), i, mode.sampleSize, 1.0);
    }
    return doc;
}

// Gives null for an unknown mode, or when the white point for Lab or gray cannot be computed, so
// callers must be ready for a missing profile.
CMM::cProfile::ptr_t defaultProfile(uint8_t colorMode)
{
    CMM::sCIExyY d65{};
    switch (colorMode) {
    case HostMode_RGB: return CMM::CreateSRGBProfile();
    case HostMode_CMYK: return CMM::CreateCMYKProfile();
    case HostMode_Lab:
        if (!CMM::WhitePointFromTemp(d65, 6504))
            return {};
        return CMM::CreateLabProfile(&d65);
    case HostMode_Gray: {
        if (!CMM::WhitePointFromTemp(d65, 6504))
            return {};
        const float gamma = 2.2f;
        const CMM::sToneCurve curve(256, 1, &gamma);
        CMM::cProfile::ptr_t p = CMM::CreateGrayProfile(&d65, &curve);
        if (p)
            p->SetTag(CMM::SigOf("desc"), QStringLiteral("Gray Gamma 2.2"));
        return p;
    }
    default: return {};
    }
}

CMM::cProfile::ptr_t srgbGrayProfile()
{
    CMM::sCIExyY d65{};
    if (!CMM::WhitePointFromTemp(d65, 6504))
        return {};
    // The parameters of the engine's own sRGB curve.
    const float params[5] = {2.4f, 0.9478673f, 0.0521327f, 0.0773994f, 0.04045f};
    // The terms follow the sRGB formula: 0.9478673 is 1/1.055, 0.0521327 is 0.055/1.055, 0.0773994
    // is 1/12.92, and 0.04045 is where the straight part ends. A gray number thus gets the tone of
    // equal red, green and blue in sRGB, which the 2.2 gamma of defaultProfile only approximates.
    const CMM::sToneCurve curve(1024, 4, params);
    CMM::cProfile::ptr_t p = CMM::CreateGrayProfile(&d65, &curve);
    if (p)
        p->SetTag(CMM::SigOf("desc"), QStringLiteral("Gray sRGB tone"));
    return p;
}

bool isGrayPng(const QByteArray& head)
{
    // The signature, the first chunk's length and type, then width, height,
    // bit depth and colour type.
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < kPngHeadBytes || !head.startsWith(QByteArray(signature, 8)) || head.mid(12, 4) != "IHDR")
        return false;
    // Type 0 is gray and type 4 gray with alpha. A palette file (type 3) is not reported as gray,
    // even if all its entries are.
    const int colourType = uchar(head[25]);
    return colourType == 0 || colourType == 4;
}

bool documentFromImage(const QImage& image, bool grayImage, const DocumentMode& mode,
                       const CMM::cProfile::ptr_t& profile, HostDocument& doc, QString& error,
                       const CMM::cProfile::ptr_t& imageProfile, const OwnSamples* own)
{
    if (image.isNull()) {
        error = QStringLiteral("no image");
        return false;
    }
    // Must come before blank(): an unknown mode would give a document without colour planes, and
    // an unknown sample size would be stored as float.
    if (ZBQ::hostColorSpace(mode.colorMode) == ColorSpace_Unknown || ZBQ::hostChannelType(mode.sampleSize) == 0) {
        error = QStringLiteral("unknown document mode");
        return false;
    }
    HostDocument d = HostDocument::blank(image.width(), image.height(), mode);
    const int w = d.width, h = d.height, ss = d.sampleSize;
    // One 16-bit, unpremultiplied form means the loops below need a single pixel reader for every
    // image format: four values per pixel in the order red, green, blue, alpha.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
    // An image stored as RGB also counts as gray when its pixels are, provided it has no alpha
    // channel.
    grayImage = grayImage || (image.isGrayscale() && !image.hasAlphaChannel());

    CMM::cProfile::ptr_t docProfile = profile;
    // An RGB document without a profile stays untagged and is treated as sRGB further down; the
    // other modes get the host's default, which is then embedded.
    if (!docProfile && mode.colorMode != HostMode_RGB)
        docProfile = defaultProfile(mode.colorMode);
    if (docProfile) {
        if (DataStorage::ColorSpaceFromICC(docProfile->colorSpace) != colorSpaceOf(mode.colorMode)) {
            error = QStringLiteral("the profile is not of the document's colour space");
            return false;
        }
        d.icc = docProfile->ToByteArray();
    }

    // The pointers stay usable through the function because blank() has already sized these
    // planes, so later plane() calls do not resize them.
    std::vector<std::vector<uint8_t>*> colour;
    for (uint8_t code : d.colorCodes())
        colour.push_back(&d.plane(code));

    // Alpha as it is, scaled to the sample type.
    if (mode.alpha) {
        std::vector<uint8_t>& a = d.plane(HostChannel_Alpha);
        for (int y = 0; y < h; ++y) {
            const uint16_t* px = reinterpret_cast<const uint16_t*>(rgba.constScanLine(y));
            for (int x = 0; x < w; ++x)
                storeSample(a.data(), std::size_t(y) * w + x, ss, px[x * 4 + 3] / 65535.0);
        }
    }

    // The image's own samples where they already are in the document's
    // profile: the same profile, or an untagged image (its numbers taken in
    // the document's profile). Anything else goes through the colour
    // engine, from the image's profile (sRGB for an untagged image of
    // another kind), so that the document's numbers read through its
    // profile give the image's colours.
    const bool sameKind = mode.colorMode == HostMode_RGB || (mode.colorMode == HostMode_Gray && grayImage);
    // An RGB document without a profile is sRGB.
    const CMM::cProfile::ptr_t target = docProfile ? docProfile : CMM::CreateSRGBProfile();
    // An untagged image's numbers are what the document's profile says
    // they are: the one given (an editor hands its samples with the profile
    // they are in), else the host's own.
    const bool inTarget = !imageProfile || sameProfile(imageProfile, target);
    // A CMYK or Lab picture's own samples, where they are in the document's
    // profile: its inks as the file holds them, not through sRGB and back.
    const bool ownInTarget = own && own->row && own->colorSpace == colorSpaceOf(mode.colorMode)
                             && sameProfile(own->profile, target);
    // This route is tested first, so it wins even when the image's own numbers would fit. The row
    // callback must fill w pixels in exactly this layout, the document's colour space and sample
    // type.
    if (ownInTarget) {
        const DataStorage::PixelFormat layout = colourLayout(colorSpaceOf(mode.colorMode), typeOf(ss));
        std::vector<uint8_t> row(std::size_t(w) * layout.bytesPerPixel());
        for (int y = 0; y < h; ++y) {
            own->row(y, layout, row.data());
            scatterRow(row.data(), w, colour, ss, std::size_t(y) * w);
        }
    } else if (sameKind && inTarget) {
        // The image's own samples; a gray image's red, green and blue are equal.
        for (int y = 0; y < h; ++y) {
            // For a 16-bit document the detour over 0..1 loses nothing: 40000 / 65535 * 65535
            // rounds back to 40000. A gray document has one plane and so takes red alone.
            const uint16_t* px = reinterpret_cast<const uint16_t*>(rgba.constScanLine(y));
            for (int x = 0; x < w; ++x)
                for (std::size_t c = 0; c < colour.size(); ++c)
                    storeSample(colour[c]->data(), std::size_t(y) * w + x, ss, px[x * 4 + c] / 65535.0);
        }
    } else {
        // The image's colours into the document's space and profile: grey
        // samples through the image's grey profile, else red, green and blue
        // (a grey image's equal) through its RGB profile, or sRGB.
        const int imageSpace =
            imageProfile ? DataStorage::ColorSpaceFromICC(imageProfile->colorSpace) : int(ColorSpace_Unknown);
        // Both the picture and its profile must be gray. A gray picture tagged sRGB goes in as
        // three equal components instead, and a coloured picture with a gray profile is read as
        // sRGB.
        const bool grayIn = grayImage && imageSpace == ColorSpace_Gray;
        const CMM::cProfile::ptr_t inProfile =
            grayIn || imageSpace == ColorSpace_RGB ? imageProfile : CMM::CreateSRGBProfile();
        const int inComponents = grayIn ? 1 : 3;
        const DataStorage::PixelFormat inFormat =
            colourLayout(grayIn ? ColorSpace_Gray : ColorSpace_RGB, DataStorage::ChannelType_UInt16);
        const DataStorage::PixelFormat outFormat = colourLayout(colorSpaceOf(mode.colorMode), typeOf(ss));
        const CMM::cProcessing::ptr_t conv = makeConverter(inFormat, inProfile, outFormat, target, error);
        if (!conv)
            return false;
        std::vector<uint16_t> in(std::size_t(w) * inComponents);
        std::vector<uint8_t> out(std::size_t(w) * outFormat.bytesPerPixel());
        for (int y = 0; y < h; ++y) {
            const uint16_t* px = reinterpret_cast<const uint16_t*>(rgba.constScanLine(y));
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < inComponents; ++c)
                    in[std::size_t(x) * inComponents + c] = px[x * 4 + c];
            // The last argument counts pixels, not bytes or samples; both buffers hold exactly one
            // row.
            conv->Convert(in.data(), out.data(), w);
            scatterRow(out.data(), w, colour, ss, std::size_t(y) * w);
        }
    }
    // The work was done on a local document, so each earlier failure leaves the caller's one
    // unchanged.
    doc = std::move(d);
    return true;
}

bool setSelectionFromImage(HostDocument& doc, const QImage& image, QString& error)
{
    if (image.isNull()) {
        error = QStringLiteral("no selection image");
        return false;
    }
    // The selection is not scaled: its samples share the document's indexing, so the sizes must
    // agree exactly.
    if (image.width() != doc.width || image.height() != doc.height) {
        error = QStringLiteral("the selection image is %1 x %2, the document %3 x %4")
                    .arg(image.width())
                    .arg(image.height())
                    .arg(doc.width)
                    .arg(doc.height);
        return false;
    }
    // Coloured input is reduced to gray; black becomes 0 and white 1.0 in the document's sample
    // type.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale16);
    std::vector<uint8_t>& s = doc.plane(HostChannel_Selection);
    for (int y = 0; y < doc.height; ++y) {
        const uint16_t* px = reinterpret_cast<const uint16_t*>(gray.constScanLine(y));
        for (int x = 0; x < doc.width; ++x)
            storeSample(s.data(), std::size_t(y) * doc.width + x, doc.sampleSize, px[x] / 65535.0);
    }
    // Set last, once the plane is filled; the failures above leave both the flag and the plane
    // alone.
    doc.hasSelection = true;
    return true;
}

CMM::cProfile::ptr_t resultProfile(const HostDocument& doc)
{
    // Must follow the same split as documentToImage, which converts these modes to sRGB and leaves
    // RGB and gray numbers unconverted. Otherwise a saved picture would carry a profile its
    // numbers are not in.
    if (doc.colorMode != HostMode_RGB && doc.colorMode != HostMode_Gray)
        return defaultProfile(HostMode_RGB);
    if (!doc.icc.isEmpty()) {
        CMM::cProfile::ptr_t profile(new CMM::cProfile);
        // An embedded profile that cannot be read, or that belongs to another colour space, is
        // passed over for the mode's default.
        if (profile->LoadFromMemory(doc.icc.constData(), unsigned(doc.icc.size()))
            && DataStorage::ColorSpaceFromICC(profile->colorSpace) == colorSpaceOf(doc.colorMode))
            return profile;
    }
    return defaultProfile(doc.colorMode);
}

QImage documentToImage(const HostDocument& doc, QString& error)
{
    const int w = doc.width, h = doc.height, ss = doc.sampleSize;
    if (w <= 0 || h <= 0 || ZBQ::hostChannelType(ss) == 0) {
        error = QStringLiteral("empty or invalid document");
        return {};
    }
    for (uint8_t code : doc.colorCodes()) {
        // Checked up front because the row loops index the planes without bounds checks.
        if (!doc.hasPlane(code) || doc.planes.at(code).size() != doc.planeBytes()) {
            error = QStringLiteral("the document lacks a colour channel");
            return {};
        }
    }
    const auto alphaIt = doc.planes.find(HostChannel_Alpha);
    // The plane itself decides, not the hasAlpha flag; an alpha plane of the wrong size counts as
    // no alpha.
    const bool alpha = alphaIt != doc.planes.end() && alphaIt->second.size() == doc.planeBytes();
    const bool wide = ss > 1;

    // Every row as 16-bit RGBA first.
    QImage out(w, h, QImage::Format_RGBA64);
    std::vector<const std::vector<uint8_t>*> colour;
    for (uint8_t code : doc.colorCodes())
        colour.push_back(&doc.planes.at(code));

    // Stays null for RGB and gray, and the row loop takes that as the sign to copy the numbers as
    // they are.
    CMM::cProcessing::ptr_t conv;
    DataStorage::PixelFormat inFormat;
    if (doc.colorMode != HostMode_RGB && doc.colorMode != HostMode_Gray) {
        CMM::cProfile::ptr_t profile;
        if (!doc.icc.isEmpty()) {
            profile = new CMM::cProfile;
            // The same fallback as in resultProfile: an unusable profile is dropped and the
            // default for the mode is used.
            if (!profile->LoadFromMemory(doc.icc.constData(), unsigned(doc.icc.size()))
                || DataStorage::ColorSpaceFromICC(profile->colorSpace) != colorSpaceOf(doc.colorMode))
                profile = {};
        }
        if (!profile)
            profile = defaultProfile(doc.colorMode);
        inFormat = colourLayout(colorSpaceOf(doc.colorMode), typeOf(ss));
        conv = makeConverter(inFormat, profile, colourLayout(ColorSpace_RGB, DataStorage::ChannelType_UInt16),
                             CMM::CreateSRGBProfile(), error);
        if (!conv)
            return {};
    }

    // Row buffers, reused for each line: the first holds interleaved pixels in the document's
    // sample type, the second the 16-bit RGB result.
    std::vector<uint8_t> pixels(std::size_t(w) * colour.size() * ss);
    std::vector<uint16_t> rgb(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        uint16_t* px = reinterpret_cast<uint16_t*>(out.scanLine(y));
        const std::size_t row = std::size_t(y) * w;
        if (conv) {
            gatherRow(pixels.data(), w, colour, ss, row);
            conv->Convert(pixels.data(), rgb.data(), w);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = rgb[std::size_t(x) * 3 + c];
        } else {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    // A gray document has a single plane, repeated into red, green and blue.
                    const std::size_t src = colour.size() == 1 ? 0 : std::size_t(c);
                    px[x * 4 + c] = to16(loadSample(colour[src]->data(), row + x, ss));
                }
        }
        // A new QImage has uninitialised pixels, so the fourth component is written even without
        // alpha, then as opaque 65535.
        for (int x = 0; x < w; ++x)
            px[x * 4 + 3] = alpha ? to16(loadSample(alphaIt->second.data(), row + x, ss)) : 65535;
    }

    // Gray with alpha skips this and leaves as RGBA, because QImage has no gray format with an
    // alpha channel.
    if (doc.colorMode == HostMode_Gray && !alpha)
        return out.convertToFormat(wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    // 8-bit samples come back unchanged: k was widened to k * 257, for example 255 to 65535, and
    // is narrowed again here. Float documents leave as 16-bit images, clamped to 0..1 by to16
    // unless the engine converted them.
    if (!wide)
        return out.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return alpha ? out : out.convertToFormat(QImage::Format_RGBX64);
}

} // namespace Ilvex::ZBQHost
