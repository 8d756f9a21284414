/*
 * Reads an SVG stream into a layered document and writes a layer tree back out as SVG. LoadData
 * passes the stream through CheckFile and then ReadSvgDocument, which fills an SvgFileStruct with
 * sizes and layer structures; the document is built from that context. Saving runs over three
 * calls that share one FileSaveOptionsSVG: AttachDocument collects the layers, ConvertForSave
 * exchanges image pixels where needed, and Save writes the tree. They must come in that order,
 * since the later two work on the root that the first one stores.
 */
#include "document/fileformat/svg/FileFormatSVG.h"

#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/svg/SvgLayerCollect.h"
#include "document/fileformat/svg/SvgWriter.h"
#include "cmm/transform/Processing.h"
#include "document/layers/LayerGroup.h"
#include "document/fileformat/svg/SvgBounds.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLayerBuild.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "cmm/profile/Profile.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

// Load, save, transparency and layers.
constexpr std::uint32_t kCapabilities = 0x1 | 0x2 | 0x4 | 0x40;

// Larger sizes are refused before they are stored; the final size is held
// to the shared image limit.
constexpr double kMaxSide = double(kMaxImageSide);

// Halves away from zero, to a signed 32-bit value (saturating; NaN 0).
double RoundAway(double v)
{
    // NaN has to go first: std::clamp would hand it back unchanged, because comparisons with NaN
    // are false, and converting it to an integer further on is undefined.
    if (std::isnan(v))
        return 0.0;
    // 2.4 becomes trunc(2.9) = 2, 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
    return std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
}

// A document side from a double: finite, positive and within the shared
// image limit, else "Read error!".
std::uint32_t Side(double v)
{
    // Truncation comes before the range test, so 0.9 counts as 0 and is refused, while 199.9 is
    // accepted as 199. Infinity stays infinite under trunc and fails the finite test.
    const double t = std::trunc(v);
    if (!std::isfinite(t) || t < 1 || t > kMaxSide)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return std::uint32_t(t);
}

// Channel masks indexed by colour model. The clamp to 0..5 in LoadData matches these six entries,
// so the two must change together.
const std::uint32_t kChannelsWithAlpha[] = {0, 0x2002, 0x201c, 0x21e0, 0x2e00, 0x1000};

} // namespace

