// The table tags of a profile ('A2B0'-'A2B2', 'B2A0'-'B2A2', 'gamt',
// 'pre0'-'pre2') in their four file forms: lut8 ('mft1'), lut16 ('mft2'),
// lutAtoB ('mAB ') and lutBtoA ('mBA '), read into and written from a cLUT.
//
// Every count read from the data is checked before anything is allocated:
// channel counts must be 1..16 and match the profile's colour spaces, grids
// need at least 2 points (0 means no grid in lut8/lut16), curve tables at
// least 2 entries, and the bytes the counts imply must fit in the tag.

#include "cmm/profile/IccIO.h"
#include "cmm/tables/LUT.h"
#include "cmm/Logging.h"
#include "cmm/profile/TagTypes.h"
#include "cmm/tables/ToneCurve.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ilvex::CMM {

using namespace IccIO;

namespace {

// The type signature leads the tag data and is kept in cLUT::tagType, so a table goes back out in
// the form it came from.
constexpr std::uint32_t kTypeLut8 = 0x6D667431;  // 'mft1'
constexpr std::uint32_t kTypeLut16 = 0x6D667432; // 'mft2'
constexpr std::uint32_t kTypeAToB = 0x6D414220;  // 'mAB '
constexpr std::uint32_t kTypeBToA = 0x6D424120;  // 'mBA '

// Lab scale of lut8 tables in Lab-PCS profiles (257/256).
constexpr double kLab8Scale = 1.00390625;

// More than any tag can hold; counts beyond it are refused anyway.
constexpr std::uint64_t kHuge = std::uint64_t(1) << 40;

// These four read a table's role from its tag signature, independent of its file form. The role
// tells which end carries PCS values, and so drives both the channel checks and the Lab
// adjustments below.
bool IsA2B(std::uint32_t sig) { return sig == SigOf("A2B0") || sig == SigOf("A2B1") || sig == SigOf("A2B2"); }
bool IsB2A(std::uint32_t sig) { return sig == SigOf("B2A0") || sig == SigOf("B2A1") || sig == SigOf("B2A2"); }
bool IsPre(std::uint32_t sig) { return sig == SigOf("pre0") || sig == SigOf("pre1") || sig == SigOf("pre2"); }
bool IsGamut(std::uint32_t sig) { return sig == SigOf("gamt"); }

// Marks the stream and logs, but returns nothing: the caller still has to return false itself.
void Corrupt(QDataStream& s, const char* what)
{
    SetCorrupt(s);
    qCDebug(lcCMM(), "%s\n", what);
}

// Channels of a colour-space signature; 0 when the signature is not known
// (no check is made then).
int KnownChannels(std::uint32_t sig)
{
    switch (sig) {
    case SigOf("GRAY"):
        return 1;
    case SigOf("XYZ "): case SigOf("Lab "): case SigOf("Luv "): case SigOf("YCbr"): case SigOf("Yxy "):
    case SigOf("RGB "): case SigOf("HSV "): case SigOf("HLS "): case SigOf("CMY "):
        return 3;
    case SigOf("CMYK"): case SigOf("LuvK"):
        return 4;
    default:
        break;
    }
    // 'nCLR' (n = 2..F) and 'MCHn' (n = 1..F).
    auto hexDigit = [](int c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    // The digit is the first character in one family and the last in the other. '4CLR' gives 4,
    // 'FCLR' 15 and 'MCHA' 10, while '1CLR', 'MCH0' and lower-case digits count as unknown.
    const int c0 = int((sig >> 24) & 0xFF);
    if ((sig & 0x00FFFFFFu) == 0x00434C52u) { // "?CLR"
        const int n = hexDigit(c0);
        return n >= 2 ? n : 0;
    }
    if ((sig & 0xFFFFFF00u) == 0x4D434800u) { // "MCH?"
        const int n = hexDigit(int(sig & 0xFF));
        return n >= 1 ? n : 0;
    }
    return 0;
}

// The channel counts a table of this signature must have in this profile
// (0: not checked).
void ExpectedChannels(const cProfile* p, std::uint32_t sig, int& in, int& out)
{
    in = out = 0;
    // Without a profile both counts stay 0, and CheckChannels then tests only the range.
    if (!p)
        return;
    const int space = KnownChannels(p->colorSpace);
    const int pcs = KnownChannels(p->pcs);
    if (IsA2B(sig)) {
        in = space;
        out = pcs;
    } else if (IsB2A(sig)) {
        in = pcs;
        out = space;
    } else if (IsGamut(sig)) {
        in = pcs;
        // A gamut table has a single output whatever the device space is.
        out = 1;
    } else if (IsPre(sig)) {
        in = out = pcs;
    }
}

// Has to pass before the counts are used as loop bounds: ReadCurveTables and ReadCurveSet index
// arrays of MaxChannels curves by channel. It marks the stream on failure, so callers just return
// false.
bool CheckChannels(QDataStream& s, const cProfile* p, std::uint32_t sig, int in, int out)
{
    if (in < 1 || in > cLUT::MaxChannels || out < 1 || out > cLUT::MaxChannels) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Invalid table channel counts: %d inputs, %d outputs\n", in, out);
        return false;
    }
    int wantIn = 0;
    int wantOut = 0;
    ExpectedChannels(p, sig, wantIn, wantOut);
    // An expected count of 0 skips that side. 'A2B0' in a CMYK profile with a Lab PCS needs 4
    // inputs and 3 outputs; the 'B2A0' of the same profile needs 3 and 4.
    if ((wantIn && in != wantIn) || (wantOut && out != wantOut)) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Table '%s' has %d inputs and %d outputs, the profile's colour spaces need %d and %d\n",
                SigText(sig).constData(), in, out, wantIn, wantOut);
        return false;
    }
    return true;
}

