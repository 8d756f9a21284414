/*
 * Turns the header and colour mode data at the front of a file into checked fields, and ties
 * progress reports to the stream position. ReadHeader runs first: it maps the mode and depth words
 * through the small tables here and throws when a table gives 0. ReadColorModeData then records
 * where the next section starts, which later readers seek to. WriteColorModeData depends on depth
 * being set beforehand. The stream owns its progress engine, while the engine keeps a plain
 * pointer back to the stream and to the caller's progress object, which must outlive it.
 */
#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/codecs/PsdCodecs.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/stream/BaseCodec.h"

#include <QIODevice>
#include <QMutexLocker>

namespace Ilvex::Document::FileFormat {

BaseProgressEngine::~BaseProgressEngine() = default;

void BaseProgressEngine::Update() {}

ProgressEngine::ProgressEngine(PsdFileStruct* stream, DataStorage::BaseProgressData* progress)
    : stream_(stream), progress_(progress)
{
    if (stream_ && stream_->Device())
        size_ = std::uint64_t(std::max<qint64>(0, stream_->Device()->size()));
    auto* staged = dynamic_cast<DataStorage::ProgressData*>(progress_);
    // The flag records that this engine pushed a stage, so the destructor pops no stage it did not
    // open; it also makes the static_cast there valid.
    if (staged && !staged->simple) {
        staged->pushStage();
        pushedStage_ = true;
    }
    QMutexLocker lock(&progress_->mutex);
    if (staged)
        staged->setTotal(100);
    else
        progress_->total = 100;
    progress_->done = 0;
}

ProgressEngine::~ProgressEngine()
{
    if (pushedStage_) {
        QMutexLocker lock(&progress_->mutex);
        static_cast<DataStorage::ProgressData*>(progress_)->popStage();
    }
}

void ProgressEngine::Update()
{
    // Cancelling is tested before the size, so it still works on a device that reports no size.
    if (DataStorage::isCancelled(progress_))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
    if (size_ == 0)
        return;
    const std::int64_t position = stream_->Pos();
    // A negative position would turn into a huge unsigned number below and report 100 percent.
    if (position <= 0)
        return;
    // The product is formed in 64 bits: position 500 of 2000 gives 25, and a last value of 10
    // makes the step 15.
    const std::uint32_t percent = std::uint32_t(std::min<std::uint64_t>(100, std::uint64_t(position) * 100 / size_));
    // Readers seek backwards too; a lower percentage is ignored, so progress never runs back.
    if (percent > lastPercent_) {
        progress_->step(int(percent - lastPercent_));
        lastPercent_ = percent;
    }
}

PsdFileStruct::PsdFileStruct(QIODevice* device, std::uint16_t version)
    : BaseReadWrite(device, BigEndian), version(version), metadata(MakeContainerNode()),
      progress_(std::make_unique<BaseProgressEngine>())
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create PsdFileStruct!"));
    Seek(0);
}

PsdFileStruct::~PsdFileStruct() = default;

int PsdColorSpaceOfMode(std::uint16_t mode)
{
    switch (mode) {
    case 0: // Bitmap
    case 1: // Grayscale
    case 8: // Duotone
        return 1;
    case 2: // Indexed
    case 3: // RGB
        return 2;
    case 4:
        return 3;
    case 9:
        return 4;
    default:
        return 0;
    }
}

std::uint32_t PsdChannelSetOfColorSpace(int colorSpace)
{
    // Every set shares bit 13 (0x2000), the alpha channel; the lower bits are the colour channels,
    // such as bits 2 to 4 for RGB.
    switch (colorSpace) {
    case 1:
        return 0x2002;
    case 2:
        return 0x201c;
    case 3:
        return 0x21e0;
    case 4:
        return 0x2e00;
    default:
        return 0;
    }
}

int PsdChannelTypeOfDepth(std::uint16_t depth)
{
    switch (depth) {
    case 1:
    case 8:
        return -1;
    case 16:
        return -2;
    case 32:
        return -3;
    default:
        return 0;
    }
}