// The document size in the context has two meanings here. While the layers are built it holds the
// size that percentages in the content refer to; the real pixel size replaces it at the very end.
void ReadSvgDocument(SvgFileStruct& context)
{
    // What is not well-formed XML is refused before the tree is built, with
    // its place.
    CheckXmlDocument(context);
    const std::shared_ptr<XmlData> tree = ParseXmlDocument(context);
    if (!tree->HasChild("svg"))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'svg' section!"));
    // A linked stylesheet is never fetched: what it would style is drawn
    // without it, and the load says so (a link without a name links
    // nothing).
    if (const std::shared_ptr<XmlData> sheet = tree->GetChild("?xml-stylesheet")) {
        QByteArray name = sheet->HasAttribute("href") ? ReadValueBytes(context, sheet->GetAttribute("href"))
                                                      : QByteArray();
        // Text from the first zero byte on is dropped, so a value that begins with a zero byte
        // counts as no name and gives no message.
        const int zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);
        if (!name.isEmpty())
            context.LeftOut(QStringLiteral("linked stylesheet %1 not read").arg(QString::fromUtf8(name)));
    }
    // A null root is allowed for from here on: has() then answers false, the font size falls back
    // to the default, and no layers are built.
    const std::shared_ptr<SvgNodeData> root = ParseElement(context, tree->GetChild("svg"), nullptr);

    DRect bounds;
    // Measured before the root receives the document transform below, so the result is still in
    // user units. Only the branch without a view box uses these bounds.
    ComputeDrawingBounds(context, root, bounds);

    auto has = [&](const char* name) { return root && root->attributes.count(QByteArray(name)) != 0; };
    // A percentage of the root's size is of a viewport that a file on its
    // own does not have: the side counts as not given, as in rsvg.
    auto size = [&](const char* name) {
        // width="50%" therefore answers false, just like a missing width, and the side is worked
        // out from the view box or the drawing.
        return has(name) &&
               LengthFromVariant(GetAttribute(*root, QByteArray(name))).unit != SVG::Length::Percent;
    };
    // This helper and attribute() below dereference root without a test. Call them only after
    // has() or size() has answered true for the same name.
    auto text = [&](const char* name) {
        QByteArray bytes = ReadValueBytes(context, GetAttribute(*root, QByteArray(name)));
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        return bytes;
    };
    std::optional<SvgViewBox> box;
    if (has("viewBox"))
        box = ParseViewBox(text("viewBox"));
    // A size attribute in pixels, its percentages of base, its em and ex of
    // the root's font size, halves rounded away from zero.
    const double medium = LengthToUser(context, DefaultProperty(QByteArrayLiteral("font-size")), 0.0, 0.0);
    const double em = root ? LengthToUser(context, GetFontSizeOrDefault(root), medium, medium) : medium;
    auto attribute = [&](const char* name, double base) {
        return RoundAway(LengthToUser(context, GetAttribute(*root, QByteArray(name)), base, em));
    };
    double width = 0.0;
    double height = 0.0;
    // The document's pixels from user units: (u, v) goes to
    // (sx u + tx, sy v + ty).
    double sx = 1.0;
    double sy = 1.0;
    double tx = 0.0;
    double ty = 0.0;
    double s = 1.0;
    if (box) {
        // The viewport is the size the file asks for: both attributes, or
        // one of them and the other in the view box's proportion, or the
        // view box's own size. The view box is fitted into it as
        // preserveAspectRatio says (by default uniformly, centred).
        const double boxWidth = box->x1 - box->x0;
        const double boxHeight = box->y1 - box->y0;
        // Percentages of the content are of the view box.
        context.documentWidth = std::uint32_t(std::clamp(std::trunc(boxWidth), 0.0, kMaxSide));
        context.documentHeight = std::uint32_t(std::clamp(std::trunc(boxHeight), 0.0, kMaxSide));
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sides. It also keeps the divisions by boxWidth and boxHeight below from dividing by
        // zero.
        if (!(boxWidth > 0) || !(boxHeight > 0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const bool hasWidth = size("width");
        const bool hasHeight = size("height");
        width = hasWidth ? attribute("width", std::trunc(boxWidth)) : boxWidth;
        height = hasHeight ? attribute("height", std::trunc(boxHeight)) : boxHeight;
        // A view box of 200 by 100 with only width="400" gives a height of 400 * 100 / 200 = 200.
        // With neither attribute the box's own size stands, fractions included, until Side()
        // truncates it.
        if (hasWidth && !hasHeight)
            height = width * boxHeight / boxWidth;
        else if (hasHeight && !hasWidth)
            width = height * boxWidth / boxHeight;
        const SvgAspectRatio aspect = ParseAspectRatio(has("preserveAspectRatio") ? text("preserveAspectRatio")
                                                                                 : QByteArray());
        // A box of 200 by 100 in a viewport of 400 by 400, with the default alignment, is scaled
        // by 2 both ways; 200 pixels of height are left over, so ty is 100 and tx is 0.
        const SvgFit fit = FitAspectRatio(aspect, boxWidth, boxHeight, width, height);
        sx = fit.sx;
        sy = fit.sy;
        tx = fit.tx;
        ty = fit.ty;
        // The context takes a single scale, so an uneven stretch such as sx 2 and sy 3 is recorded
        // as the smaller, 2. The root's transform still carries both factors.
        s = std::min(sx, sy);
    } else {
        // A side without its attribute is the drawing's, shifted to start
        // at the document's edge.
        width = RoundAway(bounds.right - bounds.left);
        height = RoundAway(bounds.bottom - bounds.top);
        if (size("width"))
            width = attribute("width", width);
        else
            tx = -bounds.left;
        if (size("height"))
            height = attribute("height", height);
        else
            ty = -bounds.top;
        // The clamp only keeps the conversion to unsigned defined; it does not rescue a bad size.
        // A width of -5 is stored as 0 here and then refused by Side(), which looks at the
        // unclamped value.
        context.documentWidth = std::uint32_t(std::clamp(width, 0.0, kMaxSide));
        context.documentHeight = std::uint32_t(std::clamp(height, 0.0, kMaxSide));
    }
    // Sizes and scale the document model can hold, or the load fails.
    const std::uint32_t finalWidth = Side(width);
    const std::uint32_t finalHeight = Side(height);
    if (!IsImageSizeAllowed(finalWidth, finalHeight))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // A view box side can be positive and still so small that the scale overflows: 400 divided by
    // 1e-308 is infinite. Such values must not reach the transform.
    if (!std::isfinite(s) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(tx) || !std::isfinite(ty))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // Set before BuildLayerStructures, which works from this context.
    context.scale = s;

    if (root) {
        const QTransform k = GetCumulativeTransform(*root);
        // QTransform multiplies row vectors, so k is applied first and the viewport mapping
        // second. With k moving by 10, sx 2 and tx 5, x = 0 goes to 10 and then to 25. k is taken
        // before the assignment because the assignment replaces the root's transform.
        root->transform = k * QTransform(sx, 0, 0, 0, sy, 0, tx, ty, 1);
        BuildLayerStructures(context, *context.root, root);
    }
    // From here the context holds the real pixel size, which LoadData passes to the metadata and
    // the document. Moving this above the layer build would change what percentages in the content
    // are measured against.
    context.documentWidth = finalWidth;
    context.documentHeight = finalHeight;
}

FileFormatSVG::FileFormatSVG() = default;
FileFormatSVG::~FileFormatSVG() = default;

bool FileFormatSVG::ReservedQuery()
{
    return false;
}

const char* FileFormatSVG::GetExtension()
{
    return "svg";
}

const char* FileFormatSVG::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Scalable Vector Graphics (*.svg)");
}

