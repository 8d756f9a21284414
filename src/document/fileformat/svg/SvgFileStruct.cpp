/*
 * Hands out the bytes of an SVG file from a block buffer, collects what a load leaves out, and
 * reads and applies viewBox and preserveAspectRatio values. While a block is held, the device
 * stands ahead of the stream, and the true position is the block's file offset plus the index of
 * the next byte. Code that goes to the device directly must therefore have the block dropped
 * first, as Seek and ReadBytes do. The two parsers return plain values, and FitAspectRatio turns
 * an aspect ratio and two sizes into a scale and an offset.
 */
#include "document/fileformat/svg/SvgFileStruct.h"

#include "document/fileformat/svg/SvgLength.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/svg/SvgLayerStruct.h"


#include <QIODevice>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex::Document::FileFormat {

SvgFileStruct::SvgFileStruct(QIODevice* device)
    : BaseReadWrite(device, BigEndian), root(std::make_shared<SVGLayerStruct>())
{
    Seek(0);
}

// The maps hold incomplete types in the header.
SvgFileStruct::~SvgFileStruct() = default;

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

std::uint8_t SvgFileStruct::ReadByte()
{
    // A new block starts where the old one ended, or at the device's own position when no block is
    // held.
    if (!buffered_ || next_ == end_) {
        if (!device_)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const std::int64_t start = buffered_ ? blockStart_ + std::int64_t(end_) : device_->pos();
        block_.resize(kBlockBytes);
        const qint64 got = device_->read(block_.data(), qint64(kBlockBytes));
        // The state is set before the throw: an empty block at the end of the file, so that Pos
        // still answers and a byte can still be put back.
        if (got <= 0) {
            buffered_ = true;
            blockStart_ = start;
            next_ = end_ = 0;
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
        buffered_ = true;
        blockStart_ = start;
        next_ = 0;
        end_ = std::size_t(got);
    }
    return std::uint8_t(block_[next_++]);
}

// The byte goes into the block only, not the file, and is lost once the block is dropped.
void SvgFileStruct::UngetByte(std::uint8_t byte)
{
    if (!device_)
        return;
    // With no block held, an empty one is opened at the device's position, so the byte can go in
    // front of it.
    if (!buffered_) {
        buffered_ = true;
        blockStart_ = device_->pos();
        next_ = end_ = 0;
    }
    if (next_ > 0) {
        block_[--next_] = char(byte);
        return;
    }
    // Before the block's first byte: the block grows at its front.
    block_.insert(block_.begin(), char(byte));
    // next_ stays 0 and now points at the new byte. A block that began at 65536 begins at 65535,
    // which is also what Pos returns.
    ++end_;
    --blockStart_;
}

std::int64_t SvgFileStruct::Pos()
{
    if (buffered_)
        return blockStart_ + std::int64_t(next_);
    return device_ ? device_->pos() : 0;
}

void SvgFileStruct::Sync()
{
    if (!buffered_)
        return;
    // After one byte of a large file the device stands at 65536 but the stream at 1, so the
    // position is worked out before the indices are cleared.
    const std::int64_t position = blockStart_ + std::int64_t(next_);
    buffered_ = false;
    next_ = end_ = 0;
    if (device_)
        device_->seek(position);
}

bool SvgFileStruct::Seek(std::int64_t position)
{
    // The block is dropped without Sync, since the new position is absolute and the old one no
    // longer matters.
    buffered_ = false;
    next_ = end_ = 0;
    return BaseReadWrite::Seek(position);
}

std::int64_t SvgFileStruct::ReadBytes(void* buffer, std::int64_t count)
{
    // Without this the base class would read from behind the block and skip the bytes not yet
    // handed out.
    Sync();
    return BaseReadWrite::ReadBytes(buffer, count);
}

void SvgFileStruct::CountNodeRecords(std::uint64_t count)
{
    // The total is raised before it is tested, so reaching the budget exactly passes and one
    // record more throws. A budget of 0 sets no limit.
    nodeRecords += count;
    if (nodeRecordBudget != 0 && nodeRecords > nodeRecordBudget)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The drawing repeats its references too often!"));
}

void SvgFileStruct::NotDrawn(const QString& kind)
{
    if (std::find(notDrawn_.begin(), notDrawn_.end(), kind) == notDrawn_.end())
        notDrawn_.push_back(kind);
}

void SvgFileStruct::LeftOut(const QString& cause)
{
    if (std::find(leftOut_.begin(), leftOut_.end(), cause) == leftOut_.end())
        leftOut_.push_back(cause);
}

void SvgFileStruct::ReportLeftOut()
{
    // Causes come first, then the kinds as one entry: "SVG linked image a.png not read; not drawn:
    // clip paths".
    QStringList causes;
    for (const QString& cause : leftOut_)
        causes.append(cause);
    if (!notDrawn_.empty()) {
        QStringList kinds;
        for (const QString& kind : notDrawn_)
            kinds.append(kind);
        causes.append(QStringLiteral("not drawn: ") + kinds.join(QStringLiteral(", ")));
    }
    if (!causes.isEmpty())
        ReportPartialLoad(Device(), QStringLiteral("SVG ") + causes.join(QStringLiteral("; ")));
}

std::optional<SvgViewBox> ParseViewBox(const QByteArray& text)
{
    const QByteArray cut(text.constData(), int(qstrnlen(text.constData(), uint(text.size()))));
    const QList<QByteArray> pieces = SplitNumberList(cut);
    double values[4];
    int count = 0;
    for (const QByteArray& piece : pieces) {
        if (piece.isEmpty())
            continue;
        bool ok = false;
        const double value = piece.toDouble(&ok);
        // A number that does not stay finite counts as not read.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values[count++] = value;
        // Stops before a fifth number could be written past the array.
        if (count == 4)
            break;
    }
    if (count < 4)
        return std::nullopt;
    // Turns sizes into far corners: "10 20 100 50" gives (10, 20, 110, 70).
    const SvgViewBox box{values[0], values[1], values[0] + values[2], values[1] + values[3]};
    // Two finite numbers can still add up to infinity, as 1e308 and 1e308 do.
    if (!std::isfinite(box.x1) || !std::isfinite(box.y1))
        return std::nullopt;
    return box;
}

SvgAspectRatio ParseAspectRatio(const QByteArray& text)
{
    QList<QByteArray> words = text.simplified().split(' ');
    if (!words.isEmpty() && words.front() == "defer")
        words.pop_front();
    // Empty text does not stop here, since split gives one empty word; that word fails as an
    // alignment below and gives the same default.
    if (words.isEmpty() || words.size() > 2)
        return {};
    SvgAspectRatio aspect;
    if (words.size() == 2) {
        if (words[1] == "slice")
            aspect.slice = true;
        else if (words[1] != "meet")
            return {};
    }
    const QByteArray& align = words[0];
    if (align == "none") {
        aspect.none = true;
        return aspect;
    }
    // xMinYMin .. xMaxYMax: the x and y parts of four bytes each.
    const auto share = [](const QByteArray& part, char axis, double& to) {
        if (part.size() != 4 || part[0] != axis)
            return false;
        const QByteArray name = part.mid(1);
        if (name == "Min")
            to = 0.0;
        else if (name == "Mid")
            to = 0.5;
        else if (name == "Max")
            to = 1.0;
        else
            return false;
        return true;
    };
    // "xMinYMax" splits into "xMin" and "YMax", with a small x and a capital Y. The x share may
    // already be stored when the y part fails, so a fresh default is returned and not the
    // half-filled value.
    if (align.size() != 8 || !share(align.left(4), 'x', aspect.alignX) || !share(align.mid(4), 'Y', aspect.alignY))
        return {};
    return aspect;
}

// Both box sizes must be other than 0, as they are divisors. A 100 x 50 box in a 200 x 200
// viewport has the scales 2 and 4. Centred "meet" takes 2 and leaves 100 of height, so ty is 50;
// "slice" takes 4 and overhangs by 200 in width, so tx is -100.
SvgFit FitAspectRatio(const SvgAspectRatio& aspect, double boxWidth, double boxHeight, double viewWidth,
                      double viewHeight)
{
    SvgFit fit;
    fit.sx = viewWidth / boxWidth;
    fit.sy = viewHeight / boxHeight;
    if (aspect.none)
        return fit;
    const double s = aspect.slice ? std::max(fit.sx, fit.sy) : std::min(fit.sx, fit.sy);
    fit.sx = fit.sy = s;
    fit.tx = (viewWidth - boxWidth * s) * aspect.alignX;
    fit.ty = (viewHeight - boxHeight * s) * aspect.alignY;
    return fit;
}

} // namespace Ilvex::Document::FileFormat
