/*
 * Offers the codecs in two ways that share only their names: a fixed table describing each codec,
 * and a factory that builds one from its name. A caller can walk the table and hand each name to
 * the factory, which compares strings and returns the object as its base class. Nothing ties the
 * two lists together at compile time, so a new codec needs both a table row and a branch with the
 * same spelling.
 */
#include "document/fileformat/codecs/CodecCatalog.h"

#include "document/fileformat/codecs/BmpCodecs.h"
#include "document/fileformat/codecs/IlvexLossyCodec.h"
#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/codecs/PackedRawCodecs.h"
#include "document/fileformat/codecs/PngZipCodec.h"
#include "document/fileformat/codecs/PsdCodecs.h"
#include "document/fileformat/codecs/RadianceCodecs.h"
#include "document/fileformat/codecs/TgaRleCodec.h"

namespace Ilvex::Document::FileFormat::Codecs {

const std::vector<CodecInfo>& CodecCatalog()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid. Rows with no encoder of their own are marked not lossless, except BaseCodec, whose
    // pass-through gives back the same data.
    static const std::vector<CodecInfo> catalog = {
        {"BaseCodec", false, true},      {"IlvexZipCodec", true, true}, {"IlvexZipPredCodec", true, true},
        {"IlvexLossyCodec", true, false}, {"RLE8", true, true},          {"RLE4", false, false},
        {"BitFields32", false, false},   {"BitFields16", false, false}, {"PngZipCodec", true, false},
        {"Png8Bit", true, false},        {"Png4Bit", true, false},      {"Png2Bit", true, false},
        {"Png1Bit", true, false},        {"PackBitsCodec", true, true}, {"ZipCodec", true, true},
        {"ZipPredCodec", true, true},    {"TgaRleCodec", true, true},   {"OldRleCodec", false, false},
        {"NewRleCodec", true, true},     {"Raw12Bit", false, false},    {"Raw12BitR", false, false},
        {"PackedRaw", false, false},     {"Packed12Bit", false, false}, {"Packed12BitR", false, false},
        {"Packed14BitR", false, false},
    };
    return catalog;
}

std::shared_ptr<BaseCodec> MakeCodec(const std::string& name, BaseReadWrite* stream, std::int32_t param)
{
    if (name == "BaseCodec")
        return std::make_shared<BaseCodec>(stream);
    if (name == "IlvexZipCodec")
        return std::make_shared<IlvexZipCodec>(stream);
    // A count of 4096 adds a leading byte before deflating, so 4096 words become 8193 bytes; data
    // must be read back with the count it was written with.
    if (name == "IlvexZipPredCodec")
        return std::make_shared<IlvexZipPredCodec>(stream);
    // Takes exactly 4096 samples a call; a count of 1000 gives 0.
    if (name == "IlvexLossyCodec")
        return std::make_shared<IlvexLossyCodec>(stream);
    // Row width and row count stay unset here, so each read treats its whole count as one row.
    if (name == "RLE8")
        return std::make_shared<RLE8>(stream);
    if (name == "RLE4")
        return std::make_shared<RLE4>(stream);
    // Construction itself reads the masks, so the stream must already stand at them.
    if (name == "BitFields32")
        return std::make_shared<BitFields32>(stream);
    if (name == "BitFields16")
        return std::make_shared<BitFields16>(stream);
    if (name == "PngZipCodec")
        return std::make_shared<PngZipCodec>(stream, param, false, -1);
    if (name == "Png8Bit")
        return std::make_shared<Png8Bit>(stream, param, false, -1);
    if (name == "Png4Bit")
        return std::make_shared<Png4Bit>(stream, param, false, -1);
    if (name == "Png2Bit")
        return std::make_shared<Png2Bit>(stream, param, false, -1);
    if (name == "Png1Bit")
        return std::make_shared<Png1Bit>(stream, param, false, -1);
    if (name == "PackBitsCodec")
        return std::make_shared<PackBitsCodec>(stream);
    if (name == "ZipCodec")
        return std::make_shared<ZipCodec>(stream);
    if (name == "ZipPredCodec")
        return std::make_shared<ZipPredCodec>(stream);
    if (name == "TgaRleCodec")
        return std::make_shared<TgaRleCodec>(stream, param);
    if (name == "OldRleCodec")
        return std::make_shared<OldRleCodec>(stream);
    if (name == "NewRleCodec")
        return std::make_shared<NewRleCodec>(stream);
    if (name == "Raw12Bit")
        return std::make_shared<Raw12Bit>(stream);
    if (name == "Raw12BitR")
        return std::make_shared<Raw12BitR>(stream);
    if (name == "PackedRaw")
        return std::make_shared<PackedRaw>(stream);
    if (name == "Packed12Bit")
        return std::make_shared<Packed12Bit>(stream);
    if (name == "Packed12BitR")
        return std::make_shared<Packed12BitR>(stream);
    if (name == "Packed14BitR")
        return std::make_shared<Packed14BitR>(stream);
    // The match is exact and case-sensitive: "rle8" ends here.
    return nullptr;
}

} // namespace Ilvex::Document::FileFormat::Codecs
