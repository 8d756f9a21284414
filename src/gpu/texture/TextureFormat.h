#pragma once

// The texture formats the GPU code uploads, and their GL names.

namespace Ilvex::GPU {

// Texture format codes; multi-byte pixels are named in memory byte order
// from the high end of the 16- or 32-bit word.
enum TexFormat : int {
    A8 = 0,
    L8 = 1,
    L8A8 = 2,
    R5G6B5 = 3,
    A1R5G5B5 = 4,
    A4R4G4B4 = 5,
    X8R8G8B8 = 6,
    A8R8G8B8 = 7, // a QRgb stored little-endian
    NoTexFormat = 8,
};

struct sTextureFormatGL {
    int internalFormat;
    unsigned pixelFormat;
    unsigned pixelType;
    int bytesPerPixel;
};

// The GL description of a format code 0..7; any other code ends the process.
sTextureFormatGL GetTextureFormatGL(int code);

} // namespace Ilvex::GPU
