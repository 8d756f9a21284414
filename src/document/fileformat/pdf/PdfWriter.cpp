/*
 * Turns objects into PDF bytes and records the offset of each one for the cross-reference table.
 * Numbers 1 and 2 are fixed for the catalog and the page tree; pages, contents, images and lengths
 * take the next ones and wait in pending_ until EndPage writes them in ascending order. The
 * expected calls are BeginPage, then SetResolution or SetUserUnit, then AddImage, then EndPage or
 * the next BeginPage, with Finish last. The page tree goes out near the end because each new page
 * adds to it. Output passes through one counting device, whose count serves for offsets and stream
 * lengths alike.
 */
#include "document/fileformat/pdf/PdfWriter.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/pdf/PdfFilters.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QDateTime>
#include <QIODevice>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat::PDF {

namespace {

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// The colour channels of a plane as the colour-space index of the writer.
int ColorIndex(const DataStorage::PixelPlane& plane)
{
    switch (plane.channelMask(0x1ffe)) {
    case 0x2:
        return 1;
    case 0x1c:
        return 2;
    case 0x1e0:
        return 3;
    case 0xe00:
        return 4;
    case 0x1000:
        return 5;
    default:
        return 0;
    }
}

// The reverse of ColorIndex: 0x1c gives index 2, and entry 2 is 0x1c. WriteImageRows depends on
// both lists keeping the same order.
constexpr std::uint32_t kIndexChannels[] = {0, 0x2, 0x1c, 0x1e0, 0xe00, 0x1000};

void RegisterPlaneType()
{
    static const int id = qRegisterMetaType<DataStorage::PixelPlane>("Ilvex::DataStorage::PixelPlane");
    (void)id;
}

} // namespace

