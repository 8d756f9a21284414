#pragma once

// The PSD/PSB side of imgconv, behind its --psd switch (a format manager
// with the PSD flag on):
//   imgconv --psd IN.psd [OUT] [--info] [--reduce N] [--preview]
// --info prints the header, every image resource (id, size and what it
// decodes to), the paths and the guides; --reduce N writes the merged image
// read at 1 / N of each side, --preview the preview of the same-pass read;
// without either OUT receives the full merged image.

#include <optional>

// nullopt when the command line has no --psd; else the exit code.
std::optional<int> RunImgconvPsd(int argc, char** argv);
