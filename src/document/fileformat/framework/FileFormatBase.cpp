/*
 * Supplies the answers a format gets when it overrides nothing, and the helpers its operations
 * share for opening a device, checking a signature and reporting a caught exception.
 * CheckSignature goes through OpenForReading, and both leave their reason in errorText_, the one
 * piece of state that operations change. The save defaults work on a request: AttachDocument picks
 * the current document's profile and metadata and hands over to AttachPlane, which stores plane
 * and metadata for the later conversion and writing.
 */
#include "document/fileformat/framework/FileFormatBase.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentList.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QImage>

#include <cstring>

namespace Ilvex::Document::FileFormat {

FileFormatBase::FileFormatBase() = default;
FileFormatBase::~FileFormatBase() = default;

std::uint32_t FileFormatBase::GetMaxSize()
{
    return 0xFFFFFFFFu;
}

// Returning the argument means "written as it is": GetPlaneLosses compares the answer with what it
// asked and reports a loss only if they differ. The sample type below works the same way.
int FileFormatBase::GetSaveColorModel(int colorModel)
{
    return colorModel;
}

int FileFormatBase::GetSaveSampleType(int sampleType)
{
    return sampleType;
}

std::uint32_t FileFormatBase::GetSaveChannels(std::uint32_t channelMask)
{
    return channelMask;
}

// The loss checks, the one-layer loading and the save conversion are in
// DefaultOperations.cpp.

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfo&)
{
    return false;
}

std::vector<ISize> FileFormatBase::GetThumbnailSizes(QIODevice*)
{
    return {};
}

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage&, int, DataStorage::BaseProgressData*)
{
    errorText_ = QCoreApplication::translate("FileFormat", "Bad File Format");
    return false;
}

bool FileFormatBase::LoadMask(QIODevice*, SharedPtr<DataStorage::DataChannel>&)
{
    return false;
}

bool FileFormatBase::ReservedQuery2()
{
    return false;
}

// Goes through the virtual AttachPlane, so a format that overrides only that one is served for
// documents as well.
void FileFormatBase::AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                                    const DataStorage::PixelPlane& flattened)
{
    static const ProfileRef noProfile;
    static const MetaData::ptr_t noMetaData;
    const DocumentList::Item* item = documents.currentItem();
    const DocumentData* document = item ? item->document.get() : nullptr;
    AttachPlane(options, flattened, document ? document->profile : noProfile,
                document ? document->metadata : noMetaData);
}

void FileFormatBase::AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane, const ProfileRef&,
                                 const MetaData::ptr_t& metaData)
{
    // The plane carries its own profile; the copy shares its channels.
    if (!options)
        return;
    options->plane = plane;
    options->metaData = metaData;
}

bool FileFormatBase::OpenForReading(QIODevice* device)
{
    if (!device)
        return false;
    if (!device->isOpen()) {
        // Only a QFile can take the OpenInputFile route; any other device gets a plain open and
        // meets the sequential check further down.
        auto* file = qobject_cast<QFile*>(device);
        const InputOpen opened = file ? OpenInputFile(*file)
                                      : device->open(QIODevice::ReadOnly) ? InputOpen::Opened : InputOpen::Failed;
        if (opened == InputOpen::Sequential) {
            errorText_ = SequentialInputText();
            return false;
        }
        if (opened == InputOpen::Failed) {
            errorText_ = QCoreApplication::translate("FileFormat", "Can not open file");
            return false;
        }
    }
    if (!device->isReadable()) {
        errorText_ = QCoreApplication::translate("FileFormat", "Can not open file");
        return false;
    }
    // Repeated for devices that were already open or are not files, which OpenInputFile has not
    // seen.
    if (IsSequentialInput(device)) {
        errorText_ = SequentialInputText();
        return false;
    }
    return true;
}

bool FileFormatBase::CheckSignature(QIODevice* device, const char* signature, int length)
{
    if (!OpenForReading(device))
        return false;
    QByteArray head;
    if (device->seek(0) && length >= 0) {
        head.resize(length);
        const qint64 got = device->read(head.data(), length);
        head.resize(got < 0 ? 0 : int(got));
    }
    // The sizes are compared before the bytes, so memcmp never reads past a short head: 3 bytes
    // read for a signature of 8 fail at once. A failed seek or a negative length leaves the head
    // empty and ends the same way. The rewind is part of the test, since a match promises position
    // 0.
    if (head.size() == length && std::memcmp(head.constData(), signature, size_t(length)) == 0 && device->seek(0))
        return true;
    errorText_ = QCoreApplication::translate("FileFormat", "Bad File Format");
    return false;
}

void FileFormatBase::Caught(const char* where, Report report) noexcept
{
    try {
        errorText_ = CaughtExceptionText();
        if (report == Report::Logged)
            qCDebug(FileFormatLog(), "%s() : exception caught %s", where, errorText_.toUtf8().constData());
    } catch (...) {
        // Out of memory while reporting: the operation still fails quietly.
    }
}

} // namespace Ilvex::Document::FileFormat