// Accepts XML in general: whether the root element is svg is decided later, in ReadSvgDocument. On
// success the device is back at its start, where the load begins reading.
bool FileFormatSVG::CheckFile(QIODevice* device)
{
    if (!OpenForReading(device))
        return false;
    // Markup whose first token does not read (a damaged declaration, say)
    // is the load's to refuse, with the place of the fault.
    QByteArray head = device->peek(64);
    // The UTF-8 byte order mark is taken off by hand because trimmed() removes only white space
    // and would leave it in front of the '<'.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // A UTF-16 file that begins with its byte order mark fails this test; it passes through the
    // token test, as the XML reader detects that encoding itself.
    const bool markup = head.trimmed().startsWith('<');
    QXmlStreamReader reader(device);
    const bool token = reader.readNext() != QXmlStreamReader::Invalid;
    // The XML reader has consumed part of the device, unlike peek above, so the position must be
    // put back.
    device->seek(0);
    if (!token && !markup) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    }
    return true;
}

std::uint32_t FileFormatSVG::GetCapabilities()
{
    return kCapabilities;
}

FormatId FileFormatSVG::GetFormatId()
{
    return FormatId_SVG;
}

// Grey stays grey and any other model is saved as RGB, so a CMYK image is converted.
int FileFormatSVG::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray ? ColorSpace_Gray : ColorSpace_RGB;
}

// 16-bit integer samples are kept; any other type, floating point included, is reduced to 8 bits.
int FileFormatSVG::GetSaveSampleType(int sampleType)
{
    return sampleType == DataStorage::ChannelType_UInt16 ? DataStorage::ChannelType_UInt16
                                                         : DataStorage::ChannelType_UInt8;
}

// The test leaves the alpha bit 0x2000 out, so 0x2 and 0x2002 both give 0x2002. Both possible
// answers contain alpha; ConvertImages takes it away again for images that have none.
std::uint32_t FileFormatSVG::GetSaveChannels(std::uint32_t channelMask)
{
    return (channelMask & 0x1ffe) == 0x2 ? 0x2002 : 0x201c;
}

