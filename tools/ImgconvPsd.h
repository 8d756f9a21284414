#pragma once

// The PSD/PSB side of imgconv, behind its --psd switch (a format manager
// with the PSD flag on):
//   imgconv --psd IN.psd [OUT] [--info] [--reduce N] [--preview]
//   imgconv --psd IN.psd --layers DIR
// --info prints the header, every image resource (id, size and what it
// decodes to), the paths and the guides; --reduce N writes the merged image
// read at 1 / N of each side, --preview the preview of the same-pass read;
// without either OUT receives the document loaded with its text and shape
// layers, flattened by the scene graph. --layers writes every layer with
// pixels as DIR/layer-N.png and DIR/layers.json: the tree (top first) with
// kind, name, blend mode, opacity, flags, mask offset, effects with their
// values, and for text layers the blocks, their runs and the chosen fonts.

#include <optional>

// nullopt when the command line has no --psd; else the exit code.
std::optional<int> RunImgconvPsd(int argc, char** argv);
