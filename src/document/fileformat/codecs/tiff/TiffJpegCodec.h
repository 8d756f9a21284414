#pragma once

// The codec of TIFF JPEG strips and tiles (Compression 6 and 7), the
// system's own decoder of Huffman-coded sequential DCT data with 8- or 12-bit
// samples. Each strip's marker stream is parsed at Reset; rows are decoded
// one MCU row at a time into a band buffer and handed out interleaved, with
// YCbCr converted to RGB and YCCK to CMYK. New-style 8-bit YCbCr is taken
// as libtiff takes it through libjpeg, byte for byte: libjpeg's integer
// inverse DCT ("islow") into 8-bit samples, chroma
// halved across, down or both upsampled by libjpeg's triangle filter (3/4
// of the nearer sample, 1/4 of the farther, within each strip or tile,
// edges repeated; down the rows it looks one MCU row ahead), other chroma
// replicated, and converted by libjpeg's integer tables. Other YCbCr (old
// style, 12 bits) has its chroma replicated, converted in floats.
//
// What the decoder does not take (progressive, lossless, arithmetic-coded
// and multi-scan streams, 2 or more than 4 components, sampling layouts other
// than a luma-sized component 0 with 1x1 chroma, missing quantisation tables,
// precisions other than 8 and 12) fails the strip: its reads deliver nothing,
// and a read that fails midway (the end of the device) delivers the complete
// rows before it (with chroma upsampled down the rows, not those of the MCU
// row before the failing one, whose last rows lean on it).
//
// Damaged entropy-coded data fails the read with libjpeg's text for it
// (thrown before any row of the MCU row it is in is handed out, nor of the
// one before where chroma is upsampled down the rows): a code that
// leads nowhere ("Corrupt JPEG data: bad Huffman code"), bits wanted past a
// marker ("... premature end of data segment"), bytes before a restart
// marker or the marker after the frame's last MCU ("... N extraneous bytes
// before marker 0xNN"; after the last MCU up to kEndSlack bytes pass
// unnoticed, as they do in libjpeg's bit reader), a restart marker missing or
// out of order ("... found marker 0xNN instead of RSTn"). What libjpeg takes
// silently passes: padding bits, 0xFF fill bytes before a marker,
// coefficients out of range, runs past the block's end, bytes after EOI, a
// missing EOI at the end of the data.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/JpegHuffman.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

struct JpegEncoderState;

class TiffJpegCodec : public TiffCodec {
public:
    // Every strip or tile must carry its own tables.
    explicit TiffJpegCodec(TiffFileStruct* tiff);
    // Tables from the JPEGTables bytes (an abbreviated JPEG stream).
    TiffJpegCodec(TiffFileStruct* tiff, const QByteArray& tables);
    // Old-style tables at file offsets: 64 quantisation bytes each, and DC
    // and AC tables of 16 counts followed by their values. Component i uses
    // table i of each list. Throws the stream's errors, "Read error!" for a
    // table cut short and "Bad huff table" for one that builds no tree.
    TiffJpegCodec(TiffFileStruct* tiff, const std::vector<std::uint32_t>& qTables,
                  const std::vector<std::uint32_t>& dcTables, const std::vector<std::uint32_t>& acTables);
    // Old-style JPEG whose header (up to SOS) lies at a file offset, its
    // scan in the strips: each strip holds one restart interval, without the
    // restart marker, and decodes with that header's tables and frame (its
    // rows those of a strip). A strip that starts with a header of its own
    // reads it. A header without the scan header takes it from the start of
    // the first strip. A header read up to its JPEGInterchangeFormatLength
    // (past it only when no scan header is found otherwise). Its strips are
    // one restart interval each where the header gives none (or
    // JPEGRestartInterval gives it), as libtiff takes them.
    // With byte counts, a strip's data end with its bytes: codes past them,
    // or more than kEndSlack bytes left after its last MCU, fail the read as
    // libjpeg does where libtiff puts the marker back; after the last MCU of
    // a strip that is one interval of several, and not the last, no whole
    // byte is left over (libjpeg counts them all before a restart marker).
    // Such a strip of byte count 0, where the directory gives counts, fails
    // the read as "Damaged file!". A header that cannot
    // be read, or is not of the image's width, is "Damaged file!"; one whose
    // restart interval is not one strip, or a strip holding a restart marker
    // with data after it (the next interval begun in it), is refused as
    // old-style JPEG that runs on across strips.
    TiffJpegCodec(TiffFileStruct* tiff, std::int64_t interchangeFormat);
    // For writing baseline 8-bit strips or tiles of 1, 3 or 4 interleaved
    // components: quantisation tables of the quality (0 counts as 1, above
    // 100 as 100), the example Huffman tables. Three components of any
    // model but Lab are written as YCbCr, component 0 at the structure's
    // YCbCr subsampling factors; gray, CMYK and Lab as they come, every
    // component 1x1 (Lab with an Adobe segment saying so). Other layouts
    // throw "Unsupported bit depth!".
    TiffJpegCodec(TiffFileStruct* tiff, std::int32_t quality);
    ~TiffJpegCodec() override;