// points^inputs x outputs in 64 bits, saturating at kHuge.
std::uint64_t GridValues(int points, int inputs, int outputs)
{
    if (points <= 0)
        return 0;
    std::uint64_t v = std::uint64_t(outputs);
    for (int k = 0; k < inputs; ++k) {
        v *= std::uint64_t(points);
        // Testing after each factor keeps the product from wrapping: v is at most 2^40 before the
        // multiplication and a grid count from the file is one byte, so it stays below 2^48.
        if (v > kHuge)
            return kHuge;
    }
    return v;
}

// The grid readers write straight into lut.grid.data(), so this has to succeed before them. With 0
// points it only settles the channel counts.
bool SetGridChecked(QDataStream& s, cLUT& lut, int points, int in, int out)
{
    if (lut.SetGrid(points, in, out))
        return true;
    SetCorrupt(s);
    qCDebug(lcCMM(), "Unsupported table grid: %d points, %d inputs, %d outputs\n", points, in, out);
    return false;
}

bool ReadBytes(QDataStream& s, std::uint64_t n, QByteArray& out)
{
    // QByteArray and readRawData are called with int sizes, so a larger n would be cut by the
    // casts. A refusal or a short read only returns false here; the callers mark the stream.
    if (n > std::uint64_t(INT32_MAX))
        return false;
    out.resize(int(n));
    return s.readRawData(out.data(), int(n)) == int(n);
}

// n bytes, each stored as value x 257.
bool Read8As16(QDataStream& s, std::uint64_t n, std::uint16_t* dst)
{
    QByteArray bytes;
    if (!ReadBytes(s, n, bytes))
        return false;
    // The factor 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF,
    // so full scale stays full scale. The inner cast keeps bytes from 0x80 up from turning
    // negative where char is signed.
    for (std::uint64_t i = 0; i < n; ++i)
        dst[i] = std::uint16_t(std::uint8_t(bytes[int(i)]) * 257);
    return true;
}

// n big-endian 16-bit values.
bool Read16(QDataStream& s, std::uint64_t n, std::uint16_t* dst)
{
    QByteArray bytes;
    if (!ReadBytes(s, 2 * n, bytes))
        return false;
    // Each value is put together from its two bytes, high byte first, so the result does not
    // depend on the byte order of the host.
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (std::uint64_t i = 0; i < n; ++i)
        dst[i] = std::uint16_t((b[2 * i] << 8) | b[2 * i + 1]);
    return true;
}

// Identity within 3 of the ideal ramp (lut8 and lut16 curve tables).
bool IsIdentityTable(const std::vector<std::uint16_t>& t)
{
    const std::size_t n = t.size();
    // Also keeps the division by n - 1 below from dividing by zero.
    if (n < 2)
        return false;
    for (std::size_t k = 0; k < n; ++k) {
        // With 256 entries the ideal is k x 257, so entry 1 may lie from 254 to 260. Values
        // widened from 8 bits are 257 apart, so for them only an exact ramp passes.
        const std::int64_t ideal = RoundToInt(double(k) * 65535.0 / double(n - 1));
        if (std::llabs(std::int64_t(t[k]) - ideal) >= 4)
            return false;
    }
    return true;
}

// Reads one curve table per channel; installs them unless all are identity.
bool ReadCurveTables(QDataStream& s, cLUT& lut, int kind, int channels, std::uint32_t entries, bool eightBit)
{
    // Always MaxChannels long, whatever the channel count, so SetCurves gets a full-size array;
    // the curves past the last channel stay as constructed.
    std::unique_ptr<sToneCurve[]> curves(new sToneCurve[cLUT::MaxChannels]);
    bool allIdentity = true;
    for (int c = 0; c < channels; ++c) {
        sToneCurve& curve = curves[c];
        curve.type = 0;
        curve.table.resize(entries);
        const bool ok = eightBit ? Read8As16(s, entries, curve.table.data()) : Read16(s, entries, curve.table.data());
        if (!ok || !Good(s)) {
            SetCorrupt(s);
            return false;
        }
        // Taken once the table is filled, since the checksum is meant to cover its entries.
        curve.crc = curve.Checksum();
        if (allIdentity)
            allIdentity = IsIdentityTable(curve.table);
    }
    // One bent curve keeps the whole set, identity curves included, because a stage is present or
    // absent for all channels together. A dropped set is written again as plain ramps by WriteLut8
    // and WriteLut16.
    if (!allIdentity)
        lut.SetCurves(kind, curves.get());
    return true;
}