bool FileFormatSVG::LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatSVG::LoadData", Report::Logged, [&] {
        // The parser reads UTF-8: another encoding is converted first.
        const SvgTextSource text(device);
        // The context reads through the device that text supplies, so text must be declared first
        // and outlive it.
        SvgFileStruct context(text.Device());
        // The path comes from the caller's device, since the one from text need not be a file.
        // Data that is not read from a file leaves sourcePath as it was.
        if (const auto* file = qobject_cast<QFileDevice*>(device))
            context.sourcePath = file->fileName();
        // Has to be set before ReadSvgDocument, which sees the option only through the context.
        context.followLinkedFiles = (OptionWord() & SvgOptionFollowLinks) != 0;
        ReadSvgDocument(context);

        ProfileRef profile;
        const bool missing = ReplaceVirtualProfile(profile, context.colorModel);
        MetaData::ptr_t metaData(new MetaData);
        if (const MetaDataSection::ptr& std = metaData->GetSectionForWrite("/STD")) {
            std->SetValue("XResolution", context.resolutionX);
            std->SetValue("YResolution", context.resolutionY);
            std->SetValue("ResolutionUnit", 2);
            std->SetValue("Width", context.documentWidth);
            std->SetValue("Height", context.documentHeight);
        }
        if (const MetaDataSection::ptr& hints = metaData->GetSectionForWrite("/TMP/FileHints")) {
            hints->SetValue("FileFormat", QStringLiteral("SVG"));
            hints->SetValue("MissingProfile", missing);
        }
        DocumentData::ptr_t document(new DocumentData);
        // Keeps an unexpected colour model from indexing past the table.
        const int model = std::clamp(context.colorModel, 0, 5);
        document->SetChannelSet(kChannelsWithAlpha[model]);
        document->SetChannelType(DataStorage::ChannelType(context.channelType));
        document->SetSize(ISize(int(context.documentWidth), int(context.documentHeight)));
        document->SetProfile(profile);
        document->SetMetaData(metaData);

        EditState state;
        {
            // The inner block limits the life of build: its destructor runs once the layers are in
            // place, before the selection is set and the document is handed out.
            DocumentData::IndexedBuild build(*document);
            ConvertStructuresToLayers(context, *document, state, dynamic_cast<DataStorage::ProgressData*>(progress));
        }
        context.ReportLeftOut();
        document->SetLayerSelection(state);
        // Appended as the last step, so a load that throws earlier adds nothing to the caller's
        // list.
        out.items.push_back(DocumentList::Item{document, QString()});
        return true;
    });
}

bool FileFormatSVG::LoadPlane(QIODevice*, DataStorage::PixelPlane&, ProfileRef&, MetaData::ptr_t&, QImage*,
                              DataStorage::BaseProgressData*)
{
    return false;
}

bool FileFormatSVG::LoadMetaInfo(QIODevice*, MetaData::ptr_t&)
{
    return false;
}

bool FileFormatSVG::GetImageInfo(QIODevice*, ImageInfo&)
{
    return false;
}

std::vector<ISize> FileFormatSVG::GetThumbnailSizes(QIODevice*)
{
    return {};
}

bool FileFormatSVG::LoadThumbnail(QIODevice*, QImage&, int, DataStorage::BaseProgressData*)
{
    return false;
}

SaveOptionsRef FileFormatSVG::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    // The size argument goes unused: AttachDocument later takes the size from the document itself.
    return SaveOptionsRef(new FileSaveOptionsSVG(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatSVG::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return CreateSaveOptions(colorModel, sampleType, size, present, lost, group);
}

void FileFormatSVG::AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                                   const DataStorage::PixelPlane& flattened)
{
    auto* svg = dynamic_cast<FileSaveOptionsSVG*>(options.get());
    const DocumentList::Item* item = documents.currentItem();
    const DocumentData* document = item ? item->document.get() : nullptr;
    // With other options or no current document the layer tree is not set; the flattened plane is
    // still attached below.
    if (svg && document) {
        SvgLayerVisitor visitor(IRect(0, 0, document->size.width, document->size.height));
        if (document->root)
            document->root->Accept(visitor);
        svg->root = visitor.Root();
        svg->documentWidth = document->size.width;
        svg->documentHeight = document->size.height;
    }
    // Static, so that references to the empty profile and metadata stay good after this call
    // returns.
    static const ProfileRef noProfile;
    static const MetaData::ptr_t noMetaData;
    AttachPlane(options, flattened, document ? document->profile : noProfile,
                document ? document->metadata : noMetaData);
}