    // Writing: each strip or tile is one abbreviated stream (no tables; they
    // go into JPEGTables) with SOI, SOF0, SOS, the entropy-coded rows, EOI.
    void BeginStrip(std::uint32_t rows) override;
    void BeginTile(std::uint32_t width, std::uint32_t rows) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t Finish() override;

    // Quantisation table id (0..15) in zigzag order, as parsed or built.
    const std::array<std::uint16_t, 64>& QuantTable(int id) const { return quantTables_[std::size_t(id & 15)]; }
    // The JPEGTables stream of a writing codec: SOI, DQT 0 and 1, DHT for
    // DC 0, AC 0, DC 1, AC 1, EOI.
    friend QByteArray BuildJpegTables(const TiffJpegCodec& codec);

// Makes every decoder write its MCUs through the general path (for tests
// that compare the 8-bit YCbCr path with it).
void SetTiffJpegGenericRowsForTests(bool generic);

    // Parses the strip header at the stream's position.
    void Reset() override;

    // What a strip's header leaves for the strips after it: the tables by
    // id, the frame and the table selectors. A strip without its own frame
    // or tables decodes with these, so a strip decoded on its own gives the
    // samples of a read of every strip in turn only when it starts from the
    // state those earlier headers left.
    struct Carried {
        std::array<HuffmanTreeHandle, 16> dcTables;
        std::array<HuffmanTreeHandle, 16> acTables;
        std::array<std::array<std::uint16_t, 64>, 16> quantTables{};
        std::array<bool, 16> quantPresent{};
        std::array<std::int32_t, 12> selectors{};
        std::vector<std::uint8_t> hFactors;
        std::vector<std::uint8_t> vFactors;
        std::uint32_t width = 0, rows = 0, components = 0, precision = 0, frameRowBytes = 0, hmax = 1, vmax = 1;
        bool operator==(const Carried& other) const;
    };
    Carried SaveCarried() const;
    void RestoreCarried(const Carried& state);
    // The header at the stream's position for its effect on the carried
    // state alone (what Reset changes of it), without preparing a decode.
    void ParseCarried();
    // Decoded rows; the bytes delivered.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

    // The frame as the last header (or the directory) set it.
    std::uint32_t FrameWidth() const { return width_; }
    std::uint32_t FrameRows() const { return rows_; }
    std::uint32_t FrameComponents() const { return components_; }
    std::uint32_t FramePrecision() const { return precision_; }
    std::uint32_t FrameRowBytes() const { return frameRowBytes_; }
    // The last Reset refused the strip.
    bool StripRefused() const { return failed_; }
    // Data bytes after the frame's last MCU that pass without a complaint
    // (libjpeg's bit reader may hold as many after its last block).
    static constexpr std::uint32_t kEndSlack = 7;

    // Entropy decoding, public for the tests. The next symbol of the table,
    // the next n (0..16) bits, and one block of 64 zigzag-ordered
    // coefficients of component c ("Damaged file!" for a missing table or a
    // DC size above 16); returns the last zigzag index holding a non-zero AC
    // coefficient, 0 when there is none.
    std::uint8_t DecodeSymbol(const HuffmanTreeData& table);
    std::uint32_t ReceiveBits(int n);
    int DecodeBlock(std::int16_t coefficients[64], int component);

    // A block as the inverse DCT takes it: the DC coefficient and the
    // non-zero AC coefficients with their zigzag indices, in zigzag order.
    struct BlockTerms {
        std::int16_t dc = 0;
        std::int32_t count = 0;
        std::uint8_t at[64];
        std::int16_t value[64];
    };

