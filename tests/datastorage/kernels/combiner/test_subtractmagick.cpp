// ImageMagick's convert as an independent reference for Subtract, Divide, Pin
// Light and Hard Mix: every pair of 8-bit levels, backdrop and layer opaque,
// composited by convert and by the all-8-bit members (Subtract and Divide on
// their rows and on their loops). convert composites its second image over
// its first; MinusDst and DivideDst take the first image from the second, so
// for those two the layer comes first. Within one level, away from Hard Mix's
// jump at x1 + x2 = 255, where the two decide in different precisions, and
// from Divide's 0 / 0.
// Skipped when convert is not installed.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSide = 256;
const char* const kConvert = "/usr/bin/convert";

void writePgm(const std::filesystem::path& p, const std::vector<uint8_t>& v)
{
    std::ofstream f(p, std::ios::binary);
    f << "P5\n" << kSide << " " << kSide << "\n255\n";
    f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

// The samples of a binary PGM of kSide x kSide at depth 8; empty when it is not.
std::vector<uint8_t> readPgm(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    f >> magic >> w >> h >> max;
    f.get();
    if (magic != "P5" || w != kSide || h != kSide || max != 255)
        return {};
    std::vector<uint8_t> v(size_t(kSide) * kSide);
    f.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size()));
    return f ? v : std::vector<uint8_t>{};
}

struct Operator {
    const char* name;
    CombinerFactory make;
    const char* compose;
    bool layerFirst;
    bool hasRows;
};

TEST(SubtractMagick, OpaquePairsAgainstConvert)
{
    if (!std::filesystem::exists(kConvert))
        GTEST_SKIP() << kConvert << " is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ilvex-subtract-magick-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> x1(size_t(kSide) * kSide), x2(x1.size()), alpha(x1.size(), 255), out(x1.size());
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            x1[size_t(y) * kSide + size_t(x)] = uint8_t(x);
            x2[size_t(y) * kSide + size_t(x)] = uint8_t(y);
        }
    writePgm(dir / "backdrop.pgm", x1);
    writePgm(dir / "layer.pgm", x2);
    const Operator ops[] = {{"subtract", &createDataProcessing_subtract, "MinusDst", true, true},
                            {"divide", &createDataProcessing_divide, "DivideDst", true, true},
                            {"pin light", &createDataProcessing_pin_light, "PinLight", false, false},
                            {"hard mix", &createDataProcessing_hard_mix, "HardMix", false, false}};
    for (const Operator& op : ops) {
        const std::filesystem::path result = dir / (std::string(op.compose) + ".pgm");
        const std::string first = (dir / (op.layerFirst ? "layer.pgm" : "backdrop.pgm")).string();
        const std::string second = (dir / (op.layerFirst ? "backdrop.pgm" : "layer.pgm")).string();
        const std::string cmd = std::string(kConvert) + " '" + first + "' '" + second + "' -compose " + op.compose +
                                " -composite -depth 8 'pgm:" + result.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::vector<uint8_t> ref = readPgm(result);
        ASSERT_EQ(ref.size(), x1.size()) << op.name << ": no 8-bit grey result from " << cmd;
        auto p = op.make(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                         ChannelType_UInt8);
        for (const int level : {-1, 0}) {
            if (level < 0 && !op.hasRows)
                continue;
            Testing::overrideSimdLevel(level);
            for (size_t k = 0; k < out.size(); k += 4096)
                p->process4(out.data() + k, x1.data() + k, alpha.data() + k, x2.data() + k, alpha.data() + k,
                            ISize(4096, 1), 0);
            Testing::overrideSimdLevel(-1);
            long bad = 0, compared = 0;
            std::string firstBad;
            for (size_t k = 0; k < out.size(); ++k) {
                const int b = x1[k], s = x2[k];
                // Hard Mix's jump, and 0 / 0, which Divide takes as 1 (a black
                // layer leaves any backdrop white) and convert as 0.
                if (op.make == &createDataProcessing_hard_mix && b + s == 255)
                    continue;
                if (op.make == &createDataProcessing_divide && b == 0 && s == 0)
                    continue;
                ++compared;
                if (std::abs(int(out[k]) - int(ref[k])) <= 1)
                    continue;
                if (bad++ == 0)
                    firstBad = "x1 " + std::to_string(b) + " x2 " + std::to_string(s) + ": ours " +
                               std::to_string(out[k]) + ", convert " + std::to_string(ref[k]);
            }
            EXPECT_EQ(bad, 0) << op.name << (level < 0 ? " rows" : " loops") << ": " << bad << " of " << compared
                              << " pairs off by more than one; first " << firstBad;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