// The matrix of lut8/lut16 data: kept for three inputs unless identity.
void ApplyFirstMatrix(cLUT& lut, const std::int32_t m[9])
{
    // These forms store no offsets with the matrix, hence the null pointer. A dropped identity
    // matrix is written back as Fixed16Identity.
    if (lut.inputs == 3 && !MatrixNear(m, 1e-4))
        lut.SetMatrix(LutFlag_Matrix, m, nullptr);
}

// Whether a lut8 table of this signature has its first matrix scaled by
// 257/256 (PCS Lab on the input side) or its grid cut to the high byte
// (PCS Lab on the output side) in a Lab-PCS profile.
bool Lab8ScalesMatrix(const cProfile* p, std::uint32_t sig)
{
    if (!p || p->pcs != SigOf("Lab "))
        return false;
    // With Lab on both sides the input is Lab whatever the signature is, so both this test and
    // Lab8CutsGrid answer true.
    if (p->colorSpace == SigOf("Lab "))
        return true;
    // These tables take PCS values as input. An 'A2B0' table of an RGB profile takes device
    // values, so its matrix is left alone.
    return IsB2A(sig) || IsPre(sig) || IsGamut(sig);
}

bool Lab8CutsGrid(const cProfile* p, std::uint32_t sig)
{
    if (!p || p->pcs != SigOf("Lab "))
        return false;
    if (p->colorSpace == SigOf("Lab "))
        return true;
    // The reverse of the list above: tables that are not read from the PCS side are taken to
    // deliver PCS Lab, as 'A2B0' does, and get their grid cut.
    return !(IsB2A(sig) || IsPre(sig) || IsGamut(sig));
}

void ScaleMatrix(std::int32_t m[9], double factor)
{
    // The elements are 16.16 fixed point, with 65536 for 1.0. Scaling by 257/256 turns 65536 into
    // 65792, and the inverse factor brings 65792 back to 65536 after rounding.
    for (int i = 0; i < 9; ++i)
        m[i] = RoundToInt(double(m[i]) / 65536.0 * factor * 65536.0);
}

// Chooses fixGrayAxes for a lut8 table with a first matrix in a Lab-PCS
// profile: on when it brings the Lab white closer to the device white.
void ChooseFixGrayAxes(const cProfile* p, cLUT& lut)
{
    const std::uint16_t* white = nullptr;
    // When the colour space has no known end points there is nothing to compare with, and
    // fixGrayAxes keeps its value.
    const int n = ColorSpaceEndPoints(p->colorSpace, &white, nullptr);
    if (n == 0 || !white)
        return;
    // Lab white in the engine's encoding: L 100 at 0xFF00, a and b 0 at 0x8000. The remaining
    // inputs are zero.
    std::uint16_t in[16] = {0xFF00, 0x8000, 0x8000};
    // Evaluates the table with the switch set as asked and returns the Euclidean distance of its
    // output from the device white. It changes lut as it goes, and Update has to run before Eval16
    // for the new setting to count.
    auto distance = [&](bool fix) {
        lut.fixGrayAxes = fix ? 1 : 0;
        lut.Update();
        std::uint16_t out[16] = {};
        lut.Eval16(in, out);
        double d = 0;
        for (int k = 0; k < n; ++k) {
            const double diff = double(out[k]) - double(white[k]);
            d += diff * diff;
        }
        return std::sqrt(d);
    };
    const double off = distance(false);
    const double on = distance(true);
    // The trials leave the switch on, so the choice is stored and Update run once more. On a tie
    // it stays off.
    lut.fixGrayAxes = off > on ? 1 : 0;
    lut.Update();
}

// ---- lut8 ----------------------------------------------------------------------

// The header that lut8 and lut16 tags share: channel counts, grid points, a
// padding byte and the 3 x 3 matrix. False (stream marked) when the counts do
// not fit the profile or the grid has a single point.
bool ReadLutHeader(sTagIO& io, int& in, int& out, int& points, std::int32_t m[9])
{
    QDataStream& s = *io.stream;
    in = U8(s);
    out = U8(s);
    points = U8(s);
    // The padding byte has to be consumed, or the matrix would be read one byte early.
    U8(s);
    if (!Good(s) || !CheckChannels(s, io.profile, io.sig, in, out))
        return false;
    // A single point leaves no interval to interpolate over. 0 passes, as it stands for a table
    // without a grid.
    if (points == 1) {
        Corrupt(s, "Table grid with fewer than 2 points");
        return false;
    }
    // The nine elements are in the data for any number of inputs, so they are read even when
    // ApplyFirstMatrix will not use them.
    for (int i = 0; i < 9; ++i)
        m[i] = S32(s);
    return true;
}