    // A block as the islow inverse DCT takes it, in natural order: the AC
    // terms times their steps as 16-bit values, the DC term times its step,
    // the count of non-zero AC terms, and the terms whose product does not
    // fit 16 bits (natural position and product; `scaled` holds them cut).
    // The steps in zigzag order are set by the caller. `scaled` is clear
    // where no term is; whoever takes a block with terms clears it again.
    struct NaturalBlock {
        alignas(16) std::int16_t scaled[64] = {};
        std::int32_t dc = 0;
        std::int32_t count = 0;
        std::int32_t wideCount = 0;
        std::uint8_t wideAt[64] = {};
        std::int32_t wideValue[64] = {};
        const std::uint16_t* quant = nullptr;
    };

private:
    // DecodeBlock into a whole block of 64 (Out = std::int16_t), into its
    // terms (Out = BlockTerms) or dequantised in natural order (Out =
    // NaturalBlock).
    template <class Out>
    int DecodeCoefficients(Out* out, int component);

private:
    using Block = std::array<float, 64>;

    void CommonSetup(TiffFileStruct* tiff);
    // Abbreviated tables stream or strip header, both big-endian.
    void ParseTables(BaseReadWrite& stream);
    void ParseHeader();
    void ParseDht(const std::uint8_t* data, std::int64_t size);
    void ParseDqt(const std::uint8_t* data, std::int64_t size);
    void ParseFrame(const std::uint8_t* data, std::int64_t size);
    void ParseScan(const std::uint8_t* data, std::int64_t size);
    // An SOS segment at the stream's position, as the first strip of
    // old-style JPEG may begin; false, the position kept, when none is there.
    bool ParseLeadingScan();
    // Throws when the frame is one the decoder does not take.
    void CheckFrame() const;
    void PrepareBuffers();
    void SelectTables();

    std::uint8_t FetchByte();
    // FetchByte after a 0xFF: stuffing, fill bytes, markers.
    __attribute__((noinline)) std::uint8_t FetchAfterFF();
    std::uint8_t NextRawByte();
    void RefillChunk();
    // The damage checks. Positions count the bits of the data bytes (a
    // stuffed 0xFF one byte, markers and fill bytes none) since the scan or
    // the last restart began.
    std::int64_t RawPosition() const { return rawBefore_ + std::int64_t(chunkPos_); }
    std::int64_t ConsumedBits() const { return 8 * (RawPosition() - rawLost_) - bitCount_; }
    __attribute__((cold, noinline)) void NoteBadCode();
    // A code that led nowhere, or bits taken past the marker met.
    void CheckSigns();
    // At a restart interval's end: padding, then the expected RSTn.
    void Restart();
    // After the frame's last MCU: at most kEndSlack data bytes before the
    // next marker (looked for without taking the bytes).
    void CheckEnd();
    // A restart marker among the chunk's bytes before the end of the data
    // (EOI or another marker), with a data byte after it.
    bool RestartBeforeData() const;
    // Raw bytes from the position up to and with the next marker; the marker.
    // The bytes before it are added to `skipped` as libjpeg counts those it
    // skips (0xFF 0x00 two, fill bytes none). "Read error!" at the device's
    // end.
    std::uint8_t TakeToMarker(std::uint32_t& skipped);
    // The same without taking the bytes (the device's position stays), over
    // at most kEndLook bytes: -1 when the device ends first, -2 when they do.
    int PeekMarker(std::uint32_t& skipped);
    [[noreturn]] void ThrowDamage(const char* message);
    // Whole bytes into the bit buffer from the chunk, as far as the next
    // 0xFF and while they fit; never reads the stream.
    void RefillPlain();
    // One byte through FetchByte, for a bit the buffer and the plain bytes
    // do not hold.
    void FetchSlow();
    void DecodeMcuRow();
    // The next band of rows: DecodeMcuRow, or with fancy upsampling the MCU
    // row and, where down the rows it needs the next one, that one too (a
    // failure there fails this band as well: its last rows lean on it).
    void FillBand();
    void DecodeMcu(std::uint32_t mcu);
    // Band k of RGB rows from the slots' planes.
    void ComposeFancyBand(std::uint32_t k, bool nextReady);
    // Its rows, and their form for processors with AVX2.
    void ComposeFancyBandRows(std::uint32_t k, bool nextReady);
    void ComposeFancyBandVex(std::uint32_t k, bool nextReady);
    void WriteMcu(std::uint32_t mcu);
    void WriteMcuYcc8(std::uint32_t mcu);
    void WriteMcuYcc8Wide(std::uint32_t mcu);
    void ClampRow(const float* in, std::uint32_t count, std::uint32_t* out) const;
    // The range of a component before the level shift: the samples 0 to
    // maxSample_ (the inverse DCT's output clamped there before colour
    // conversion, as the JPEG decoding process does).
    float SampleLow() const { return 0.5f - levelShift_; }
    float SampleHigh() const { return float(maxSample_) + 0.5f - levelShift_; }
    void ConvertRow(const float* luma, const float* cb, const float* cr, std::uint32_t count, std::uint32_t* r,
                    std::uint32_t* g, std::uint32_t* b) const;

