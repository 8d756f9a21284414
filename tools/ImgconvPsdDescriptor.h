#pragma once

// The descriptor viewer of imgconv:
//   imgconv --psd-descriptor BLOB [--engine-data]
// prints the tree of the descriptor in BLOB (block bytes; a leading
// descriptor version 16 is skipped), or with --engine-data the tree of the
// engine-data text BLOB holds. One node a line, indented by depth:
// containers as their name in brackets, data nodes as name = values.

#include <optional>

// nullopt when the command line has no --psd-descriptor; else the exit code.
std::optional<int> RunImgconvPsdDescriptor(int argc, char** argv);
