// The ".cube" format in its two flavours: the range flavour (sizes and input
// ranges per stage, a 1D shaper and a 3D cube together) and the domain
// flavour (a TITLE or DOMAIN_MIN/DOMAIN_MAX keyword, one table with a domain
// per channel). 3D rows run with red fastest, the transpose of the grid's
// own order.

#include "document/lut/LutFileSupport.h"
#include "document/lut/LutFiles.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

namespace Ilvex::Document {

using namespace LutFileDetail;

namespace {

// Lowest difference between a range's ends that still gives a usable scale.
constexpr double kMinRange = 1e-6;

// Stops at the first token that does not parse. Values before it are already overwritten, so
// callers use the array only on true.
bool readNumbers(LutLineCursor& cursor, double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!ParseLutNumber(NextLutToken(cursor), values[i]))
            return false;
    return true;
}

bool readSize(LutLineCursor& cursor, int limit, int& size)
{
    std::int64_t v = 0;
    // The range is checked on the 64-bit value, before the cast, so a huge number cannot wrap into
    // a valid int. 0 passes and later means that the table is absent; on failure size keeps its
    // old value.
    if (!ParseLutInteger(NextLutToken(cursor), v) || v < 0 || v > limit)
        return false;
    size = int(v);
    return true;
}

// scale = 1 / (max − min), offset = −min × scale for the three channels.
bool setDomain(float* scale, float* offset, const double* mins, const double* maxs)
{
    for (int c = 0; c < 3; ++c) {
        const double range = maxs[c] - mins[c];
        // Written as a negation so that a NaN range is refused along with reversed and nearly
        // empty ones.
        if (!(range > kMinRange))
            return false;
        // Maps min to 0 and max to 1: for the domain -1 to 3, s is 0.25 and the offset 0.25, so -1
        // gives 0 and 3 gives 1.
        const double s = 1.0 / range;
        scale[c] = float(s);
        offset[c] = float(-mins[c] * s);
    }
    return true;
}

// Tells whether a domain differs enough from 0 to 1 to need a rescaling; smaller differences leave
// the stage without one.
bool departs(double min, double max)
{
    return std::fabs(min) > 0.000001 || std::fabs(max - 1.0) > 0.000001;
}

} // namespace