    std::uint32_t maxSample_ = 255;
    float levelShift_ = 128.5f;
    std::uint32_t restartCount_ = 0;
    std::uint32_t restartInterval_ = 0;
    std::uint32_t adobeTransform_ = 0;
    // The next bitCount_ (0..63) bits of the data from the top bit down;
    // the bits below them are clear.
    std::uint64_t bitBuffer_ = 0;
    std::int32_t bitCount_ = 0;
    std::uint32_t vmax_ = 1;
    std::uint32_t hmax_ = 1;
    std::int32_t nextRow_ = 0;
    std::int32_t lastBufferedRow_ = -1;
    bool jfifSeen_ = false;
    bool adobeSeen_ = false;
    bool rgbIds_ = false;
    bool cmykIds_ = false;
    bool failed_ = false;
    std::vector<std::uint8_t> hFactors_;
    std::vector<std::uint8_t> vFactors_;
    std::uint32_t photometric_ = 0;
    std::vector<std::int16_t> dcPredictors_;
    // [0..3] quantisation, [4..7] DC, [8..11] AC table id of components 0..3.
    std::array<std::int32_t, 12> selectors_{};
    // Components of the last scan header; -1 before any.
    std::int32_t scanComponents_ = -1;

    // The frame: width, rows, components, precision, bytes per row.
    std::uint32_t width_ = 0;
    std::uint32_t rows_ = 0;
    std::uint32_t components_ = 1;
    std::uint32_t precision_ = 8;
    std::uint32_t frameRowBytes_ = 0;

    std::vector<std::uint8_t> band_;
    std::size_t bandRowLength_ = 0;
    std::vector<std::vector<Block>> componentBlocks_;
    // The inverse DCT of the processor (the same samples either way).
    void (*inverseDct_)(const BlockTerms& terms, const std::uint16_t quant[64], float out[64]) = nullptr;
    // The AVX2 forms of the inverse DCT and the 8-bit YCbCr rows.
    bool wideRows_ = false;

    // Tables by id (0..15): a DHT or DQT replaces the table of its id.
    std::array<HuffmanTreeHandle, 16> dcTables_;
    std::array<HuffmanTreeHandle, 16> acTables_;
    std::array<std::array<std::uint16_t, 64>, 16> quantTables_{};
    std::array<bool, 16> quantPresent_{};
    // The tables the components of the current strip select (null: none).
    std::array<const HuffmanTreeData*, 4> dcFor_{};
    std::array<const HuffmanTreeData*, 4> acFor_{};
    // Keep R, G, B as they are (no YCbCr conversion) for three components;
    // YCCK to CMYK for four.
    bool keepRgb_ = false;
    bool ycck_ = false;
    // New-style JPEG (Compression 7): its YCbCr may take fancy upsampling.
    bool fancyCapable_ = false;
    // This strip's YCbCr goes as libjpeg decodes it, its chroma so
    // upsampled.
    bool fancy_ = false;
    enum class Upsampling { Replicate, H2V1, H2V2, H1V2 };
    Upsampling upsampling_ = Upsampling::Replicate;
    // Two MCU rows of 8-bit samples (the band's and the next), by slot:
    // luma of the band's rows, Cb and Cr of 8 chroma rows; the MCU row each
    // holds (-1: none); the last chroma rows of the MCU row before the
    // band's; the slot being decoded into.
    std::array<std::vector<std::uint8_t>, 2> lumaSlot_, cbSlot_, crSlot_;
    std::array<std::int64_t, 2> slotRow_{{-1, -1}};
    std::vector<std::uint8_t> prevCb_, prevCr_;
    // The block being decoded there; the SSE2 inverse DCT may be used.
    NaturalBlock natural_;
    bool islowSse2_ = false;
    std::size_t lumaStride_ = 0;
    std::size_t chromaStride_ = 0;
    int slot_ = 0;
    std::uint32_t bandIndex_ = 0;
    bool prevValid_ = false;

