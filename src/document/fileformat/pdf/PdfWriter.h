#pragma once

// The serializer of one PDF 1.7 document: header and catalog at once, then
// pages with their images, and at the end the information dictionary, the
// page tree, the cross-reference table and the trailer.
//
// Every byte goes out through a checked path: a refused or short write of
// the device, a failed deflate and an offset that would pass 32 bits throw
// FileFormatError "Write error!". Finish() completes the document and may
// throw; the destructor completes an unfinished one and swallows failures.
// Image rows are fetched and compressed one at a time.

#include "document/fileformat/pdf/PdfObjects.h"

#include "datastorage/base/Rect.h"
#include "document/layers/MetaData.h"

#include <QByteArray>

#include <map>
#include <memory>

class QIODevice;

namespace Ilvex::Document::FileFormat::PDF {

struct PageRecord {
    ISize size;
    int pageNumber = 0;
    int contentsNumber = 0;
    // Page units per pixel down the page (1 for square pixels).
    double yScale = 1.0;
};

class Writer {
public:
    // Offsets and lengths are 32-bit values: no byte goes out at or past
    // offsetLimit (a smaller limit serves tests).
    static constexpr quint64 kOffsetLimit = 0xFFFFFFFFull;
    explicit Writer(QIODevice* device, quint64 offsetLimit = kOffsetLimit);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // Title, Author, Creator and Keywords of "/STD" as text strings, and
    // CreationDate as a date string; nothing without metadata or "/STD".
    void SetInfo(const MetaData* metaData);
    void BeginPage(const ISize& size);
    // UserUnit 72 / resolution on the open page, for a resolution above 0.01.
    void SetUserUnit(double resolution);
    // The same from the across resolution; a different finite resolution
    // down (both above 0.01) stretches the page height, and the images
    // added after, by x / y, so that a pixel measures 1/x by 1/y inch.
    void SetResolution(double x, double y);
    // An image at a position in pixels from the page's top left corner.
    void AddImage(const DataStorage::PixelPlane& plane, const IPoint& position);
    void EndPage();
    // Ends an open page and writes the closing objects; once.
    void Finish();

    // Fixed notation with six significant digits, trailing zeros dropped,
    // independent of the locale ("0.24", "1").
    static QByteArray FormatReal(double value);
    // The bytes between the parentheses of a string: '(', ')' and '\' get a
    // backslash, carriage return and line feed are written as \r and \n.
    static QByteArray EscapeString(const QByteArray& bytes);

private:
    void Write(const QByteArray& bytes);
    void Write(const char* text) { Write(QByteArray(text)); }
    void WriteObject(int number, const Object& object);
    void WriteValue(const Object& object);
    void WriteDictionary(const ObjectMap& map, bool newlineFirst);
    void WriteStream(StreamData& stream);
    void WritePending();
    void WriteXref(const std::map<int, quint32>& offsets);
    void WriteXrefEntry(quint32 offset, int generation, char kind);
    void WriteImageRows(const DataStorage::PixelPlane& plane);
    void RecordOffset(int number);

    class CountingDevice;
    std::unique_ptr<CountingDevice> device_;
    Object catalog_;
    Object pages_;
    Object info_;
    std::map<int, Object> pending_;
    QByteArray indentation_;
    char lastMark_ = '\n';
    std::map<int, quint32> offsets_;
    int imageCount_ = 0;
    int lastNumber_ = 2;
    std::unique_ptr<PageRecord> page_;
    bool finished_ = false;
};

} // namespace Ilvex::Document::FileFormat::PDF