// Input curves, grid and output curves follow one another in the data without offsets, so the
// reads below have to keep this order.
bool ReadLut8(sTagIO& io, std::uint64_t size, cLUT& lut)
{
    QDataStream& s = *io.stream;
    int in = 0, out = 0, points = 0;
    std::int32_t m[9];
    if (!ReadLutHeader(io, in, out, points, m))
        return false;
    const std::uint64_t gridValues = GridValues(points, in, out);
    // The 48 bytes are the 8-byte tag base, 4 bytes of counts and padding, and 36 of matrix. Three
    // inputs, three outputs and 33 points need 48 + 768 + 107811 + 768 = 109395 bytes.
    const std::uint64_t needed = 48 + 256 * std::uint64_t(in) + gridValues + 256 * std::uint64_t(out);
    if (needed > size) {
        Corrupt(s, "Table tag holds fewer bytes than its counts need");
        return false;
    }
    if (!SetGridChecked(s, lut, points, in, out))
        return false;
    if (!ReadCurveTables(s, lut, LutCurves_Input, in, 256, true))
        return false;
    if (gridValues && !Read8As16(s, gridValues, lut.grid.data())) {
        SetCorrupt(s);
        return false;
    }
    if (!ReadCurveTables(s, lut, LutCurves_Output, out, 256, true))
        return false;
    ApplyFirstMatrix(lut, m);

    // Tables in Lab-PCS profiles: 8-bit Lab has L 100 at 0xFF and a/b 0 at
    // 0x80, the engine's 16-bit Lab at 0xFF00 and 0x8000.
    const cProfile* p = io.profile;
    if (p && p->pcs == SigOf("Lab ")) {
        if (Lab8ScalesMatrix(p, io.sig)) {
            std::int32_t scaled[9];
            std::copy(lut.matrix, lut.matrix + 9, scaled);
            // ApplyFirstMatrix drops an identity matrix, so the scaling then starts from identity.
            // The table ends up with a matrix stage even if the file held a plain identity.
            if (!(lut.flags & LutFlag_Matrix))
                std::copy(Fixed16Identity, Fixed16Identity + 9, scaled);
            // The scale carries the engine's Lab to the widened 8-bit codes: 0xFF00 x 257/256 is
            // 0xFFFF and 0x8000 becomes 0x8080, which are 0xFF and 0x80 times 257.
            ScaleMatrix(scaled, kLab8Scale);
            lut.SetMatrix(LutFlag_Matrix, scaled, nullptr);
        }
        if (Lab8CutsGrid(p, io.sig)) {
            // Read8As16 left 0xFFFF and 0x8080 for L 100 and a/b 0; clearing the low byte gives
            // 0xFF00 and 0x8000.
            for (auto& v : lut.grid)
                v &= 0xFF00;
        }
        // Comes last because it evaluates the table, which by now has its curves, scaled matrix
        // and cut grid.
        if (lut.flags & LutFlag_Matrix)
            ChooseFixGrayAxes(p, lut);
    }
    return Good(s);
}

bool WriteLut8(sTagIO& io, const cLUT& lut)
{
    QDataStream& s = *io.stream;
    const cProfile* p = io.profile;
    // gridPoints counts only while the grid flag is set; 0 tells the reader that no grid follows.
    // WriteTableTag has already refused more than 255 points, so the byte below holds the count.
    const int points = (lut.flags & LutFlag_Grid) ? lut.gridParams.gridPoints : 0;
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint8(points) << quint8(0);

    // Undo the Lab adjustments of reading, so a table read and written again
    // keeps its bytes.
    std::int32_t m[9];
    std::copy(Fixed16Identity, Fixed16Identity + 9, m);
    if (lut.flags & LutFlag_Matrix)
        std::copy(lut.matrix, lut.matrix + 9, m);
    // A matrix that reading made from identity, 65792 on the diagonal, goes out as 65536 again.
    if (Lab8ScalesMatrix(p, io.sig))
        ScaleMatrix(m, 1.0 / kLab8Scale);
    for (const auto v : m)
        s << qint32(v);

    auto writeTables = [&](std::uint32_t flag, int channels, const sTableDomain& d, const sToneCurve* curves,
                           const char* message) {
        if (lut.flags & flag) {
            // lut8 has no field for the number of entries, so a present set must have exactly 256
            // per channel.
            if (d.entries != 256) {
                qCCritical(lcCMM(), "%s", message);
                return false;
            }
            // Adding 127 before dividing rounds to the nearest byte and undoes the factor 257
            // exactly: 0x8080 is 128 x 257 and gives 128.
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < 256; ++k)
                    s << quint8((std::uint32_t(curves[c].table[std::size_t(k)]) + 127) / 257);
        } else {
            // The form has no way to leave curves out, so a missing set is stored as the ramp 0 to
            // 255. Read8As16 widens it to k x 257, which IsIdentityTable recognises and drops.
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < 256; ++k)
                    s << quint8(k);
        }
        return true;
    };
    if (!writeTables(LutFlag_InputCurves, lut.inputs, lut.inputDomain, lut.inputCurves,
                     "LUT8 needs 256 entries on prelinearization\n"))
        return false;
    const bool cut = Lab8CutsGrid(p, io.sig);
    if (points) {
        QByteArray bytes(int(lut.grid.size()), Qt::Uninitialized);
        for (std::size_t i = 0; i < lut.grid.size(); ++i) {
            const std::uint32_t v = lut.grid[i];
            // A cut grid holds its byte in the high half, so it is rounded to that: 0x8000 gives
            // 0x80. Values from 0xFF80 up would round to 256 and are held at 255. Other grids undo
            // the factor 257.
            bytes[int(i)] = char(cut ? std::min<std::uint32_t>((v + 128) >> 8, 255) : (v + 127) / 257);
        }
        if (s.writeRawData(bytes.constData(), bytes.size()) != bytes.size())
            return false;
    }
    return writeTables(LutFlag_OutputCurves, lut.outputs, lut.outputDomain, lut.outputCurves,
                       "LUT8 needs 256 entries on postlinearization\n");
}