    // Entropy-coded bytes read ahead from the stream in chunks; the reader
    // seeks and resets before every strip, so reading ahead is harmless.
    std::vector<std::uint8_t> chunk_;
    std::size_t chunkPos_ = 0;
    std::size_t chunkEnd_ = 0;
    // Where the chunk's next 0xFF is (chunkEnd_ when none); looked for
    // again once chunkPos_ has reached it, and after every marker or chunk
    // (set to 0).
    std::size_t plainEnd_ = 0;

    // The bytes of the chunks before this one; the raw bytes that gave no
    // data byte (stuffing, fill bytes, markers), reset at every restart so
    // that the positions start from 0 there.
    std::int64_t rawBefore_ = 0;
    std::int64_t rawLost_ = 0;
    // The markers the bit reader met since the base: the first two (those
    // after them come with no data between, where the second is), and the
    // position after the first code that led nowhere (-1: none).
    struct MetMarker {
        std::int64_t at = 0;
        std::uint8_t code = 0;
    };
    std::array<MetMarker, 2> met_{};
    std::uint32_t metCount_ = 0;
    std::int64_t badCodeAt_ = -1;
    std::uint8_t nextRestart_ = 0;
    // The next MCU row and the frame's MCU rows (0: no damage checks, the
    // frame gives no rows).
    std::uint32_t mcuRow_ = 0;
    std::uint32_t frameMcuRows_ = 0;
    // The strip began with SOI: the data ends at a marker.
    bool headerSeen_ = false;
    // The read failed on damaged data: the error goes to the caller.
    bool damaged_ = false;

    // Old-style strips: what the header at JPEGInterchangeFormat set
    // besides the carried state, for the strips without a header.
    struct InterchangeHeader {
        std::uint32_t restartInterval = 0;
        std::uint32_t adobeTransform = 0;
        std::int32_t scanComponents = -1;
        bool jfif = false, adobe = false, rgbIds = false, cmykIds = false;
    };
    bool interchange_ = false;
    // The header at JPEGInterchangeFormat is being parsed: the end of the
    // file ends its segments.
    bool headerMayEndFile_ = false;
    // Where that header ends by its length (-1: the end of the file).
    std::int64_t headerEnd_ = -1;
    // Several strips, each one restart interval of the header's scan; the
    // strip now read holds the start of the next interval as well.
    bool stripIsInterval_ = false;
    bool stripRunsOn_ = false;
    // The strip now read is one of those, its byte count 0 where the
    // directory gives counts: its rows are not in the file.
    bool stripEmpty_ = false;
    // The strip now read is the last interval of its plane (or not known as
    // a strip of the list): only after it does the scan end, with as much
    // slack as libjpeg's bit reader leaves; after any other every whole
    // byte past its last MCU is data of the next interval.
    bool lastInterval_ = true;
    InterchangeHeader interchangeHeader_;
    TiffFileStruct* interchangeFile_ = nullptr;
    // The strip's bytes not yet read when its byte count bounds it (-1: not
    // bounded): the chunk takes them whole, then the restart marker that
    // ends the strip's interval, so the data end where the strip does.
    std::int64_t stripLeft_ = -1;

    // The writing side; null for a decoder.
    std::unique_ptr<JpegEncoderState> encoder_;
    void EncodeBand();
    void EncodeMcu(std::uint32_t mcu);
    void FlushOutput();
};

QByteArray BuildJpegTables(const TiffJpegCodec& codec);

// Makes every decoder write its MCUs through the general path (for tests
// that compare the 8-bit YCbCr path with it).
void SetTiffJpegGenericRowsForTests(bool generic);
// Makes every decoder take new-style YCbCr as other YCbCr (chroma
// replicated, converted in floats), for tests that compare its entropy
// decoding with a decoder of that form.
void SetTiffJpegReplicatedChromaForTests(bool replicated);

} // namespace Ilvex::Document::FileFormat::Codecs
