/*
 * Turns PSD and PSB files into a printed description, a folder of layer pictures with a JSON tree,
 * or one flat image file. RunImgconvPsd parses the options and picks the path. WriteLayers loads
 * the document and walks it through LayerJson; the other path reads the sections in file order
 * with PsdFileStruct, prints them through PrintInfo if asked, and fills a plane to save. That
 * plane comes from the merged image for a preview or a reduced size, and from compositing the
 * loaded layers otherwise.
 */
#include "ImgconvPsd.h"

#include "ImgconvFiles.h"
#include "ImgconvPdfOdi.h"

#include "ImgconvSvg.h"
#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/paths/VPath.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerEffect.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"
#include "datastorage/plane/PlaneImage.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Exit code 1: the command line was understood, but an input, an output or a conversion failed.
int Fail(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qPrintable(message));
    return 1;
}

// Exit code 2 sets a wrong command line apart from a file that failed.
int UsageError(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qPrintable(message));
    return 2;
}

// Big-endian value at a byte offset: 00 00 01 02 gives 258. An offset that does not leave four
// bytes gives 0 instead of reading past the end, so a caller cannot tell a cut-off field from a
// stored zero.
std::uint32_t Be32(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    // Read as unsigned bytes: a plain char of 0x80 or more could be negative and would spoil the
    // higher bits when combined.
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The two-byte counterpart of Be32, with the same 0 for an offset out of range: 04 0D gives 1037.
std::uint16_t Be16(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint16_t(p[0] << 8 | p[1]);
}

QString Ids(const std::set<std::uint32_t>& ids)
{
    // The set yields its members in ascending order without duplicates, so {7, 3} prints as "3,7".
    // An empty set gives an empty string.
    QStringList parts;
    for (const std::uint32_t id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// What the reader made of one resource id.
QString Decoded(const PsdFileStruct& f, std::uint16_t id, const QByteArray& name)
{
    // The text comes from the fields the reader has already filled in f, not from the block's own
    // bytes. Two blocks with the same id therefore show the same decoded values; for paths the
    // name passed in is used instead.
    switch (id) {
    case 1005:
        return QStringLiteral("resolution %1 x %2 unit %3").arg(f.resolutionX).arg(f.resolutionY).arg(f.resolutionUnit);
    case 1024:
        return QStringLiteral("target layer %1").arg(f.targetLayerIndex);
    case 1026: {
        QStringList parts;
        for (const std::uint16_t g : f.layerGroupIds)
            parts << QString::number(g);
        return QStringLiteral("layer groups ") + parts.join(QLatin1Char(','));
    }
    case 1036:
        return QStringLiteral("thumbnail %1 x %2, %3 JPEG bytes")
            .arg(f.thumbnailHeader.width)
            .arg(f.thumbnailHeader.height)
            .arg(f.thumbnail.size());
    case 1037:
        return QStringLiteral("global light angle %1").arg(f.globalLightAngle);
    case 1039:
        return QStringLiteral("ICC profile %1 bytes").arg(f.iccProfile.size());
    case 1046:
        return QStringLiteral("colour count %1").arg(f.colorCount);
    case 1047:
        return QStringLiteral("transparency index %1").arg(f.transparencyIndex);
    case 1049:
        return QStringLiteral("global light altitude %1").arg(f.globalLightAltitude);
    case 1053:
        return QStringLiteral("alpha identifiers ") + Ids(f.alphaIdentifiers);
    case 1069:
        return QStringLiteral("selected layers ") + Ids(f.selectedLayerIds);
    case 1028:
        return QStringLiteral("IPTC");
    case 1032:
        return QStringLiteral("guides");
    case 1035:
        return QStringLiteral("URL");
    case 1058:
    case 1059:
        return QStringLiteral("EXIF");
    case 1060:
        return QStringLiteral("XMP");
    default:
        // Path ids form a range, so they are tested here instead of listed as cases: 2000 and 2998
        // count as paths, 2999 is reported as skipped.
        if (id == 1025 || (id >= 2000 && id <= 2998))
            return QStringLiteral("path \"%1\"").arg(QString::fromLocal8Bit(name));
        return QStringLiteral("skipped");
    }
}

void PrintInfo(QTextStream& out, const QByteArray& bytes, PsdFileStruct& f, const ContainerNodePtr& tree)
{
    out << "version: " << f.version << (f.IsPsb() ? " (PSB)" : " (PSD)") << '\n';
    out << "width: " << f.width << '\n' << "height: " << f.height << '\n';
    out << "channels: " << f.channelCount << '\n' << "depth: " << f.depth << '\n';
    out << "mode: " << f.colorMode << '\n' << "colorSpace: " << f.colorSpace << '\n';
    // The resources start after the 26-byte header, the four-byte length of the colour mode data
    // and the data itself. A start of 798 thus means 768 bytes of data, and a start of 30 means
    // none.
    out << "colorModeData: " << (f.imageResourcesStart - 30) << " bytes\n";
    out << "mergedTransparency: " << (f.mergedTransparency ? "yes" : "no") << '\n';
    // The blocks as they stand in the file, each with what was read of it.
    qint64 at = qint64(f.imageResourcesStart) + 4;
    const qint64 end = std::min<qint64>(qint64(f.layerInfoStart), bytes.size());
    // Twelve bytes is the smallest block: signature 4, id 2, empty padded name 2, data length 4.
    // The walk stops at the first position without the signature, so damaged data ends the listing
    // early but does not fail the command.
    while (at + 12 <= end && bytes.mid(int(at), 4) == "8BIM") {
        const std::uint16_t id = Be16(bytes, at + 4);
        // The name is stored with its length in one byte, taken as unsigned so that lengths above
        // 127 stay positive.
        const int n = std::uint8_t(bytes[int(at) + 6]);
        const QByteArray name = bytes.mid(int(at) + 7, n);
        // The length byte and the name together are padded to an even size, which n | 1 works out:
        // an empty name puts the length field at + 8, and names of 4 or 5 bytes both put it at +
        // 12.
        const qint64 lengthAt = at + 7 + (n | 1);
        const std::uint32_t length = Be32(bytes, lengthAt);
        out << "resource " << id << ": " << length << " bytes, " << Decoded(f, id, name) << '\n';
        // The data is padded to an even size too, so 13 bytes occupy 14. The sum is made in 64
        // bits because a length of 0xFFFFFFFF would wrap to 0 in 32. The position moves on by at
        // least 12 each time, so the loop ends for whatever lengths the file holds.
        at = lengthAt + 4 + ((qint64(length) + 1) & ~qint64(1));
    }
    for (const PsdPathResource& p : f.pathResources) {
        int elements = 0;
        for (const auto& path : p.paths->paths())
            elements += int(path->elements().size());
        out << "path " << p.resourceId << " \"" << p.name << "\": at " << p.position.x << "," << p.position.y << ", "
            << p.paths->paths().size() << " subpaths, " << elements << " elements\n";
    }
    // Guides are taken from the tree, not from f, so the tree passed in must be the one given to
    // ReadImageResources.
    const QString guides =
        GetDataNodeValue(GetChildData(GetContainerByPath(tree, "ILVEX"), "Guidelines"), 0).toString();
    if (!guides.isEmpty())
        out << "guides: " << guides << '\n';
}

// The layered document of a PSD or PSB file with text and shape layers.
DocumentData::ptr_t LoadDocument(QIODevice* device, QString& error)
{
    FileFormatPSB format;
    format.SetOptionWord(0x2);
    DocumentList list;
    // A result counts only when the load succeeded and left exactly one item with a document in
    // it. In the other cases the caller gets a null pointer and the format's text in error.
    if (!format.LoadData(device, list, nullptr) || list.items.size() != 1 || !list.items[0].document) {
        error = format.ErrorText();
        return {};
    }
    return list.items[0].document;
}

const char* KindName(int type)
{
    switch (type) {
    case Layer::Type_Group:
        return "group";
    case Layer::Type_Raster:
        return "raster";
    case Layer::Type_Text:
        return "text";
    case Layer::Type_Adjust:
        return "adjustment";
    case Layer::Type_Shapes:
        return "shapes";
    default:
        return "other";
    }
}

QJsonValue JsonOf(const QVariant& v)
{
    // Colours are caught before the general conversion so that they come out as #AARRGGBB with
    // their alpha: opaque red is "#ffff0000". The userType test keeps out strings that merely
    // convert to a colour, such as "red".
    if (v.canConvert<QColor>() && v.userType() == QMetaType::QColor)
        return v.value<QColor>().name(QColor::HexArgb);
    const QJsonValue j = QJsonValue::fromVariant(v);
    // A value that JSON cannot represent falls back to its text form, so an invalid variant is
    // written as an empty string and not as null.
    return j.isNull() || j.isUndefined() ? QJsonValue(v.toString()) : j;
}

// An effect's class and the values it writes to its settings.
QJsonObject EffectJson(const LayerEffect& effect)
{
    SettingsMap store;
    // The effect writes its parameters into a local store under an empty prefix, and the loop
    // below reads back whatever keys appeared. A parameter added to an effect's WriteParams shows
    // up here without a change to this function. The store must outlive the group that points to
    // it.
    SettingsGroupRW group(&store, QString());
    effect.WriteParams(group);
    QJsonObject values;
    for (const QString& key : store.allKeys())
        values[key] = JsonOf(store.value(key));
    return QJsonObject{{"class", QString::fromLatin1(effect.metaObject()->className())}, {"values", values}};
}

QJsonObject FontJson(const QFont& font)
{
    // The point size is -1 for a font whose size was set in pixels, as Qt reports it.
    return QJsonObject{{"family", font.family()},
                       {"style", font.styleName()},
                       {"pointSize", font.pointSizeF()},
                       {"weight", font.weight()},
                       {"italic", font.italic()}};
}

QJsonObject TextJson(const TextLayer& layer)
{
    // The layer must have its data and text document: neither pointer is tested here. Blocks are
    // the paragraphs of the document, and the fragments inside one are stretches of text that
    // share a character format, so a paragraph with one bold word in the middle gives three runs.
    const TextLayer::sDataHolder& d = *layer.data;
    QJsonArray blocks;
    for (QTextBlock b = d.TextDocument->begin(); b.isValid(); b = b.next()) {
        QJsonArray runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Underline is written as Qt's style number, not as a yes or no, and is 0 when the
            // format does not set it. A run without its own foreground is reported with the
            // default brush colour, "#ff000000".
            runs.append(QJsonObject{{"text", it.fragment().text()},
                                    {"font", FontJson(f.font())},
                                    {"underline", f.intProperty(QTextFormat::TextUnderlineStyle)},
                                    {"strikeOut", f.boolProperty(QTextFormat::FontStrikeOut)},
                                    {"color", f.foreground().color().name(QColor::HexArgb)}});
        }
        // The alignment is Qt's flag value as a plain number; a block that sets none gives 0.
        const QTextBlockFormat bf = b.blockFormat();
        blocks.append(QJsonObject{{"alignment", bf.intProperty(QTextFormat::BlockAlignment)},
                                  {"indent", bf.textIndent()},
                                  {"runs", runs}});
    }
    const TextPlacement& p = d.Placement;
    return QJsonObject{{"plain", d.TextDocument->toPlainText()},
                       {"defaultFont", FontJson(d.TextDocument->defaultFont())},
                       {"blocks", blocks},
                       {"box", QJsonArray{d.BoxWidth, d.BoxHeight}},
                       {"boxPosition", QJsonArray{d.BoxPosition.x, d.BoxPosition.y}},
                       {"transform", QJsonObject{{"angle", double(p.RotationAngle)},
                                                 {"scaleX", p.ScaleX},
                                                 {"scaleY", p.ScaleY},
                                                 {"shear", p.ShearX}}},
                       {"warp", QJsonObject{{"style", int(d.Warp.Style)},
                                            {"bend", d.Warp.Bend},
                                            {"vertical", int(d.Warp.Vertical)}}}};
}

// One layer and its children, top first; layers with pixels go to DIR.
// The file of the n-th layer with pixels (counted from 1, in the order
// LayerJson meets them).
QString LayerFileName(int n)
{
    return QStringLiteral("layer-%1.png").arg(n);
}

// How many layers of the group and its groups have pixels: one file each.
int PictureLayerCount(const LayerGroup& group)
{
    // Has to count by the same conditions as LayerJson: null children are skipped, groups are
    // entered but get no picture themselves, and an empty plane does not count. If the two drifted
    // apart, WriteLayers would check other file names than it writes. A group of two raster layers
    // and one layer without pixels gives 2.
    int count = 0;
    for (const Layer::ptr_t& child : group.children) {
        if (!child)
            continue;
        if (const auto* inner = dynamic_cast<const LayerGroup*>(child.get())) {
            count += PictureLayerCount(*inner);
            continue;
        }
        const DataStorage::PixelPlane* pixels = child->GetPixels();
        count += pixels && pixels->width() > 0 && pixels->height() > 0 ? 1 : 0;
    }
    return count;
}

// Calls itself for the children of a group. The counter is shared by the whole walk, so picture
// numbers run on across groups and do not restart. A picture that cannot be saved does not stop
// the walk; the first failure is kept in error for the caller to test.
QJsonObject LayerJson(const Layer& layer, const QDir& dir, int& counter, QString& error)
{
    QJsonObject o{{"id", layer.id},
                  {"kind", KindName(layer.GetLayerType())},
                  {"name", layer.name},
                  {"flags", qint64(layer.flags)},
                  {"visible", bool(layer.flags & Layer::Flag_Visible)},
                  {"locks", qint64(layer.locks)},
                  {"position", QJsonArray{layer.position.x, layer.position.y}}};
    // A layer without a combiner gets neither blendMode nor opacity, and one without a mask gets
    // no mask entry, so a consumer of the JSON must treat these keys as optional. The effects
    // array is written even when empty.
    if (layer.combiner) {
        o["blendMode"] = LayerCombiner::GetModeName(layer.combiner->GetMode());
        o["opacity"] = double(layer.combiner->GetOpacity());
    }
    if (layer.mask)
        o["mask"] = QJsonObject{{"offset", QJsonArray{layer.maskOffset.x, layer.maskOffset.y}},
                                {"size", QJsonArray{layer.mask->width(), layer.mask->height()}}};
    QJsonArray effects;
    for (const LayerEffect::ptr_t& e : layer.effects)
        if (e)
            effects.append(EffectJson(*e));
    o["effects"] = effects;
    if (const auto* text = dynamic_cast<const TextLayer*>(&layer))
        o["text"] = TextJson(*text);
    // A group returns here, before the pixel part, which is why it never gets a png or size entry.
    if (const auto* group = dynamic_cast<const LayerGroup*>(&layer)) {
        QJsonArray children;
        for (const Layer::ptr_t& child : group->children)
            if (child)
                children.append(LayerJson(*child, dir, counter, error));
        o["children"] = children;
        return o;
    }
    const DataStorage::PixelPlane* pixels = layer.GetPixels();
    if (pixels && pixels->width() > 0 && pixels->height() > 0) {
        QImage image;
        DataStorage::planeToImage(image, ProfileRef(), *pixels, true);
        // Counted up before use, so the first picture is layer-1.png.
        const QString name = LayerFileName(++counter);
        // Only the first message is stored; later failures would otherwise hide where the trouble
        // began. The png entry is set even then, but WriteLayers gives up before that JSON is
        // saved.
        if (const QString failed = saveToolImage(image, dir.filePath(name), "PNG");
            !failed.isEmpty() && error.isEmpty())
            error = failed;
        o["png"] = name;
        o["size"] = QJsonArray{pixels->width(), pixels->height()};
    }
    return o;
}

// Works in an order that touches the disk as late as possible: the document is loaded, the output
// names are checked, and only then is the folder made. The pictures follow, and layers.json comes
// last, so it is not written by a run in which a picture failed.
int WriteLayers(const QString& in, const QString& out)
{
    QString error;
    QFile file(in);
    if (!openToolInput(file, error))
        return Fail(error);
    const DocumentData::ptr_t document = LoadDocument(&file, error);
    if (!document)
        return Fail(error);
    // Every file of the folder before the first is written.
    QStringList files{QStringLiteral("layers.json")};
    // Three layers with pixels make the list layers.json, layer-1.png, layer-2.png, layer-3.png.
    for (int i = 1, n = PictureLayerCount(*document->root); i <= n; ++i)
        files << LayerFileName(i);
    if (const QString refused = FolderOutputsRefusal(out, files); !refused.isEmpty())
        return Fail(refused);
    QDir dir(out);
    if (const QString why = Ilvex::MakeFolders(out); !why.isEmpty())
        return Fail(why);
    int counter = 0;
    QJsonArray layers;
    for (const Layer::ptr_t& layer : document->root->children)
        if (layer)
            layers.append(LayerJson(*layer, dir, counter, error));
    if (!error.isEmpty())
        return Fail(error);
    const QJsonObject root{{"width", document->size.width}, {"height", document->size.height}, {"layers", layers}};
    if (const QString failed = saveToolBytes(QJsonDocument(root).toJson(), dir.filePath(QStringLiteral("layers.json")));
        !failed.isEmpty())
        return Fail(failed);
    return 0;
}

} // namespace

std::optional<int> RunImgconvPsd(int argc, char** argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    if (!list.contains(QStringLiteral("--psd")))
        return std::nullopt;
    // A PSD made an SVG drawing: the SVG form reads any document, PSD too.
    if (list.contains(QStringLiteral("--svg")))
        return std::nullopt;
    // The other options that switch a format on combine with --psd: they add
    // the formats OUT may be written in.
    const ToolArgs args = parseToolArgs(list, {QStringLiteral("--reduce"), QStringLiteral("--layers")},
                                        QStringList{QStringLiteral("--psd"), QStringLiteral("--info"),
                                                    QStringLiteral("--preview"), QStringLiteral("--hdr")}
                                            + PdfOdiFlags());
    if (!args.error.isEmpty())
        return UsageError(args.error);
    // Taken before the remaining options are looked at, and without the content probe below: here
    // a file that is no PSD ends in an error instead of nullopt.
    if (args.values.contains(QStringLiteral("--layers"))) {
        if (args.files.size() != 1)
            return UsageError(QStringLiteral("--layers DIR needs one IN"));
        return WriteLayers(args.files[0], args.value(QStringLiteral("--layers")));
    }
    if (args.files.isEmpty() || args.files.size() > 2)
        return UsageError(QStringLiteral("--psd needs IN and at most one OUT"));
    // Starts as true so that a missing --reduce passes with 1. Text such as "2x" clears it in
    // toInt, while "0" converts well and is refused by the range test.
    bool ok = true;
    const int reduce = args.values.contains(QStringLiteral("--reduce"))
                           ? args.value(QStringLiteral("--reduce")).toInt(&ok)
                           : 1;
    if (!ok || reduce < 1)
        return UsageError(QStringLiteral("--reduce takes a whole number of 1 or more"));
    const bool preview = args.flags.contains(QStringLiteral("--preview"));
    if (preview && reduce != 1)
        return UsageError(QStringLiteral("--preview and --reduce exclude each other"));
    {
        // --psd switches the format on; it does not make any file a PSD. A
        // file that is none by content (a PNG saved under a .psd name) is
        // read as without the option.
        QFile probe(args.files[0]);
        QString why;
        FileFormatPSD psd;
        // An input that cannot be opened is let through here, and the open further down reports
        // the reason. With --preview the probe is skipped, so a file that is no PSD fails at the
        // later check instead of being passed back as nullopt. The inner scope closes the probe
        // before the input is opened for good.
        if (!preview && openToolInput(probe, why) && !psd.CheckFile(&probe))
            return std::nullopt;
    }

    // Tested before anything is decoded, so a target that cannot be written does not cost a full
    // read first.
    if (args.files.size() == 2)
        if (const QString why = Ilvex::SaveTargetRefusal(args.files[1]); !why.isEmpty())
            return Fail(QStringLiteral("%1: %2").arg(args.files[1], why));
    FileFormatManager manager(true, true, false, true, args.flags.contains(QStringLiteral("--hdr")));
    RegisterPdfOdi(manager, args.flags);
    manager.SetQuiet(true);
    // The one open of the input: every read below goes through it.
    QFile file(args.files[0]);
    QString error;
    if (!openToolInput(file, error))
        return Fail(error);
    FileFormatPSD format;
    if (!format.CheckFile(&file))
        return Fail(format.ErrorText());

    DataStorage::PixelPlane plane;
    ProfileRef profile;
    try {
        // The header is read from the start, wherever the check above left the position.
        file.seek(0);
        PsdFileStruct f(&file, PsdFileStruct::VersionPsd);
        const ContainerNodePtr tree = MakeContainerNode();
        // These calls depend on their order. The colour mode data follows the 26-byte header,
        // reading it settles where the resources start, and reading those gives the ICC data that
        // the profile below is made from.
        f.ReadHeader();
        f.ReadColorModeData(26);
        f.ReadImageResources(f.imageResourcesStart, tree);
        PsdSkipLayerAndMaskInfo(f);
        f.CheckImageData();
        profile = ProfileFromFileData(f.iccProfile);
        const bool missingProfile = ReplaceVirtualProfile(profile, f.colorSpace, &file);
        if (args.flags.contains(QStringLiteral("--info"))) {
            // The header and the sections up to the layer information: the
            // resource blocks as they stand in the file.
            const qint64 end = std::min<qint64>(qint64(std::min<std::uint64_t>(f.layerInfoStart, INT_MAX)), file.size());
            if (!file.seek(0))
                return Fail(QCoreApplication::translate("FileFormat", "Read error!"));
            // PrintInfo needs the bytes only up to the layer information, not the pixels behind
            // it. The end is capped at INT_MAX because the block walk uses int offsets, and a
            // shorter read is harmless there since the walk is also bounded by the size of the
            // array.
            const QByteArray bytes = file.read(end);
            QTextStream out(stdout);
            PrintInfo(out, bytes, f, tree);
            // As every other file's information says it.
            out << "/TMP/FileHints/MissingProfile: " << (missingProfile ? "true" : "false") << '\n';
            out.flush();
        }
        // Without OUT the work ends here, whether or not --info printed anything.
        if (args.files.size() < 2)
            return 0;
        if (preview) {
            // The call delivers the merged image along with the preview, but only the preview in
            // plane is saved; the full one is dropped at the end of this block.
            DataStorage::PixelPlane full;
            f.ReadMergedWithPreview(full, plane, 512);
        } else if (reduce != 1) {
            f.ReadMergedImage(plane, unsigned(reduce));
        }
    } catch (...) {
        // A failed allocation, too, is an error said, never an abort.
        return Fail(CaughtExceptionText());
    }
    // Serves the merged image paths, whose plane was filled above. At full size the plane is still
    // empty here and Composite fills it below.
    plane.setProfile(profile);
    // The full image: the layered document flattened.
    if (!preview && reduce == 1) {
        const DocumentData::ptr_t document = LoadDocument(&file, error);
        if (!document)
            return Fail(error);
        QString why;
        if (!Composite(document, plane, why))
            return Fail(why);
        // The save calls below take the profile separately from the plane, so it must follow the
        // document that was composited and not the one read from the resources.
        profile = document->profile;
    }

    const QString out = args.files[1];
    const QString suffix = QFileInfo(out).suffix();
    const unsigned largest = unsigned(std::max(plane.width(), plane.height()));
    FileFormatBase* target = manager.FindFormat(suffix, 1, largest, true);
    if (!target) {
        // The hint is empty when no format behind an unused option saves this suffix, and then the
        // plain message stands.
        const QString hint = WriteFlagHint(out, args.flags);
        return Fail(hint.isEmpty() ? QStringLiteral("no format saves .%1 files").arg(suffix) : hint);
    }
    std::uint32_t present = 0, lost = 0;
    // Sets present and lost for the request created next. An empty metadata pointer goes in both
    // here and in AttachPlane, so the losses are worked out for just what is attached: pixels and
    // profile, no metadata.
    target->GetPlaneLosses(plane, profile, MetaData::ptr_t(), present, lost);
    SaveOptionsRef options = target->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(),
                                                       plane.size(), present, lost, QString());
    if (!options)
        return Fail(QStringLiteral("no save request for .%1").arg(suffix));
    target->AttachPlane(options, plane, profile, MetaData::ptr_t());
    options->fileName = out;
    if (!manager.Save(options, nullptr))
        return Fail(QStringLiteral("%1: %2").arg(out, manager.ErrorText()));
    return 0;
}