// ---- lut16 ---------------------------------------------------------------------

bool ReadLut16(sTagIO& io, std::uint64_t size, cLUT& lut)
{
    QDataStream& s = *io.stream;
    int in = 0, out = 0, points = 0;
    std::int32_t m[9];
    if (!ReadLutHeader(io, in, out, points, m))
        return false;
    // The entry counts stand between the matrix and the first curve table, so they are read only
    // after the shared header.
    const std::uint32_t nIn = U16(s);
    const std::uint32_t nOut = U16(s);
    if (!Good(s))
        return false;
    // One entry defines no curve. A count of 0 passes and means that this side has no curves, so
    // its read is skipped below.
    if (nIn == 1 || nOut == 1) {
        Corrupt(s, "Table curve with fewer than 2 entries");
        return false;
    }
    const std::uint64_t gridValues = GridValues(points, in, out);
    // The two entry counts add 4 bytes to the 48 of lut8, and each value takes 2. Three inputs,
    // three outputs, 256 entries per curve and 17 points need 52 + 2 x (768 + 14739 + 768) = 32602
    // bytes.
    const std::uint64_t needed =
        52 + 2 * (std::uint64_t(nIn) * std::uint64_t(in) + gridValues + std::uint64_t(nOut) * std::uint64_t(out));
    if (needed > size) {
        Corrupt(s, "Table tag holds fewer bytes than its counts need");
        return false;
    }
    if (!SetGridChecked(s, lut, points, in, out))
        return false;
    if (nIn && !ReadCurveTables(s, lut, LutCurves_Input, in, nIn, false))
        return false;
    if (gridValues && !Read16(s, gridValues, lut.grid.data())) {
        SetCorrupt(s);
        return false;
    }
    if (nOut && !ReadCurveTables(s, lut, LutCurves_Output, out, nOut, false))
        return false;
    // The matrix is kept as read here: the Lab scaling and the grid cut apply to lut8 only.
    ApplyFirstMatrix(lut, m);
    return Good(s);
}

bool WriteLut16(sTagIO& io, const cLUT& lut)
{
    QDataStream& s = *io.stream;
    const int points = (lut.flags & LutFlag_Grid) ? lut.gridParams.gridPoints : 0;
    const bool inCurves = lut.flags & LutFlag_InputCurves;
    const bool outCurves = lut.flags & LutFlag_OutputCurves;
    // A missing set is written as two entries per channel, 0 and 0xFFFF. That straight line is
    // identity, so reading drops it again.
    const int nIn = inCurves ? lut.inputDomain.entries : 2;
    const int nOut = outCurves ? lut.outputDomain.entries : 2;
    // The entry counts are stored in 16 bits, and ReadLut16 refuses a single entry. The test comes
    // before the first field is written.
    if (nIn < 2 || nIn > 0xFFFF || nOut < 2 || nOut > 0xFFFF) {
        qCCritical(lcCMM(), "LUT16 cannot hold curve tables of %d and %d entries\n", nIn, nOut);
        return false;
    }
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint8(points) << quint8(0);
    const std::int32_t* m = (lut.flags & LutFlag_Matrix) ? lut.matrix : Fixed16Identity;
    for (int i = 0; i < 9; ++i)
        s << qint32(m[i]);
    s << quint16(nIn) << quint16(nOut);
    // The count is stored once per side, so each curve's table must hold exactly that many
    // entries, or what follows would be read from the wrong place.
    auto writeTables = [&](bool present, int channels, const sToneCurve* curves) {
        for (int c = 0; c < channels; ++c) {
            if (present) {
                for (const auto v : curves[c].table)
                    s << quint16(v);
            } else {
                s << quint16(0) << quint16(0xFFFF);
            }
        }
    };
    writeTables(inCurves, lut.inputs, lut.inputCurves);
    if (points)
        for (const auto v : lut.grid)
            s << quint16(v);
    writeTables(outCurves, lut.outputs, lut.outputCurves);
    return true;
}

// ---- lutAtoB and lutBtoA -----------------------------------------------------------