// Fills record and the LUT it points to line by line, so record.lut must be set and nobody else
// may be reading it. A failed read keeps whatever was stored up to that line; result.line says
// where it stopped.
LutReadResult ReadCubeFile(QIODevice& file, Lut3DParams& record)
{
    LutReadResult result;
    result.attempted = true;
    cLUT_1D3_3D& lut = *record.lut;
    lut.fileKind = LutFileKind_CubeRange;
    lut.stageFlags = 0;

    // header lasts until the first data row. leading ends sooner, at the first line that is not a
    // comment, and only comments before that point are kept as record.comments.
    bool header = true, leading = true, domain = false;
    int s1 = 0, s3 = 0;
    std::int64_t c1 = 0, c3 = 0, rows3 = 0;
    // The red domain values share the 1D range and the green ones the 3D
    // range, so in a file mixing both kinds of keyword the later line wins.
    double min1 = 0, max1 = 1, min3 = 0, max3 = 1, minB = 0, maxB = 1;
    EditorBlockReader editor;
    LineReader reader(file, 2048);
    QByteArray line;
    auto fail = [&](int at) {
        result.line = at;
        return result;
    };

    while (reader.next(line)) {
        const int number = reader.lineNumber();
        if (IsCommentLine(line)) {
            if (header) {
                const QString text = CommentText(line);
                if (!text.isEmpty() && !RecognizeHeaderComment(text, record) && leading)
                    record.comments.append(text);
            } else {
                // Once the data has begun, comment lines can only belong to the LUT editor's
                // block.
                editor.feed(line, record.editorData);
            }
            continue;
        }
        leading = false;
        LutLineCursor cursor{line.constData(), line.constData() + line.size()};
        const QByteArray token = NextLutToken(cursor);
        if (token.isEmpty())
            continue;
        bool dataRow = !header;
        if (header) {
            // Keywords match in either case.
            const QByteArray upper = token.toUpper();
            if (upper.startsWith('L')) {
                if (upper == "LUT_1D_SIZE") {
                    if (!readSize(cursor, kMaxCurveEntries, s1))
                        return fail(number);
                } else if (upper == "LUT_3D_SIZE") {
                    if (!readSize(cursor, kMaxGridNodes, s3))
                        return fail(number);
                    // Widened before multiplying, so the product is formed in 64 bits; size 33
                    // gives 35937 rows.
                    rows3 = std::int64_t(s3) * s3 * s3;
                } else if (upper == "LUT_1D_INPUT_RANGE") {
                    double v[2];
                    if (!readNumbers(cursor, v, 2))
                        return fail(number);
                    min1 = v[0], max1 = v[1];
                } else if (upper == "LUT_3D_INPUT_RANGE") {
                    double v[2];
                    if (!readNumbers(cursor, v, 2))
                        return fail(number);
                    min3 = v[0], max3 = v[1];
                } else {
                    return fail(number); // the first data row, and not a number
                }
                continue;
            }
            if (upper == "TITLE") {
                QByteArray title = NextLutToken(cursor);
                // The closing quote is looked for only after the opening one is gone, so a token
                // of a single quote becomes an empty title.
                if (title.startsWith('"')) {
                    title.remove(0, 1);
                    if (title.endsWith('"'))
                        title.chop(1);
                }
                // Cuts the title at an embedded zero byte. An empty title leaves record.title
                // alone, yet the keyword still selects the domain flavour.
                const int len = int(::strnlen(title.constData(), std::size_t(title.size())));
                if (len > 0)
                    record.title = QString::fromUtf8(title.constData(), len);
                domain = true;
                continue;
            }
            if (upper == "DOMAIN_MIN" || upper == "DOMAIN_MAX") {
                double v[3];
                if (!readNumbers(cursor, v, 3))
                    return fail(number);
                if (upper == "DOMAIN_MIN")
                    min1 = v[0], min3 = v[1], minB = v[2];
                else
                    max1 = v[0], max3 = v[1], maxB = v[2];
                domain = true;
                continue;
            }
            // Any other token ends the header and starts the data.
            if (s1 == 0 && s3 == 0)
                return fail(number);
            // Both tables get their full size before any row is stored, which keeps the writes
            // below in range. A table of size 0 is not reset.
            if (s1 > 0)
                lut.Reset1D(s1);
            if (s3 > 0)
                lut.Reset3D(s3);
            header = false;
            // This line is itself the first row, so it goes on to the row code below.
            dataRow = true;
        } else if (token.startsWith('L') || token.startsWith('l')) {
            // Keywords are accepted only ahead of the data; a size arriving now would no longer
            // match the allocated tables.
            return fail(number);
        }
        if (!dataRow)
            continue;
        // A new cursor from the start of the line, because the first one has already consumed the
        // first number.
        LutLineCursor row{line.constData(), line.constData() + line.size()};
        double v[3];
        if (!readNumbers(row, v, 3))
            return fail(number);
        // Rows carry no mark of their table: the first s1 belong to the curves and the next rows3
        // to the cube. Further rows must still parse but are not stored.
        if (c1 < s1) {
            for (int c = 0; c < 3; ++c)
                lut.curves[c][std::size_t(c1)] = float(v[c]);
            ++c1;
        } else if (c3 < rows3) {
            const std::int64_t n = s3;
            // Splits the row number with red fastest, while the grid stores blue fastest. With n =
            // 3, row 5 is r = 2, g = 1, b = 0, which is node (2 * 3 + 1) * 3 + 0 = 21, starting at
            // float 63.
            const std::int64_t r = c3 % n, g = (c3 / n) % n, b = c3 / (n * n);
            float* node = lut.grid.data.data() + 3 * ((r * n + g) * n + b);
            for (int c = 0; c < 3; ++c)
                node[c] = float(v[c]);
            ++c3;
        }
    }

    // Not a single line was read, so there is no line to blame.
    if (reader.lineNumber() == 0)
        return fail(0);
    // Too few rows for the declared sizes, including a file that ends within its header.
    if (c1 != s1 || c3 != rows3)
        return fail(reader.lineNumber());

    // Reset1D and Reset3D left their stages off; they go on only now that the tables are complete.
    lut.apply1D = s1 > 0;
    lut.apply3D = s3 > 0;
    if (!domain) {
        lut.fileKind = LutFileKind_CubeRange;
        // Bit 0 stands for the curves and bit 1 for the cube, so a file with both gives 3.
        lut.stageFlags = (s1 > 0 ? 1 : 0) + (s3 > 0 ? 2 : 0);
        // This flavour has one range per stage, which is copied to all three channels.
        if (s1 > 0 && departs(min1, max1)) {
            const double mins[3] = {min1, min1, min1}, maxs[3] = {max1, max1, max1};
            if (!setDomain(lut.scale1D, lut.offset1D, mins, maxs))
                return fail(reader.lineNumber());
            lut.domain1D = true;
        }
        if (s3 > 0 && departs(min3, max3)) {
            const double mins[3] = {min3, min3, min3}, maxs[3] = {max3, max3, max3};
            if (!setDomain(lut.scale3D, lut.offset3D, mins, maxs))
                return fail(reader.lineNumber());
            lut.domain3D = true;
        }
    } else {
        lut.fileKind = LutFileKind_CubeDomain;
        lut.stageFlags = s1 > 0 ? 1 : 2;
        // Puts the per-channel domain back together from the shared variables: red from the 1D
        // pair, green from the 3D pair, blue from its own.
        const double mins[3] = {min1, min3, minB}, maxs[3] = {max1, max3, maxB};
        // One departing channel is enough, and then all three are rescaled.
        if (departs(mins[0], maxs[0]) || departs(mins[1], maxs[1]) || departs(mins[2], maxs[2])) {
            const bool oneD = s1 > 0;
            if (!setDomain(oneD ? lut.scale1D : lut.scale3D, oneD ? lut.offset1D : lut.offset3D, mins, maxs))
                return fail(reader.lineNumber());
            (oneD ? lut.domain1D : lut.domain3D) = true;
        }
    }
    result.ok = true;
    return result;
}

