#pragma once

// Every codec of the family by its class name, for the tools and tests that
// pick one at run time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Codecs {

class BaseCodec;

struct CodecInfo {
    const char* name;
    // Has an encoder of its own (not just the pass-through).
    bool encodes;
    // decode(encode(x)) == x for the element types it encodes.
    bool lossless;
};

const std::vector<CodecInfo>& CodecCatalog();

// The named codec on the stream, or null for an unknown name. `param` is the
// bits per pixel of TgaRleCodec and the filter distance of the PNG codecs;
// the bit-field codecs read their masks from the stream.
std::shared_ptr<BaseCodec> MakeCodec(const std::string& name, BaseReadWrite* stream, std::int32_t param);

} // namespace Ilvex::Document::FileFormat::Codecs