// One curve per channel at tagStart + offset, each padded to 4 bytes.
bool ReadCurveSet(sTagIO& io, std::uint64_t size, std::uint32_t offset, int channels, cLUT& lut, int kind)
{
    QDataStream& s = *io.stream;
    if (!Seek(s, io.offset + offset))
        return false;
    std::unique_ptr<sToneCurve[]> curves(new sToneCurve[cLUT::MaxChannels]);
    const sTagTypeHandler& curveHandler = TagTypeHandlerOf(SigOf("rTRC"));
    for (int c = 0; c < channels; ++c) {
        // Bytes from the start of the tag to this curve; size - used is what is left for it and is
        // passed to the handler as its limit.
        const std::int64_t used = Pos(s) - io.offset;
        if (used < 0 || std::uint64_t(used) >= size) {
            Corrupt(s, "Table curve set runs past the tag");
            return false;
        }
        // Each curve gets its own copy of the context, so members the handler sets in it do not
        // carry over to the next curve.
        sTagIO curveIO = io;
        // The handler hands back an untyped pointer that the caller owns; the unique_ptr frees it
        // on every way out of the loop body.
        std::unique_ptr<sToneCurve> curve(static_cast<sToneCurve*>(curveHandler.Read(curveIO, size - used)));
        if (!curve) {
            SetCorrupt(s);
            return false;
        }
        if (curve->table.size() < 2) {
            Corrupt(s, "Table curve with fewer than 2 entries");
            return false;
        }
        curves[c] = std::move(*curve);
        const std::int64_t pos = Pos(s);
        // Rounds up to the next multiple of 4, where the next curve starts: 45 becomes 48, and 48
        // stays.
        if (!Seek(s, (pos + 3) & ~std::int64_t(3)))
            return false;
    }
    // SetCurves brings curves of different lengths to the longest.
    lut.SetCurves(kind, curves.get());
    return Good(s);
}

bool ReadMatrixElement(sTagIO& io, std::uint64_t size, std::uint32_t offset, cLUT& lut, std::uint32_t kind)
{
    QDataStream& s = *io.stream;
    // Nine matrix elements and three offsets of 4 bytes make 48. The sum is done in 64 bits, so an
    // offset near the 32-bit limit cannot wrap to a small value.
    if (std::uint64_t(offset) + 48 > size) {
        Corrupt(s, "Table matrix runs past the tag");
        return false;
    }
    if (!Seek(s, io.offset + offset))
        return false;
    std::int32_t m[9];
    std::int32_t off[3];
    for (auto& v : m)
        v = S32(s);
    for (auto& v : off)
        v = S32(s);
    // Installed only when all twelve values were read, so a short stream leaves no half-filled
    // matrix in the table.
    if (Good(s))
        lut.SetMatrix(kind, m, off);
    return Good(s);
}

bool ReadClutElement(sTagIO& io, std::uint64_t size, std::uint32_t offset, cLUT& lut)
{
    QDataStream& s = *io.stream;
    if (!Seek(s, io.offset + offset))
        return false;
    QByteArray head;
    // The element head is 20 bytes: a grid count for each of 16 possible inputs, the precision
    // byte at index 16 and three bytes of padding.
    if (std::uint64_t(offset) + 20 > size || !ReadBytes(s, 20, head)) {
        Corrupt(s, "Invalid CLUT structure");
        return false;
    }
    // ReadLutAB has set the channel counts by now, since the CLUT element does not store them.
    const int in = lut.inputs;
    const int out = lut.outputs;
    const int points = std::uint8_t(head[0]);
    // The engine's grid has one point count for all inputs, so 17, 17, 17 is accepted and 17, 17,
    // 9 is not. Counts past the last input are ignored.
    for (int k = 1; k < in; ++k) {
        if (std::uint8_t(head[k]) != points) {
            Corrupt(s, "CLUT grids with different point counts per input are not supported");
            return false;
        }
    }
    // 0 is refused here too: a table without a grid has offset 0 for this element and does not get
    // this far.
    if (points < 2) {
        Corrupt(s, "Table grid with fewer than 2 points");
        return false;
    }
    const int precision = std::uint8_t(head[16]);
    if (precision != 1 && precision != 2) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Unknow CLUT precission of %d\n", precision);
        return false;
    }
    const std::uint64_t gridValues = GridValues(points, in, out);
    if (std::uint64_t(offset) + 20 + gridValues * std::uint64_t(precision) > size) {
        Corrupt(s, "Table tag holds fewer bytes than its counts need");
        return false;
    }
    if (!SetGridChecked(s, lut, points, in, out))
        return false;
    // Kept so that WriteLutAB stores the grid in the same width; in memory the values are 16-bit
    // either way.
    lut.gridPrecision = std::uint32_t(precision);
    const bool ok = precision == 2 ? Read16(s, gridValues, lut.grid.data()) : Read8As16(s, gridValues, lut.grid.data());
    if (!ok) {
        SetCorrupt(s);
        return false;
    }
    return Good(s);
}

