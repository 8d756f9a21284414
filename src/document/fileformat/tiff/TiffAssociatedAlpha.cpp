// Associated alpha (ExtraSamples 1): the colours of such a file are stored
// multiplied by their alpha. A plane holds straight colour under its alpha,
// so the readers divide the alpha out: c = c' max / a, rounded and clamped
// to the sample range (floats are not clamped: they may lie above 1). A
// pixel of alpha 0 keeps what it holds, which for such data is 0; a float
// alpha at or above 1 counts as full.

#include "document/fileformat/tiff/TiffFileStruct.h"

#include "document/fileformat/framework/AlphaUnblend.h"

namespace Ilvex::Document::FileFormat {

namespace {

// Premultiplied colours are a blend over a white of 0.
double PremultipliedWhite(ChannelId id)
{
    switch (id) {
    case ChannelId_Gray: case ChannelId_Red: case ChannelId_Green: case ChannelId_Blue:
    case ChannelId_Cyan: case ChannelId_Magenta: case ChannelId_Yellow: case ChannelId_Black:
        return 0.0;
    default:
        return -1.0;
    }
}

} // namespace

bool TiffFileStruct::AlphaAssociated() const
{
    // Grey, RGB (YCbCr included) and CMYK colours scale with their alpha; a
    // palette index, MinIsWhite grey and Lab's signed axes do not.
    if (extraSamples.empty() || extraSamples[0] != 1)
        return false;
    switch (photometric) {
    case 1: case 2: case 5: case 6: return true;
    default: return false;
    }
}

void DivideOutAlpha(DataStorage::PixelPlane& plane)
{
    UnblendAlpha(plane, PremultipliedWhite, false);
}

} // namespace Ilvex::Document::FileFormat
