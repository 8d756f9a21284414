#pragma once

// The combiner set-up of one texture unit (texture_env_combine), written into
// the active unit in one go. Kept free of GL headers: the values are GL enums
// carried as unsigned.

namespace Ilvex::GPU {

struct sTexEnvCombine {
    // One combiner argument: a source (texture, constant, previous) and its
    // operand. Alpha arguments hold colour operands; Apply turns them into
    // their alpha counterparts.
    struct sArg {
        unsigned source;
        unsigned operand;
    };
    static constexpr unsigned kPrevious = 0x8578; // GL_PREVIOUS
    static constexpr unsigned kSrcColor = 0x0300; // GL_SRC_COLOR

    unsigned rgbFunction = 0x1E01; // GL_REPLACE
    sArg rgbSource[3] = {{kPrevious, kSrcColor}, {kPrevious, kSrcColor}, {kPrevious, kSrcColor}};
    float rgbScale = 1.0f;
    unsigned alphaFunction = 0x1E01;
    sArg alphaSource[3] = {{kPrevious, kSrcColor}, {kPrevious, kSrcColor}, {kPrevious, kSrcColor}};
    float alphaScale = 1.0f;

    // Writes the record into GL_TEXTURE_ENV of the active texture unit,
    // switching the unit to GL_COMBINE.
    void Apply() const;
};

} // namespace Ilvex::GPU