namespace {

constexpr std::uint32_t kAlphaBit = 0x2000;

// Walks the tree depth first and gives image layers a new plane in the saved format. The old plane
// is only read, so another holder of it sees no change.
void ConvertImages(FileFormatSVG& format, SVGLayerStruct& group, bool keepProfile)
{
    for (const std::shared_ptr<SVGLayerStruct>& child : group.children) {
        if (!child)
            continue;
        if (child->kind == SVGLayerStruct::Group) {
            ConvertImages(format, *child, keepProfile);
            continue;
        }
        if (child->kind != SVGLayerStruct::Image || !child->pixels || child->pixels->channelCount() == 0)
            continue;
        const DataStorage::PixelPlane& plane = *child->pixels;
        const std::uint32_t mask = plane.channelMask(0x3fffe);
        // Each image keeps its own transparency.
        const std::uint32_t target = (mask & kAlphaBit) | (format.GetSaveChannels(mask) & ~kAlphaBit);
        auto converted = DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(
            target, DataStorage::ChannelType(format.GetSaveSampleType(plane.colorChannelType())), plane.size()));
        const SharedPtr<CMM::cProcessing> transform =
            CreateColorTransform(plane, plane.profile(), *converted, ProfileRef());
        // Samples copied without a colour conversion mean the right colours only together with the
        // profile they were made for, so that profile goes with them.
        if (!transform || keepProfile) {
            converted->copyFrom(plane, mask, plane.rect(), IPoint(0, 0));
            converted->setProfile(plane.profile());
        } else {
            converted->convertRect(plane, *transform, plane.rect(), IPoint(0, 0));
            // Transparency is not a colour and has no part in the transform, so it is copied
            // separately. Without alpha in the source, the target has no such channel to fill.
            if (mask & kAlphaBit)
                converted->copyFrom(plane, kAlphaBit, plane.rect(), IPoint(0, 0));
        }
        // plane refers to the object this pointer held and may dangle after the assignment, so it
        // must not be used below.
        child->pixels = converted;
    }
}

} // namespace

void FileFormatSVG::ConvertForSave(SaveOptionsRef& options)
{
    auto* svg = dynamic_cast<FileSaveOptionsSVG*>(options.get());
    if (!svg || !svg->root)
        return;
    // Conversion is needed when the target loses profile, colour space or bit depth, or when the
    // document has a profile that the user's options leave out: the colours must then be right
    // without it.
    const bool needed = (svg->lostFeatures & (LossFlag_Profile | LossFlag_ColorSpace | LossFlag_BitDepth)) ||
                        ((svg->presentFeatures & FormatCapability_Profile) &&
                         !(svg->usedFeatures & FormatCapability_Profile));
    if (!needed)
        return;
    // Needed and keepProfile can both be true. If only the bit depth is lost and the profile is
    // present and used, the samples change type but the colours are not transformed.
    const bool keepProfile = (svg->presentFeatures & svg->usedFeatures & FormatCapability_Profile) ==
                             FormatCapability_Profile;
    ConvertImages(*this, *svg->root, keepProfile);
}

bool FileFormatSVG::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatSVG::Save", Report::Logged, [&] {
        auto* svg = dynamic_cast<FileSaveOptionsSVG*>(options.get());
        if (!svg || !svg->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        SvgWriter writer;
        // Without a collected tree an empty group is written, which still gives a document of the
        // stored size.
        if (svg->root)
            writer.WriteRoot(ISize(svg->documentWidth, svg->documentHeight), *svg->root);
        else
            writer.WriteRoot(ISize(svg->documentWidth, svg->documentHeight), SVGLayerStruct());
        // WriteRoot is not given the device, so the tree has to be handed to the writer before
        // this call puts it out. A progress object of another type casts to null.
        writer.WriteDocument(svg->device, dynamic_cast<DataStorage::ProgressData*>(progress));
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