namespace {

// Six significant digits, for domain and range ends.
QByteArray general(double v)
{
    return QByteArray::number(v, 'g', 6);
}

// Fixed notation, so small values never turn into an exponent: 0.5 becomes 0.500000.
QByteArray row(const float* v)
{
    return QByteArray::number(double(v[0]), 'f', 6) + ' ' + QByteArray::number(double(v[1]), 'f', 6) + ' ' +
           QByteArray::number(double(v[2]), 'f', 6);
}

// The domain [min, max] that a stage's scale and offset stand for, with
// values within 0.00001 of 0 and 1 snapped to them.
void domainOf(float scale, float offset, double& min, double& max)
{
    const double s = scale, o = offset;
    // No domain can be recovered from a zero or non-finite scale, so the stage counts as not
    // rescaled.
    if (!(s != 0.0) || !std::isfinite(s) || !std::isfinite(o)) {
        min = 0.0, max = 1.0;
        return;
    }
    // Undoes setDomain: scale 0.25 and offset 0.25 give min = -1 and max = -1 + 4 = 3.
    min = -o / s;
    max = min + 1.0 / s;
    // Float rounding leaves small residues; snapping lets the writer compare with exactly 0 and 1.
    if (std::fabs(min) < 0.00001)
        min = 0.0;
    if (std::fabs(max - 1.0) < 0.00001)
        max = 1.0;
}

} // namespace

