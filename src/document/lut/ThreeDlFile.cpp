// The ".3dl" format: an optional shaper line of four or more integers (the
// 1D stage) and one line of three integers per mesh node (the 3D grid, red
// slowest). The bit depth of each table is guessed from its largest value.

#include "document/lut/LutFileSupport.h"
#include "document/lut/LutFiles.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Ilvex::Document {

using namespace LutFileDetail;

namespace {

// Each limit lies well above the full scale of its depth (255, 1023, 4095), so a peak slightly
// past white keeps that depth: 1023 and 1100 both give 10. Callers divide by 2^bits − 1.
int bitsFor(std::int64_t largest)
{
    if (largest < 512)
        return 8;
    if (largest < 2048)
        return 10;
    if (largest < 8192)
        return 12;
    return 16;
}

// Mesh values beyond a cube of the largest node count are refused before
// they are stored.
constexpr std::int64_t kMaxMeshValues = std::int64_t(3) * kMaxGridNodes * kMaxGridNodes * kMaxGridNodes;

} // namespace

// Integers are gathered first and scaled only after the last line, because the divisor depends on
// each table's largest value. record.lut must point to a LUT. Failures tied to a line report its
// number, those about a whole table report 0, and by then the record may already have been
// changed.
LutReadResult Read3dlFile(QIODevice& file, Lut3DParams& record)
{
    LutReadResult result;
    result.attempted = true;
    cLUT_1D3_3D& lut = *record.lut;
    lut.fileKind = LutFileKind_3dl;
    // The value 1 marks the 1D stage and 2 the 3D stage; Write3dlFile skips a stage whose bit is
    // clear.
    lut.stageFlags = 3;

    bool leading = true;
    QString firstLineTitle;
    bool haveShaper = false;
    std::vector<std::int64_t> shaper;
    std::int64_t shaperLargest = std::numeric_limits<std::int64_t>::min();
    std::vector<std::int32_t> mesh;
    std::int64_t meshLargest = std::numeric_limits<std::int64_t>::min();
    EditorBlockReader editor;
    LineReader reader(file, 20480);
    QByteArray line;
    auto fail = [&](int at) {
        result.line = at;
        return result;
    };

    while (reader.next(line)) {
        const int number = reader.lineNumber();
        if (IsCommentLine(line)) {
            if (leading) {
                const QString text = CommentText(line);
                if (!text.isEmpty() && !RecognizeHeaderComment(text, record)) {
                    if (number == 1)
                        firstLineTitle = text;
                    else
                        record.comments.append(text);
                }
            } else {
                editor.feed(line, record.editorData);
            }
            continue;
        }
        if (record.title.isEmpty())
            record.title = firstLineTitle;
        leading = false;
        LutLineCursor cursor{line.constData(), line.constData() + line.size()};
        QByteArray token = NextLutToken(cursor);
        if (token.isEmpty())
            continue;
        const QByteArray upper = token.toUpper();
        if (upper == "3DMESH" || upper == "MESH" || upper == "GAMMA" || upper.startsWith("LUT"))
            continue;
        std::vector<std::int64_t> values;
        std::int64_t v = 0;
        // Parsing stops at the first token that is not an integer, so trailing text is ignored.
        // The count alone decides the kind of row: three make a mesh node, more a shaper, fewer an
        // error.
        while (!token.isEmpty() && ParseLutInteger(token, v)) {
            values.push_back(v);
            token = NextLutToken(cursor);
        }
        if (values.size() < 3)
            return fail(number);
        if (values.size() == 3) {
            if (std::int64_t(mesh.size()) + 3 > kMaxMeshValues)
                return fail(number);
            for (std::int64_t x : values) {
                // Mesh values stay within 32 bits; larger ones cannot be a
                // depth this format knows and would only overflow later.
                if (x > std::numeric_limits<std::int32_t>::max() || x < std::numeric_limits<std::int32_t>::min())
                    return fail(number);
                mesh.push_back(std::int32_t(x));
                meshLargest = std::max(meshLargest, x);
            }
            continue;
        }
        // Only one shaper row is accepted, though it may also come after mesh rows.
        if (haveShaper)
            return fail(number);
        haveShaper = true;
        shaper = std::move(values);
        for (std::int64_t x : shaper)
            shaperLargest = std::max(shaperLargest, x);
    }

    if (reader.lineNumber() == 0)
        return fail(0);
    if (haveShaper) {
        if (shaperLargest < 128)
            return fail(0);
        const double d = std::ldexp(1.0, bitsFor(shaperLargest)) - 1.0;
        const int count = int(shaper.size());
        lut.Reset1D(count);
        bool identity = true;
        for (int i = 0; i < count; ++i) {
            const float value = float(double(shaper[std::size_t(i)]) / d);
            for (auto& curve : lut.curves)
                curve[std::size_t(i)] = value;
            const double ramp = count > 1 ? double(i) / double(count - 1) : 0.0;
            // One code step of deviation is allowed, since integers cannot hold the ramp exactly.
            // In 0 256 512 768 1023 the second entry is 0.2502 against 0.25, within the permitted
            // 0.00098, so this row leaves apply1D off.
            if (std::fabs(double(value) - ramp) > 1.0 / d)
                identity = false;
        }
        lut.apply1D = !identity;
    }
    if (mesh.empty()) {
        if (!haveShaper)
            return fail(0);
        result.ok = true;
        return result;
    }
    if (meshLargest < 128)
        return fail(0);
    const double d = std::ldexp(1.0, bitsFor(meshLargest)) - 1.0;
    const std::int64_t nodes = std::int64_t(mesh.size()) / 3;
    // The mesh must be a full cube. The cube root is rounded and the integer product then decides:
    // 4913 nodes give 17 and pass, while 4900 also give 17 but fail, as 17³ is 4913.
    const int size = int(std::lround(std::cbrt(double(nodes))));
    if (std::int64_t(size) * size * size != nodes)
        return fail(0);
    lut.Reset3D(size);
    for (std::size_t i = 0; i < mesh.size(); ++i)
        lut.grid.data[i] = float(double(mesh[i]) / d);
    lut.apply3D = true;
    result.ok = true;
    return result;
}

