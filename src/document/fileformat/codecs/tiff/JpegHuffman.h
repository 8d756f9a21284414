#pragma once

// The Huffman decoding table of the TIFF JPEG codec: a binary code tree
// built from JPEG code-length counts and symbol values, with a 256-entry
// lookahead that resolves every code of up to 8 bits in one step, and wider
// tables that resolve the codes of up to kFastBits bits together with the
// value bits that follow them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct HuffmanTreeData {
    struct Node {
        // The 0-branch first. A node without children is a leaf.
        Node* child[2] = {nullptr, nullptr};
        std::uint8_t symbol = 0;
        bool leaf = false;
    };
    // One entry per value of the next 8 bits. A non-zero length is the code
    // (or the invalid prefix) resolved here; length 0 means the walk goes on
    // from `node`, 8 bits deep.
    struct Lookahead {
        const Node* node = nullptr;
        std::uint8_t length = 0;
        std::uint8_t symbol = 0;
    };

    std::array<Lookahead, 256> lookahead{};

    // One entry per value of the next kFastBits bits, for the table used as
    // a DC table and as an AC table: the symbol in bits 0..7, its code
    // length in bits 8..11 (0: no code of up to kFastBits bits starts
    // here), and where the code and its value bits (the DC size, the low
    // four bits of an AC symbol) fit in kFastBits together, their length in
    // bits 12..15 and the value as a signed 16-bit number in bits 16..31.
    static constexpr int kFastBits = 10;
    std::array<std::uint32_t, std::size_t(1) << kFastBits> fastDc{};
    std::array<std::uint32_t, std::size_t(1) << kFastBits> fastAc{};
    // The tree; nodes[0] is the root. Reserved once, so node pointers stay.
    std::vector<Node> nodes;
};

using HuffmanTreeHandle = std::shared_ptr<const HuffmanTreeData>;

// counts[L-1] codes of length L (L = 1..16), the values in code order (at
// least as many as the counts add up to). The canonical JPEG assignment:
// codes of one length consecutive, shorter codes numerically first. Null when
// the counts hold no code, or more codes of some length than the code space
// leaves.
HuffmanTreeHandle BuildHuffmanTree(const std::uint8_t counts[16], const std::uint8_t* values);

} // namespace Ilvex::Document::FileFormat
