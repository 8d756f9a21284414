#pragma once

// The interface of every file format. A format object tells who it is
// (extension, dialog filter, id), what it keeps (capabilities, largest side,
// the colour model, sample type and channels it writes), and does the work:
// recognising a file, loading the flattened image, the document, metadata,
// image facts, thumbnails and an extra mask, building save requests and
// writing. It keeps no state between calls but its error text: all file
// state lives in the byte streams its operations build on the stack.
//
// No exception leaves a format operation: each runs its body through
// Guarded(), which turns a FileFormatError into the error text, a failed
// allocation into "Not enough memory!" and any other exception into
// "Unknown exception".

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "document/layers/MetaData.h"

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;
class QImage;

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
class DataChannel;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {
struct DocumentList;
}

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsBase;

using ProfileRef = SharedPtr<CMM::cProfile>;
using SaveOptionsRef = SharedPtr<FileSaveOptionsBase>;

class FileFormatBase {
public:
    FileFormatBase();
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;
    virtual ~FileFormatBase();

    // Every format answers false; nothing calls it.
    virtual bool ReservedQuery() = 0;
    // The default extension without the dot ("png").
    virtual const char* GetExtension() = 0;
    // The file-dialog filter ("Portable Network Graphics (*.png)").
    virtual const char* GetFilter() = 0;
    // True when the device holds this format; leaves it at position 0. A
    // null device gives false; a closed one is opened for reading ("Can not
    // open file"); a pipe, a FIFO or a device gives "File is sequential!"
    // before anything is read (OpenForReading); a foreign file gives "Bad
    // File Format". Every load and query of a format starts with it.
    virtual bool CheckFile(QIODevice* device) = 0;
    virtual std::uint32_t GetCapabilities() = 0;
    // Compared unsigned; the default admits every size.
    virtual std::uint32_t GetMaxSize();
    virtual FormatId GetFormatId() = 0;
    virtual int GetSaveColorModel(int colorModel);
    virtual int GetSaveSampleType(int sampleType);
    virtual std::uint32_t GetSaveChannels(std::uint32_t channelMask);
    // The defaults of the loss checks, the one-layer LoadData and
    // ConvertForSave are in DefaultOperations.cpp.
    virtual void GetDocumentLosses(const DocumentList& documents, const DataStorage::PixelPlane& flattened,
                                   std::uint32_t& present, std::uint32_t& lost);
    virtual void GetPlaneLosses(const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                                const MetaData::ptr_t& metaData, std::uint32_t& present, std::uint32_t& lost);
    // Loads the whole document and appends it to the list.
    virtual bool LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress);
    // The flattened image with its profile and metadata (a null metadata
    // reference asks for none); fills the thumbnail too when one is given.
    virtual bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                           MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress) = 0;
    // The metadata without decoding pixels; false for a null reference.
    virtual bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfo& info);
    virtual std::vector<ISize> GetThumbnailSizes(QIODevice* device);
    virtual bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress);
    // Fills a mask channel the caller made with the image size, 8-bit.
    virtual bool LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask);
    // Answers false; nothing calls it.
    virtual bool ReservedQuery2();
    // A new save request of the format; the page-less one, and the one with
    // its options page. An empty group stands for "FileOptions".
    virtual SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                             std::uint32_t lost, const QString& group) = 0;
    virtual SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                                     std::uint32_t present, std::uint32_t lost,
                                                     const QString& group) = 0;
    virtual void AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                                const DataStorage::PixelPlane& flattened);
    virtual void AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane,
                             const ProfileRef& profile, const MetaData::ptr_t& metaData);
    // Converts the request's plane to what the format writes.
    virtual void ConvertForSave(SaveOptionsRef& options);
    // Writes the request's data to its output device, which the caller opened.
    virtual bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) = 0;

    // The message of the last failed operation; successes leave it alone.
    const QString& ErrorText() const { return errorText_; }
    void SetErrorText(const QString& text) { errorText_ = text; }
    // Set for all formats of a manager; bit 0x4 skips the layer-count check
    // of the loss checks.
    int OptionWord() const { return optionWord_; }
    void SetOptionWord(int word) { optionWord_ = word; }

protected:
    // How Guarded() reports a caught exception besides the error text.
    enum class Report { Quiet, Logged };

    // Runs body() and returns its result. A caught exception becomes the
    // error text (CaughtExceptionText: a FileFormatError its message, a
    // failed allocation "Not enough memory!", any other exception "Unknown
    // exception"); either way the result is fallback. With Report::Logged
    // the exception is also logged at debug level of "lib.ff" as "<where>()
    // : exception caught <message>" (where is "Class::Operation"): the
    // caller reports the error text, the log keeps where it came from.
    template <class Result, class Body>
    Result Guarded(const char* where, Report report, Result fallback, Body&& body) noexcept
    {
        try {
            return body();
        } catch (...) {
            Caught(where, report);
        }
        return fallback;
    }
    template <class Body>
    bool Guarded(const char* where, Report report, Body&& body) noexcept
    {
        return Guarded<bool>(where, report, false, static_cast<Body&&>(body));
    }

    // The start of every CheckFile: opens a closed device for reading (a
    // file through OpenInputFile, so that a FIFO without writer is refused
    // rather than waited for) and refuses, before anything is read from it,
    // a device that cannot be read ("Can not open file") or whose bytes
    // come once, in order ("File is sequential!", IsSequentialInput). A
    // device the caller opened for writing only is left as it is.
    bool OpenForReading(QIODevice* device);
    // The CheckFile convention: OpenForReading, then positions the device
    // at 0 and compares the signature; on a match positions it at 0 again.
    bool CheckSignature(QIODevice* device, const char* signature, int length);

private:
    // Inside the catch block: the error text from CaughtExceptionText().
    void Caught(const char* where, Report report) noexcept;

    int optionWord_ = 0;
    QString errorText_;
};

} // namespace Ilvex::Document::FileFormat