int PsdModeOfChannels(std::uint32_t colorChannels)
{
    // The mask drops alpha before an exact match: 0x21e0 becomes 0x1e0 and gives 4, while a mixed
    // set such as 0x1e gives -1.
    switch (colorChannels & 0x1ffe) {
    case 0x2:
        return 1;
    case 0x1c:
        return 3;
    case 0x1e0:
        return 4;
    case 0xe00:
        return 9;
    default:
        return -1;
    }
}

void PsdFileStruct::ReadHeader()
{
    Seek(0);
    if (ReadDword() != PsdCode("8BPS"))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    version = ReadWord();
    // With these six bytes the fields add up to 26, where the colour mode data begins.
    if (!Skip(6))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    channelCount = ReadWord();
    height = ReadDword();
    width = ReadDword();
    depth = ReadWord();
    colorMode = ReadWord();
    // Nothing is built from a size the version does not allow.
    const std::uint32_t maxSide = version == VersionPsb ? 300000u : 30000u;
    // The fields are already stored when this test throws, so they may hold refused values
    // afterwards. A width of 40000 fails for PSD but passes the side limit for PSB.
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || channelCount < 1 ||
        channelCount > MaxChannels || !IsImageSizeAllowed(width, height))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    colorSpace = PsdColorSpaceOfMode(colorMode);
    if (colorSpace == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    channelType = PsdChannelTypeOfDepth(depth);
    if (channelType == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
}

void PsdFileStruct::ReadColorModeData(std::uint64_t start)
{
    if (!Seek(std::int64_t(start)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const std::uint32_t length = ReadDword();
    // Set before the early returns, so it holds for every length: start 26 and length 768 give
    // 798.
    imageResourcesStart = start + 4 + length;
    if (length == 0)
        return;
    // The length alone marks a palette: 256 reds, then 256 greens, then 256 blues, not interleaved
    // triples.
    if (length == 768) {
        paletteRed = ReadByteArray(256);
        paletteGreen = ReadByteArray(256);
        paletteBlue = ReadByteArray(256);
        return;
    }
    // Never more than the file holds; a length past its end keeps what is
    // there and the next section's read fails.
    colorModeData = ReadByteArray(length);
}

void PsdFileStruct::WriteColorModeData()
{
    if (depth != 32) {
        WriteDword(0);
        return;
    }
    // Counts the bytes after this word; any field added or removed below must change it, or the
    // next section is looked for in the wrong place.
    WriteDword(74);
    WriteDword(PsdCode("hdrt"));
    WriteDword(3);
    WriteFloat(0.5f);
    WriteDword(2);
    WriteDword(8);
    // Eight 16-bit characters, the closing zero included, matching the count written just before.
    for (const char c : {'D', 'e', 'f', 'a', 'u', 'l', 't', '\0'})
        WriteWord(std::uint16_t(c));
    WriteWord(2);
    WriteWord(2);
    WriteDword(0);
    WriteWord(255);
    WriteWord(255);
    WriteWord(257);
    WriteDword(0);
    WriteDword(0);
    WriteFloat(16.0f);
    WriteDword(1);
    WriteFloat(0.0f);
    WriteFloat(1.0f);
}

void PsdFileStruct::SetCompression(int code)
{
    switch (code) {
    case 1:
        SetCodec(std::make_shared<Codecs::PackBitsCodec>(this));
        break;
    case 2:
        SetCodec(std::make_shared<Codecs::ZipCodec>(this));
        break;
    case 3:
        SetCodec(std::make_shared<Codecs::ZipPredCodec>(this));
        break;
    default:
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        break;
    }
}

void PsdFileStruct::SetProgress(DataStorage::BaseProgressData* progress)
{
    // The old engine goes first, so a stage it pushed is popped before the
    // new one pushes its own.
    progress_.reset();
    // Progress() dereferences the engine without a test, so a null object still needs the
    // do-nothing one.
    if (progress)
        progress_ = std::make_unique<ProgressEngine>(this, progress);
    else
        progress_ = std::make_unique<BaseProgressEngine>();
}

} // namespace Ilvex::Document::FileFormat