namespace {

// round(clamp(v, 0, 1) × scale), halves rounded up.
long quantise(float v, double scale)
{
    const double c = v >= 0.0f ? std::min(double(v), 1.0) : 0.0; // NaN writes 0
    return long(std::floor(c * scale + 0.5));
}

// The red curve at x: position x × (size − 1), linear between neighbours,
// the last entry at or beyond the end.
float sampleCurve(const std::vector<float>& curve, int size, double x)
{
    // The smaller of the stated and stored lengths bounds the index, which keeps i + 1 inside the
    // vector. With three entries, x = 0.25 gives f = 0.5, halfway between the first two.
    const int last = std::min<int>(size, int(curve.size())) - 1;
    if (last <= 0)
        return curve.empty() ? float(x) : curve[0];
    const double f = std::max(0.0, x) * double(size - 1);
    if (f < double(last)) {
        const int i = int(f);
        return float(double(curve[std::size_t(i)]) +
                     (double(curve[std::size_t(i) + 1]) - double(curve[std::size_t(i)])) * (f - double(i)));
    }
    return curve[std::size_t(last)];
}

} // namespace

bool Write3dlFile(QIODevice& out, const Lut3DParams& record)
{
    if (!record.lut)
        return false;
    const cLUT_1D3_3D& lut = *record.lut;
    bool headerWritten = false;
    if (!WriteHeaderComments(out, record, true, false, headerWritten))
        return false;
    if (headerWritten && !WriteLutLine(out, QByteArray()))
        return false;

    const int size1 = lut.apply1D ? lut.size1D : 0;
    const int size3 = lut.apply3D ? lut.grid.size() : 0;
    // A stage must be applied, flagged, at least two entries wide and backed by enough data, so
    // the loops below can index without checks.
    const bool present1 = size1 >= 2 && (lut.stageFlags & 1) && lut.curves[0].size() >= std::size_t(size1);
    const bool present3 = size3 >= 2 && (lut.stageFlags & 2) &&
                          lut.grid.data.size() >= std::size_t(3) * std::size_t(size3) * size3 * size3;
    if (!present1 && !present3)
        return false;

    // A row of three would be read back as a mesh node, so short tables are written with five
    // entries. A mesh of size 2 without a 1D stage gets the ramp 0 256 512 767 1023.
    int count = present1 ? size1 : size3;
    if (count < 6)
        count = 5;
    // bitsFor maps each of these maxima back to the same divisor, so a curve that reaches 1.0 is
    // read at the scale it was written with.
    const double scale = count < 2048 ? 1023.0 : count < 8192 ? 4095.0 : 65535.0;
    QByteArray shaper;
    for (int i = 0; i < count; ++i) {
        float v;
        if (present1 && size1 == count) {
            v = lut.curves[0][std::size_t(i)];
        } else {
            const double x = double(i) / double(count - 1);
            v = present1 ? sampleCurve(lut.curves[0], size1, x) : float(x);
        }
        if (i)
            shaper += ' ';
        shaper += QByteArray::number(qlonglong(quantise(v, scale)));
    }
    if (!WriteLutLine(out, shaper) || !WriteLutLine(out, QByteArray()))
        return false;

    if (present3) {
        const std::size_t n = std::size_t(size3) * size3 * size3;
        const float* p = lut.grid.data.data();
        for (std::size_t k = 0; k < n; ++k, p += 3)
            if (!WriteLutLine(out, QByteArray::number(qlonglong(quantise(p[0], 4095.0))) + ' ' +
                                       QByteArray::number(qlonglong(quantise(p[1], 4095.0))) + ' ' +
                                       QByteArray::number(qlonglong(quantise(p[2], 4095.0)))))
                return false;
    } else {
        // The corners of a 2 × 2 × 2 identity cube, blue fastest, give a LUT with only a 1D stage
        // a complete mesh too.
        static const char* const identity[] = {"0 0 0",       "0 0 4095",       "0 4095 0",    "0 4095 4095",
                                               "4095 0 0",    "4095 0 4095",    "4095 4095 0", "4095 4095 4095"};
        for (const char* l : identity)
            if (!WriteLutLine(out, QByteArray(l)))
                return false;
    }
    return WriteEditorBlock(out, record.editorData);
}

} // namespace Ilvex::Document