// Writes in the order ReadCubeFile expects: header comments, keywords, curve rows, cube rows,
// editor block. The LUT's fileKind picks the flavour. False may come after some lines have already
// gone to out.
bool WriteCubeFile(QIODevice& out, const Lut3DParams& record)
{
    if (!record.lut)
        return false;
    const cLUT_1D3_3D& lut = *record.lut;
    const bool domainFlavour = lut.fileKind == LutFileKind_CubeDomain;

    bool headerWritten = false;
    if (!WriteHeaderComments(out, record, !domainFlavour, true, headerWritten))
        return false;

    const int size1 = lut.apply1D ? lut.size1D : 0;
    const int size3 = lut.apply3D ? lut.grid.size() : 0;
    // A stage is written only if it is applied, selected in stageFlags and has at least two
    // entries per axis.
    bool write1 = size1 >= 2 && (lut.stageFlags & 1);
    bool write3 = size3 >= 2 && (lut.stageFlags & 2);
    // A table shorter than its declared size (built by hand) is not written.
    for (const auto& curve : lut.curves)
        if (write1 && curve.size() < std::size_t(size1))
            return false;
    // Computed in size_t; size 33 needs 107811 floats.
    if (write3 && lut.grid.data.size() < std::size_t(3) * std::size_t(size3) * size3 * size3)
        return false;
    if (!write1 && !write3)
        return false;
    // The domain keywords describe a single table, so this flavour cannot hold both stages.
    if (domainFlavour && write1 && write3)
        return false;

    if (domainFlavour) {
        const QString title = Simplified(record.title);
        if (!title.isEmpty()) {
            if (!WriteLutLine(out, QStringLiteral("TITLE \"%1\"").arg(title)) || !WriteLutLine(out, QByteArray()))
                return false;
        } else if (headerWritten && !WriteLutLine(out, QByteArray())) {
            return false;
        }
        if (!WriteLutLine(out, write1 ? "LUT_1D_SIZE " + QByteArray::number(size1)
                                      : "LUT_3D_SIZE " + QByteArray::number(size3)))
            return false;
        const float* scale = write1 ? lut.scale1D : lut.scale3D;
        const float* offset = write1 ? lut.offset1D : lut.offset3D;
        double mins[3], maxs[3];
        bool other = false;
        for (int c = 0; c < 3; ++c) {
            domainOf(scale[c], offset[c], mins[c], maxs[c]);
            // Exact comparison works because domainOf has snapped the near values.
            other = other || mins[c] != 0.0 || maxs[c] != 1.0;
        }
        // Both lines are written even if only one end of one channel differs.
        if (other &&
            (!WriteLutLine(out, "DOMAIN_MIN " + general(mins[0]) + ' ' + general(mins[1]) + ' ' + general(mins[2])) ||
             !WriteLutLine(out, "DOMAIN_MAX " + general(maxs[0]) + ' ' + general(maxs[1]) + ' ' + general(maxs[2]))))
            return false;
    } else {
        if (headerWritten && !WriteLutLine(out, QByteArray()))
            return false;
        // Writes one stage's size and, if it is not 0 to 1, its range. An absent stage returns
        // true so that the chain below moves on to the next. Only red's scale and offset are
        // passed, since the keyword holds one range for all channels.
        auto stage = [&](bool present, const char* sizeKey, int size, const char* rangeKey, float scale,
                         float offset) {
            if (!present)
                return true;
            if (!WriteLutLine(out, QByteArray(sizeKey) + QByteArray::number(size)))
                return false;
            double min, max;
            domainOf(scale, offset, min, max);
            if (min == 0.0 && max == 1.0)
                return true;
            return WriteLutLine(out, QByteArray(rangeKey) + general(min) + ' ' + general(max));
        };
        if (!stage(write1, "LUT_1D_SIZE ", size1, "LUT_1D_INPUT_RANGE ", lut.scale1D[0], lut.offset1D[0]) ||
            !stage(write3, "LUT_3D_SIZE ", size3, "LUT_3D_INPUT_RANGE ", lut.scale3D[0], lut.offset3D[0]))
            return false;
    }

    // The curves must come first, as the reader assigns rows to tables by their order alone.
    if (write1) {
        if (!WriteLutLine(out, QByteArray()) || !WriteLutLine(out, QByteArray("#1D data section")))
            return false;
        for (int i = 0; i < size1; ++i) {
            const float v[3] = {lut.curves[0][std::size_t(i)], lut.curves[1][std::size_t(i)],
                                lut.curves[2][std::size_t(i)]};
            if (!WriteLutLine(out, row(v)))
                return false;
        }
    }
    if (write3) {
        if (!WriteLutLine(out, QByteArray()) || !WriteLutLine(out, QByteArray("#3D data section")))
            return false;
        const std::int64_t n = size3;
        for (std::int64_t k = 0; k < n * n * n; ++k) {
            // Same split as in the reader: with n = 3, row 1 is r = 1, g = 0, b = 0 and comes from
            // node 9, float 27.
            const std::int64_t r = k % n, g = (k / n) % n, b = k / (n * n);
            if (!WriteLutLine(out, row(lut.grid.data.data() + 3 * ((r * n + g) * n + b))))
                return false;
        }
    }
    // Comes last because the reader passes comments to the editor block only after the data has
    // started.
    return WriteEditorBlock(out, record.editorData);
}

} // namespace Ilvex::Document