bool ReadLutAB(sTagIO& io, std::uint64_t size, cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    const int in = U8(s);
    const int out = U8(s);
    U16(s);
    std::uint32_t offsets[5]; // B curves, matrix, M curves, CLUT, A curves
    for (auto& o : offsets)
        o = U32(s);
    if (!Good(s) || !CheckChannels(s, io.profile, io.sig, in, out))
        return false;
    for (const auto o : offsets) {
        // 0 means that the element is absent. The 8-byte tag base, 4 bytes of counts and five
        // offsets fill 32 bytes, so a smaller offset would point back into the header.
        if (o != 0 && (o < 32 || o >= size)) {
            Corrupt(s, "Table element offset outside the tag");
            return false;
        }
    }
    // Channel counts without a grid; a CLUT element sets the grid.
    if (!SetGridChecked(s, lut, 0, in, out))
        return false;

    // The B and M curves sit on the output side of a lutAtoB table and on the input side of a
    // lutBtoA table, with the A curves at the other end. A lutAtoB table from 4 to 3 channels has
    // 3 B, 3 M and 4 A curves.
    const int bChannels = aToB ? out : in;
    const int mChannels = aToB ? out : in;
    const int aChannels = aToB ? in : out;
    // Each element is reached by its own seek, so the order of the elements in the data does not
    // matter.
    if (offsets[0] && !ReadCurveSet(io, size, offsets[0], bChannels, lut, aToB ? LutCurves_Output : LutCurves_Input))
        return false;
    if (offsets[1] && !ReadMatrixElement(io, size, offsets[1], lut, aToB ? LutFlag_Matrix4 : LutFlag_Matrix3))
        return false;
    if (offsets[2] && !ReadCurveSet(io, size, offsets[2], mChannels, lut, aToB ? LutCurves_4 : LutCurves_3))
        return false;
    if (offsets[3] && !ReadClutElement(io, size, offsets[3], lut))
        return false;
    if (offsets[4] && !ReadCurveSet(io, size, offsets[4], aChannels, lut, aToB ? LutCurves_Input : LutCurves_Output))
        return false;

    // Version 4 Lab-PCS tables carry PCS Lab in the version 4 encoding; the
    // engine works in the version 2 one. Only the ends that carry PCS values
    // change.
    const cProfile* p = io.profile;
    // Only flags are set; the grid and curve values stay as read, so writing needs no reverse
    // step.
    if (p && p->IsVersion4() && p->pcs == SigOf("Lab ")) {
        if (aToB && (IsA2B(io.sig) || IsPre(io.sig)))
            lut.flags |= LutFlag_OutputLabV2;
        if (!aToB && (IsB2A(io.sig) || IsGamut(io.sig) || IsPre(io.sig)))
            lut.flags |= LutFlag_InputLabV4;
        if (!aToB && IsPre(io.sig))
            lut.flags |= LutFlag_OutputLabV2;
    }
    return Good(s);
}

bool WriteCurveSet(sTagIO& io, const sToneCurve* curves, int channels)
{
    QDataStream& s = *io.stream;
    const sTagTypeHandler& curveHandler = TagTypeHandlerOf(SigOf("rTRC"));
    for (int c = 0; c < channels; ++c) {
        sTagIO curveIO = io;
        curveIO.value = &curves[c];
        if (!curveHandler.Write(curveIO, SigOf("rTRC")))
            return false;
        // Fills up to the next multiple of 4, which is where ReadCurveSet looks for the next
        // curve. Position 45 gets 3 zeros and position 48 none.
        if (!PutZeros(s, (4 - (Pos(s) & 3)) & 3))
            return false;
    }
    return true;
}

bool WriteLutAB(sTagIO& io, const cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    const bool grid = lut.flags & LutFlag_Grid;
    const int points = grid ? lut.gridParams.gridPoints : 0;
    // WriteTableTag makes this check only for lut8 and lut16, so these forms need their own: the
    // count is one byte per input.
    if (points > 255) {
        qCCritical(lcCMM(), "Table grid of %d points cannot be stored\n", points);
        return false;
    }
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint16(0);
    const std::int64_t offsetsPos = Pos(s);
    // Holds the place of the five offsets. They are known only once the elements are written, so
    // they are filled in at the end.
    if (!PutZeros(s, 20))
        return false;
    std::uint32_t offsets[5] = {};
    // Offsets count from the start of the tag, as ReadCurveSet and the other readers expect. An
    // element that is not written keeps offset 0, meaning absent.
    auto here = [&]() { return std::uint32_t(Pos(s) - io.offset); };

    const std::uint32_t bFlag = aToB ? LutFlag_OutputCurves : LutFlag_InputCurves;
    const std::uint32_t mtxFlag = aToB ? LutFlag_Matrix4 : LutFlag_Matrix3;
    const std::uint32_t mFlag = aToB ? LutFlag_Curves4 : LutFlag_Curves3;
    const std::uint32_t aFlag = aToB ? LutFlag_InputCurves : LutFlag_OutputCurves;

    if (lut.flags & bFlag) {
        offsets[0] = here();
        if (!WriteCurveSet(io, aToB ? lut.outputCurves : lut.inputCurves, aToB ? lut.outputs : lut.inputs))
            return false;
    }
    if (lut.flags & mtxFlag) {
        offsets[1] = here();
        const std::int32_t* m = aToB ? lut.matrix4 : lut.matrix3;
        const std::int32_t* off = aToB ? lut.offset4 : lut.offset3;
        for (int i = 0; i < 9; ++i)
            s << qint32(m[i]);
        for (int i = 0; i < 3; ++i)
            s << qint32(off[i]);
    }
    if (lut.flags & mFlag) {
        offsets[2] = here();
        if (!WriteCurveSet(io, aToB ? lut.curves4 : lut.curves3, aToB ? lut.outputs : lut.inputs))
            return false;
    }
    if (grid) {
        offsets[3] = here();
        const int precision = lut.gridPrecision == 1 ? 1 : 2;
        // All 16 count bytes are always stored, the ones past the last input as 0.
        for (int k = 0; k < 16; ++k)
            s << quint8(k < lut.inputs ? points : 0);
        s << quint8(precision) << quint8(0) << quint8(0) << quint8(0);
        if (precision == 2) {
            for (const auto v : lut.grid)
                s << quint16(v);
        } else {
            QByteArray bytes(int(lut.grid.size()), Qt::Uninitialized);
            for (std::size_t i = 0; i < lut.grid.size(); ++i)
                bytes[int(i)] = char((std::uint32_t(lut.grid[i]) + 127) / 257);
            if (s.writeRawData(bytes.constData(), bytes.size()) != bytes.size())
                return false;
        }
        // An 8-bit grid can end at any byte, and the A curves that may follow have to start on a
        // multiple of 4.
        if (!PutZeros(s, (4 - (Pos(s) & 3)) & 3))
            return false;
    }
    if (lut.flags & aFlag) {
        offsets[4] = here();
        if (!WriteCurveSet(io, aToB ? lut.inputCurves : lut.outputCurves, aToB ? lut.inputs : lut.outputs))
            return false;
    }
    const std::int64_t end = Pos(s);
    // Goes back to fill in the offsets, then returns to the end, so that whatever is written next
    // does not overwrite the table.
    if (!Seek(s, offsetsPos))
        return false;
    for (const auto o : offsets)
        s << quint32(o);
    return Seek(s, end);
}

