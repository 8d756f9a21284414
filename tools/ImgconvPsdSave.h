#pragma once

// Saving as PSD or PSB with imgconv:
//   imgconv --psd IN OUT.psd|OUT.psb   (--psd anywhere on the line)
// loads IN with every format the manager knows (a native project keeps its
// layers, a PSD file its layer tree) and saves the document with its layers,
// text and shape layers as such, its merged image, paths and metadata.
// Only a command line of exactly these three arguments in any order, IN and
// OUT not options, whose OUT ends in .psd or .psb (any case) is taken; every other
// --psd line is left to the PSD reading side (ImgconvPsd.h).

#include <optional>

// nullopt when the command line is not a PSD save; else the exit code.
std::optional<int> RunImgconvPsdSave(int argc, char** argv);
