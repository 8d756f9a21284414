#pragma once

// The first thing every tool's main() does, before its application object
// exists (so before a platform loads and with or without a display):
// started without arguments it prints its usage on standard error and ends
// with exit code 1, the code of the tools' other refusals; with --help or -h
// anywhere on its line it prints the usage on standard output and ends with
// exit code 0. A usage text starts with "usage: NAME".
//
//   if (const auto code = usageRequested(argc, argv, usage))
//       return *code;

#include <cstdio>
#include <cstring>
#include <optional>

// Prints the tool's usage text to the stream.
using ToolUsage = void (*)(std::FILE* to);

inline std::optional<int> usageRequested(int argc, char** argv, ToolUsage usage)
{
    if (argc < 2) {
        usage(stderr);
        return 1;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
    return std::nullopt;
}