// Counts what reaches the target and refuses what it does not take in full
// or what would put an offset past 32 bits.
class Writer::CountingDevice : public QIODevice {
public:
    CountingDevice(QIODevice* target, quint64 limit)
        : target_(target)
        , limit_(limit)
    {
        // Counting starts at zero here, so offsets are relative to the first byte the writer puts
        // out, wherever the target stood before.
        open(WriteOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }
    quint64 Count() const { return count_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The limit is tested before the target is touched, so a block that would pass it is
        // refused whole. With a limit of 100 and 90 bytes counted, 10 more pass and 11 fail.
        if (!target_ || count_ + quint64(size) > limit_)
            return -1;
        if (target_->write(data, size) != size)
            return -1;
        count_ += quint64(size);
        return size;
    }

private:
    QIODevice* target_;
    quint64 limit_;
    quint64 count_ = 0;
};

QByteArray Writer::FormatReal(double value)
{
    if (!std::isfinite(value))
        return "0";
    if (value == 0)
        return "0";
    // The power of ten of the leading digit decides how many decimals make six significant digits.
    // For 0.24 the magnitude is -1, so 6 decimals give "0.240000", cut to "0.24" below; for 1234.5
    // it is 3, so 2 decimals give "1234.50" and then "1234.5". From 1e6 up no decimals remain and
    // the integer part is written in full.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(5 - magnitude, 0, 20);
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Zeros are dropped only behind a decimal point; without this test 1200000 would shrink to 12.
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative value rounds away: -1e-30 gets 20 decimals, loses its zeros and its point,
    // and arrives here as "-0".
    if (text == "-0" || text.isEmpty())
        text = "0";
    return text;
}

QByteArray Writer::EscapeString(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        switch (c) {
        case '(':
        case ')':
        case '\\':
            out.append('\\').append(c);
            break;
        // PDF readers take a bare carriage return inside a string as a line feed, so the raw byte
        // would not survive. The UTF-16 bytes of text strings need this as well.
        case '\r':
            out.append("\\r");
            break;
        case '\n':
            out.append("\\n");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

Writer::Writer(QIODevice* device, quint64 offsetLimit)
    : device_(std::make_unique<CountingDevice>(device, offsetLimit))
{
    // Number 0 is no object but the head of the free list, which the cross-reference table has to
    // start with.
    offsets_[0] = 0;
    ObjectMap pages;
    pages["Type"] = Object::Name("Pages");
    pages["Count"] = Object(0);
    pages["Kids"] = Object(ObjectList{});
    pages_ = Object(std::move(pages));
    ObjectMap catalog;
    catalog["Type"] = Object::Name("Catalog");
    // Only the number 2 is written for this reference, so the catalog can go out before the page
    // tree has its pages.
    catalog["Pages"] = Object(2, &pages_);
    catalog_ = Object(std::move(catalog));
    info_ = Object::EmptyDictionary();
    Write("%PDF-1.7\n");
    // A comment line of bytes above 127 marks the file as binary for programs that would otherwise
    // treat it as text.
    Write(QByteArray("%\xC8\xEB\xE2\xE5\xEA\xF1\n"));
    RecordOffset(1);
    WriteObject(1, catalog_);
}

Writer::~Writer()
{
    // Finish sets finished_ before it writes anything, so a Finish that threw is not started a
    // second time here.
    if (finished_)
        return;
    try {
        Finish();
    } catch (...) {
        // The save already failed; what could be completed was.
    }
}

void Writer::Write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (device_->write(bytes) != bytes.size())
        ThrowWriteError();
}

void Writer::RecordOffset(int number)
{
    // Must run directly before the first byte of the object. With the default limit the count fits
    // in 32 bits, so the cast loses nothing.
    offsets_[number] = quint32(device_->Count());
}

void Writer::SetInfo(const MetaData* metaData)
{
    if (!metaData || !metaData->HasSection("/STD"))
        return;
    const MetaDataSection::ptr& section = metaData->GetSection("/STD");
    if (!section)
        return;
    // The values are only collected here and written by Finish. While the map stays empty, Finish
    // writes neither the object nor the trailer's Info entry.
    ObjectMap& info = info_.Map();
    for (const char* key : {"Title", "Author", "Creator", "Keywords"})
        if (section->HasValue(key))
            info[key] = Object(section->GetValue(key).toString());
    if (section->HasValue("CreationDate")) {
        const QDateTime date = section->GetValue("CreationDate").toDateTime();
        info["CreationDate"] =
            Object::String("D:" + date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1());
    }
}

void Writer::BeginPage(const ISize& size)
{
    if (page_)
        EndPage();
    // lastNumber_ starts at 2, behind the catalog and the page tree, so the first page is object 3
    // and its contents object 4.
    page_ = std::make_unique<PageRecord>(PageRecord{size, lastNumber_ + 1, lastNumber_ + 2});
    lastNumber_ += 2;
    ObjectMap contents;
    contents["Length"] = Object(0);
    // The contents entry has to exist before the page dictionary below takes its address. Entries
    // of a std::map do not move when others are added, so the address holds until WritePending
    // clears the map.
    pending_[page_->contentsNumber] = Object(std::move(contents), QByteArray());
    ObjectMap resources;
    resources["XObject"] = Object::EmptyDictionary();
    ObjectMap pageMap;
    pageMap["Type"] = Object::Name("Page");
    pageMap["Parent"] = Object(2, &pages_);
    pageMap["Contents"] = Object(page_->contentsNumber, &pending_.at(page_->contentsNumber));
    pageMap["Resources"] = Object(std::move(resources));
    pageMap["MediaBox"] = Object(ObjectList{Object(0), Object(0), Object(size.width), Object(size.height)});
    pending_[page_->pageNumber] = Object(std::move(pageMap));
    ObjectList& kids = pages_.Map().at("Kids").AsArray().value;
    // Kids outlives the pending objects. Once the page is written, only the number of this
    // reference may be used, which is all that WriteValue reads.
    kids.push_back(Object(page_->pageNumber, &pending_.at(page_->pageNumber)));
    pages_.Map()["Count"] = Object(int(kids.size()));
}

void Writer::SetUserUnit(double resolution)
{
    SetResolution(resolution, resolution);
}

void Writer::SetResolution(double x, double y)
{
    if (!page_)
        return;
    ObjectMap& page = pending_.at(page_->pageNumber).Map();
    if (x > 0.01 && std::isfinite(x))
        page["UserUnit"] = Object(72.0 / x);
    // Page units measure 1/x inch; a pixel is 1/y inch high.
    const bool stretched = x > 0.01 && y > 0.01 && std::isfinite(x) && std::isfinite(y) && x != y;
    // Example: 300 across and 150 down give a UserUnit of 0.24 and a scale of 2, so 100 pixel rows
    // become 200 units of 1/300 inch, the same as 100 rows of 1/150 inch. AddImage reads the scale
    // when it is called, so images already added keep the earlier one.
    page_->yScale = stretched ? x / y : 1.0;
    const Object height = stretched ? Object(double(page_->size.height) * page_->yScale) : Object(page_->size.height);
    page["MediaBox"] = Object(ObjectList{Object(0), Object(0), Object(page_->size.width), height});
}

void Writer::AddImage(const DataStorage::PixelPlane& plane, const IPoint& position)
{
    if (!page_)
        return;
    RegisterPlaneType();
    QByteArray colorSpace;
    switch (plane.channelMask(0x1ffe)) {
    case 0x2:
        colorSpace = "DeviceGray";
        break;
    case 0x1c:
        colorSpace = "DeviceRGB";
        break;
    case 0x1e0:
        colorSpace = "DeviceCMYK";
        break;
    default:
        break;
    }
    const int type = plane.channelType(ChannelId(0));
    const int bits = type == DataStorage::ChannelType_UInt8 ? 8 : type == DataStorage::ChannelType_UInt16 ? 16 : 0;
    ++imageCount_;
    const QByteArray resource = "Img" + QByteArray::number(imageCount_);
    // Heights in page units: the pixel rows times the page's vertical scale
    // (integers for square pixels).
    const double yScale = page_->yScale;
    auto down = [yScale](int rows) {
        return yScale == 1.0 ? QByteArray::number(rows) : FormatReal(double(rows) * yScale);
    };
    // PDF draws an image into a unit square with the origin at the bottom left, so cm scales it to
    // its size and the position is turned upside down. On a page 100 high, an image 20 high at y =
    // 10 gets 100 - 10 - 20 = 70. The q and Q pair keeps this matrix from acting on the next
    // image.
    const QByteArray operators = "q\n   " + QByteArray::number(plane.width()) + " 0 0 " + down(plane.height())
                                 + " " + QByteArray::number(position.x) + " "
                                 + down(page_->size.height - position.y - plane.height()) + " cm\n   /" + resource
                                 + " Do\nQ";
    StreamData& contents = pending_.at(page_->contentsNumber).AsStream();
    QByteArray text = contents.payload.toByteArray();
    if (!text.isEmpty())
        text.append('\n');
    text.append(operators);
    contents.payload = text;
    contents.dictionary["Length"] = Object(int(text.size()));

    // The image must have the lower number. Pending objects are written in ascending order, and
    // the compressed size is known only after the image stream is out, just in time for the length
    // object that follows it.
    const int imageNumber = lastNumber_ + 1;
    const int lengthNumber = lastNumber_ + 2;
    lastNumber_ += 2;
    pending_[lengthNumber] = Object(0);
    ObjectMap image;
    image["Length"] = Object(lengthNumber, &pending_.at(lengthNumber));
    image["Type"] = Object::Name("XObject");
    image["Subtype"] = Object::Name("Image");
    image["Width"] = Object(plane.width());
    image["Height"] = Object(plane.height());
    image["ColorSpace"] = Object::Name(colorSpace);
    image["BitsPerComponent"] = Object(bits);
    image["Filter"] = Object::Name("FlateDecode");
    pending_[imageNumber] = Object(std::move(image), plane);
    pending_.at(page_->pageNumber).Map().at("Resources").Map().at("XObject").Map()[resource] =
        Object(imageNumber, &pending_.at(imageNumber));
}

void Writer::EndPage()
{
    if (!page_)
        return;
    WritePending();
    page_.reset();
}

void Writer::WritePending()
{
    lastMark_ = '\n';
    // Writing an image stream assigns a new value to a later entry of this same map. That is an
    // assignment to an existing entry, so the iteration stays valid.
    for (auto& [number, object] : pending_) {
        RecordOffset(number);
        WriteObject(number, object);
    }
    pending_.clear();
}

void Writer::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    EndPage();
    ObjectMap trailer;
    if (!info_.Map().empty()) {
        const int number = ++lastNumber_;
        RecordOffset(number);
        WriteObject(number, info_);
        trailer["Info"] = Object(number, &info_);
    }
    // The number was reserved from the start, but Kids and Count are complete only now that the
    // last page has ended.
    RecordOffset(2);
    WriteObject(2, pages_);
    trailer["Root"] = Object(1, &catalog_);
    const quint64 xref = device_->Count();
    WriteXref(offsets_);
    // Size has to be the highest object number plus one. The numbers run without gaps from 0, so
    // the entry count is the same: one page with one image and no information uses 0 to 6 and
    // gives 7.
    trailer["Size"] = Object(int(offsets_.size()));
    Write("trailer");
    WriteDictionary(trailer, true);
    Write("\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

void Writer::WriteObject(int number, const Object& object)
{
    Write(QByteArray::number(number) + " 0 obj\n");
    WriteValue(object);
    Write("\nendobj\n");
    lastMark_ = '\n';
}

void Writer::WriteValue(const Object& object)
{
    switch (object.Type()) {
    case ObjectType_Null:
        break;
    case ObjectType_Bool:
        Write(object.Bool() ? "true" : "false");
        break;
    case ObjectType_Integer:
        Write(QByteArray::number(object.Integer()));
        break;
    case ObjectType_Real:
        Write(FormatReal(object.Real()));
        break;
    case ObjectType_String:
        Write("(" + EscapeString(object.AsString().value) + ")");
        lastMark_ = ')';
        break;
    case ObjectType_WString: {
        QByteArray bytes("\xFE\xFF");
        // High byte first behind the FE FF mark, so "A" becomes FE FF 00 41. Escaping has to
        // follow on the finished bytes, since half of a unit can look like a delimiter: U+0128
        // ends in 28, which is '('.
        for (const QChar unit : object.AsWString().value) {
            bytes.append(char(unit.unicode() >> 8));
            bytes.append(char(unit.unicode() & 0xFF));
        }
        Write("(" + EscapeString(bytes) + ")");
        lastMark_ = ')';
        break;
    }
    case ObjectType_Name:
        Write("/" + object.AsName().value);
        break;
    case ObjectType_Array:
        Write("[ ");
        for (const Object& element : object.AsArray().value) {
            WriteValue(element);
            Write(" ");
        }
        Write("]");
        lastMark_ = ']';
        break;
    case ObjectType_Dictionary:
        // lastMark_ is '\n' right after an object header, where the line is already fresh. Behind
        // a key it is '<' or the mark of an earlier value, and a line break goes out first.
        WriteDictionary(object.AsDictionary().value, lastMark_ != '\n');
        break;
    case ObjectType_Stream:
        WriteStream(object.AsStream());
        break;
    case ObjectType_Reference:
        Write(QByteArray::number(object.AsReference().number) + " 0 R");
        lastMark_ = 'R';
        break;
    default:
        break;
    }
}

void Writer::WriteDictionary(const ObjectMap& map, bool newlineFirst)
{
    if (newlineFirst)
        Write("\n");
    Write(indentation_ + "<<");
    // A dictionary value always starts on a line of its own.
    lastMark_ = '<';
    if (indentation_.size() < 30)
        indentation_.append("   ");
    for (const auto& [key, value] : map) {
        Write("\n" + indentation_ + "/" + key + " ");
        WriteValue(value);
    }
    indentation_.chop(3);
    Write("\n" + indentation_ + ">>");
    lastMark_ = '>';
}

void Writer::WriteImageRows(const DataStorage::PixelPlane& plane)
{
    const int index = ColorIndex(plane);
    const auto type = DataStorage::ChannelType(plane.channelType(ChannelId(0)));
    const DataStorage::PixelFormat layout(kIndexChannels[index], type);
    const int width = plane.width();
    // A negative width counts as 0 here, as the cast would turn it into a huge size. With 0 bytes
    // per row the loop is skipped and the encoder gets no input.
    const std::size_t rowBytes = std::size_t(layout.bytesPerPixel()) * std::size_t(std::max(width, 0));
    // The encoder writes into the counting device, so WriteStream measures the compressed size and
    // not the size of the rows.
    Filters::FlateEncode flate(device_.get());
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; y < plane.height() && rowBytes > 0; ++y) {
        DataStorage::tGetData(plane, IRect(0, y, width, y + 1), row.data(), 0, layout);
        // PDF wants 16-bit samples with the high byte first. On a little-endian host 0x1234 lies
        // in the row as 34 12 and is swapped to 12 34.
        if (type == DataStorage::ChannelType_UInt16)
            for (std::size_t k = 0; k + 1 < rowBytes; k += 2)
                std::swap(row[k], row[k + 1]);
        if (flate.write(reinterpret_cast<const char*>(row.data()), qint64(rowBytes)) != qint64(rowBytes))
            ThrowWriteError();
    }
    // The encoder has to be finished before WriteStream reads the count again, or the end of the
    // compressed data would be missing from the length.
    if (!flate.Finish())
        ThrowWriteError();
}

void Writer::WriteStream(StreamData& stream)
{
    WriteDictionary(stream.dictionary, false);
    Write("\nstream\n");
    // Taken behind the line break of the "stream" keyword, while the length is computed before the
    // one ahead of "endstream", so neither counts as data.
    const quint64 start = device_->Count();
    if (stream.payload.userType() == qMetaTypeId<DataStorage::PixelPlane>())
        WriteImageRows(stream.payload.value<DataStorage::PixelPlane>());
    else if (stream.payload.userType() == QMetaType::QByteArray)
        Write(stream.payload.toByteArray());
    const auto length = int(device_->Count() - start);
    const auto found = stream.dictionary.find("Length");
    // Only images have a reference here, and the assignment fills the pending length object. Page
    // contents carry a direct integer that AddImage has kept up to date.
    if (found != stream.dictionary.end() && found->second.Type() == ObjectType_Reference) {
        if (Object* target = found->second.AsReference().target)
            *target = Object(length);
    }
    Write("\nendstream");
    lastMark_ = 'm';
}

void Writer::WriteXref(const std::map<int, quint32>& offsets)
{
    Write("xref\n");
    auto it = offsets.begin();
    while (it != offsets.end()) {
        auto end = it;
        int expected = it->first;
        int count = 0;
        // Each run of consecutive numbers becomes a section with its first number and its count.
        // Numbers 0, 1, 2, 5 and 6 would give the headers "0 3" and "5 2".
        while (end != offsets.end() && end->first == expected) {
            ++end;
            ++expected;
            ++count;
        }
        Write(QByteArray::number(it->first) + " " + QByteArray::number(count) + "\n");
        for (; it != end; ++it) {
            if (it->first == 0)
                WriteXrefEntry(it->second, 65535, 'f');
            else
                WriteXrefEntry(it->second, 0, 'n');
        }
    }
}

void Writer::WriteXrefEntry(quint32 offset, int generation, char kind)
{
    // Readers find entries by position, so each must be exactly 20 bytes: 10 digits, a space, 5
    // digits, a space, the kind, and a space with the line feed. Offset 1234 gives "0000001234
    // 00000 n". The largest 32-bit offset just fills the 10 digits.
    QByteArray entry = QByteArray::number(offset).rightJustified(10, '0') + " "
                       + QByteArray::number(generation).rightJustified(5, '0') + " " + kind + " \n";
    Write(entry);
}

} // namespace Ilvex::Document::FileFormat::PDF
