#include "document/fileformat/raw/RawProfiles.h"

#include <QByteArray>
#include <QResource>

// The library's resources are linked in only when something refers to
// them; Q_INIT_RESOURCE must be used outside any namespace.
static void InitRawProfileResources()
{
    Q_INIT_RESOURCE(raw_profiles);
}

namespace Ilvex::DataStorage {

namespace {

// The bytes of a compiled-in profile, made once and kept until exit. The
// resources are stored uncompressed, so the bytes normally stay where the
// linker put them.
struct ProfileBlock {
    explicit ProfileBlock(const char* path)
    {
        InitRawProfileResources();
        const QResource resource(QString::fromLatin1(path));
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), int(resource.size()));
        else
            bytes = resource.uncompressedData();
    }
    QByteArray bytes;
};

const ProfileBlock& SRGBBlock()
{
    static const ProfileBlock block(":/raw/sRGB.icc");
    return block;
}

const ProfileBlock& ProPhotoBlock()
{
    static const ProfileBlock block(":/raw/ProPhoto.icc");
    return block;
}

} // namespace

const std::uint8_t* SRGBProfileData() { return reinterpret_cast<const std::uint8_t*>(SRGBBlock().bytes.constData()); }
std::uint32_t SRGBProfileSize() { return std::uint32_t(SRGBBlock().bytes.size()); }

const std::uint8_t* ProPhotoProfileData()
{
    return reinterpret_cast<const std::uint8_t*>(ProPhotoBlock().bytes.constData());
}
std::uint32_t ProPhotoProfileSize() { return std::uint32_t(ProPhotoBlock().bytes.size()); }

} // namespace Ilvex::DataStorage