// Stages each file form can store (the others would be lost silently).
bool StagesFit(const cLUT& lut, std::uint32_t type)
{
    std::uint32_t allowed = LutFlag_Grid;
    switch (type) {
    case kTypeLut8:
    case kTypeLut16:
        allowed |= LutFlag_Matrix | LutFlag_InputCurves | LutFlag_OutputCurves;
        break;
    case kTypeAToB:
        // The two Lab flags are allowed although WriteLutAB stores nothing for them: ReadLutAB
        // sets them again from the profile and the tag signature.
        allowed |= LutFlag_InputCurves | LutFlag_Curves4 | LutFlag_Matrix4 | LutFlag_OutputCurves
                   | LutFlag_OutputLabV2 | LutFlag_InputLabV4;
        break;
    case kTypeBToA:
        allowed |= LutFlag_InputCurves | LutFlag_Matrix3 | LutFlag_Curves3 | LutFlag_OutputCurves
                   | LutFlag_OutputLabV2 | LutFlag_InputLabV4;
        break;
    default:
        return false;
    }
    // A single stage outside the allowed set fails the table; a matrix3 stage, for instance, has
    // no place in a lutAtoB tag.
    return (lut.flags & ~allowed) == 0;
}

} // namespace

// The caller owns the returned cLUT, which comes back as an untyped pointer; failure gives null.
// Until the final release the unique_ptr frees a half-read table on each early return.
void* ReadTableTag(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    auto lut = std::make_unique<cLUT>();
    lut->tagType = type;
    bool ok = false;
    switch (type) {
    case kTypeLut8:
        ok = ReadLut8(io, size, *lut);
        break;
    case kTypeLut16:
        ok = ReadLut16(io, size, *lut);
        break;
    case kTypeAToB:
        ok = ReadLutAB(io, size, *lut, true);
        break;
    case kTypeBToA:
        ok = ReadLutAB(io, size, *lut, false);
        break;
    default:
        SetCorrupt(s);
        qCDebug(lcCMM(), "Bad tag signature %x found\n", unsigned(type));
        return nullptr;
    }
    if (!ok || !Good(s))
        return nullptr;
    // Runs after all stages are installed, because it checks and prepares the table as a whole. A
    // lut8 table may have been updated before, in ChooseFixGrayAxes.
    if (!lut->Update()) {
        Corrupt(s, "Table grid does not match its channel counts");
        return nullptr;
    }
    return lut.release();
}

// The signature argument is not used: the file form comes from the table's own tagType. The checks
// on type, stages and grid size come before WriteTagBase, so a table they refuse leaves nothing in
// the stream.
bool WriteTableTag(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    const auto& lut = *static_cast<const cLUT*>(io.value);
    const std::uint32_t type = lut.tagType;
    if (type != kTypeLut8 && type != kTypeLut16 && type != kTypeAToB && type != kTypeBToA) {
        qCCritical(lcCMM(), "Bad tag signature %x found\n", unsigned(type));
        return false;
    }
    if (!StagesFit(lut, type)) {
        qCCritical(lcCMM(), "Table stages (flags %x) cannot be stored as '%s'\n", unsigned(lut.flags),
                   SigText(type).constData());
        return false;
    }
    // Both forms store the grid count in one byte, and 256 would be written as 0, which reads as
    // no grid.
    if ((type == kTypeLut8 || type == kTypeLut16) && (lut.flags & LutFlag_Grid)
        && lut.gridParams.gridPoints > 255) {
        qCCritical(lcCMM(), "Table grid of %d points cannot be stored\n", lut.gridParams.gridPoints);
        return false;
    }
    if (!WriteTagBase(s, type))
        return false;
    switch (type) {
    case kTypeLut8:
        return WriteLut8(io, lut);
    case kTypeLut16:
        return WriteLut16(io, lut);
    case kTypeAToB:
        return WriteLutAB(io, lut, true);
    default:
        return WriteLutAB(io, lut, false);
    }
}

} // namespace Ilvex::CMM
