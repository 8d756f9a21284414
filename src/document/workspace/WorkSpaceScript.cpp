/*
 * Turns a small text script into workspace commands, runs them one at a time and reports the
 * resulting state as text. ParseWorkSpaceScript splits the text into lines and lets parseLine
 * check each one, so Run can rely on the arguments it receives. Run clears the list of recorded
 * change flags, calls the workspace and lets pending events through; a connection made in the
 * constructor fills that list meanwhile. Describe then prints the history, the busy and modified
 * state and the flags of the latest Run, so it has to be called before the next one.
 */
#include "document/workspace/WorkSpaceScript.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/combine/LayerCombiner.h"
#include "document/history/UndoRedoTree.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <QCoreApplication>

#include <cmath>
#include <QList>
#include <QStringList>

namespace Ilvex::Document {

namespace {

// The limit is 16777216 either way. An edge computed as x + w stays within 33554432 and cannot
// overflow an int.
constexpr int kMaxCoordinate = 1 << 24;

struct CommandName {
    const char* word;
    WorkSpaceCommand::Op op;
};

// Words are matched whole and with their case. A new command needs an entry here and a case in
// Run, and also one in parseLine if it takes arguments, since the default there refuses them.
constexpr CommandName kCommands[] = {
    {"fill", WorkSpaceCommand::Fill},         {"select", WorkSpaceCommand::Select},
    {"rollback", WorkSpaceCommand::Rollback}, {"undo", WorkSpaceCommand::Undo},
    {"redo", WorkSpaceCommand::Redo},         {"flip", WorkSpaceCommand::Flip},
    {"checkpoint", WorkSpaceCommand::Checkpoint}, {"export-reopen", WorkSpaceCommand::ExportReopen},
    {"saved", WorkSpaceCommand::Saved},
    {"layer", WorkSpaceCommand::AddLayer},
    {"mask", WorkSpaceCommand::Mask},
    {"merge-visible", WorkSpaceCommand::MergeVisible},
    {"merge-all", WorkSpaceCommand::MergeAll},
    {"merge", WorkSpaceCommand::Merge},
    {"rasterize", WorkSpaceCommand::Rasterize},
    {"select-all", WorkSpaceCommand::SelectAll},
    {"deselect", WorkSpaceCommand::Deselect},
    {"inverse", WorkSpaceCommand::Inverse},
    {"clear-guides", WorkSpaceCommand::ClearGuides},
};

// Reads words[first..] as the numbers of a rectangle and, with colour, an
// RGBA value; empty on success, else the reason.
QString readNumbers(const QStringList& words, bool colour, WorkSpaceCommand& c)
{
    // A fill needs x, y, w, h, r, g, b and a; a selection only the first four. The count must
    // match exactly, which also keeps the index into words in range below.
    const int want = colour ? 8 : 4;
    if (words.size() - 1 != want)
        return QStringLiteral("%1 needs %2 numbers, got %3").arg(words[0]).arg(want).arg(words.size() - 1);
    int v[8] = {};
    for (int i = 0; i < want; ++i) {
        bool ok = false;
        v[i] = words[i + 1].toInt(&ok, 10);
        if (!ok)
            return QStringLiteral("'%1' is not a number").arg(words[i + 1]);
        // The position may be negative, width and height may be 0 but not less, and colour values
        // run from 0 to 255. So "select -3 4 0 10" is accepted and "select 0 0 -1 10" is not.
        const bool inRange = i < 2 ? (v[i] >= -kMaxCoordinate && v[i] <= kMaxCoordinate)
                             : i < 4 ? (v[i] >= 0 && v[i] <= kMaxCoordinate)
                                     : (v[i] >= 0 && v[i] <= 255);
        if (!inRange)
            return QStringLiteral("%1 is out of range").arg(words[i + 1]);
    }
    // The command is written only after all numbers have passed, so a refused line leaves no
    // half-filled rectangle. Without colour, rgba keeps its initial values.
    c.hasRect = true;
    c.x = v[0];
    c.y = v[1];
    c.w = v[2];
    c.h = v[3];
    for (int i = 0; colour && i < 4; ++i)
        c.rgba[i] = v[4 + i];
    return {};
}

// Reads a layer id (0 to 2^31 - 1); empty on success, else the reason.
QString readId(const QString& word, std::vector<int>& ids)
{
    bool ok = false;
    const int id = word.toInt(&ok, 10);
    if (!ok || id < 0)
        return QStringLiteral("'%1' is not a layer id").arg(word);
    ids.push_back(id);
    return {};
}

// Splits at runs of white space and yields no empty words: "a  bc" gives "a" and "bc".
QStringList splitWords(const QString& line)
{
    QStringList words;
    int start = -1;
    for (int i = 0; i <= line.size(); ++i) {
        // The loop goes one step past the end, and that step counts as a blank so that the last
        // word is closed. The size test has to come first, as it keeps line[i] within the string.
        const bool space = i == line.size() || line[i].isSpace();
        if (space && start >= 0) {
            words << line.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// Fills one command from a trimmed, non-empty line; empty on success, else
// the reason.
QString parseLine(const QString& line, WorkSpaceCommand& c)
{
    // words[0] exists because the caller passes only trimmed, non-empty lines.
    const QStringList words = splitWords(line);
    const CommandName* found = nullptr;
    for (const CommandName& n : kCommands)
        if (words[0] == QLatin1String(n.word))
            found = &n;
    if (!found)
        return QStringLiteral("unknown command '%1'").arg(words[0]);
    c.op = found->op;
    switch (c.op) {
    case WorkSpaceCommand::Fill:
        return readNumbers(words, true, c);
    case WorkSpaceCommand::Select:
        return readNumbers(words, false, c);
    case WorkSpaceCommand::Rollback:
        // A bare rollback is valid: hasRect stays unset and fillLayer then covers the whole layer.
        return words.size() == 1 ? QString() : readNumbers(words, true, c);
    case WorkSpaceCommand::Checkpoint:
        // The name is the rest of the line and may hold blanks.
        c.name = line.mid(words[0].size()).trimmed();
        // An empty name is no error; Run asks the workspace for the next checkpoint name instead.
        return {};
    case WorkSpaceCommand::AddLayer: {
        // X and Y come together or not at all, so three words are refused. The file is a single
        // word, which means its path cannot contain blanks.
        if (words.size() != 2 && words.size() != 4)
            return QStringLiteral("layer needs a file and optionally X Y");
        c.path = words[1];
        for (int i = 2; i < words.size(); ++i) {
            bool ok = false;
            const int v = words[i].toInt(&ok, 10);
            if (!ok)
                return QStringLiteral("'%1' is not a number").arg(words[i]);
            if (v < -kMaxCoordinate || v > kMaxCoordinate)
                return QStringLiteral("%1 is out of range").arg(words[i]);
            (i == 2 ? c.x : c.y) = v;
        }
        return {};
    }
    case WorkSpaceCommand::Mask:
        if (words.size() != 3)
            return QStringLiteral("mask needs a layer id and a file");
        c.path = words[2];
        return readId(words[1], c.ids);
    case WorkSpaceCommand::Merge:
        if (words.size() < 2)
            return QStringLiteral("merge needs at least one layer id");
        // Stops at the first bad id. Ids are kept in the order given, and repeated ones are not
        // filtered out.
        for (int i = 1; i < words.size(); ++i)
            if (const QString why = readId(words[i], c.ids); !why.isEmpty())
                return why;
        return {};
    case WorkSpaceCommand::Rasterize:
        if (words.size() != 2)
            return QStringLiteral("rasterize needs one layer id");
        return readId(words[1], c.ids);
    default:
        if (words.size() != 1)
            return QStringLiteral("%1 takes no arguments").arg(words[0]);
        return {};
    }
}

const char* kindName(int kind)
{
    switch (kind) {
    case HistoryState::Kind_Open:
        return "open";
    case HistoryState::Kind_Checkpoint:
        return "checkpoint";
    case HistoryState::Kind_AutoSave:
        return "autosave";
    default:
        return "state";
    }
}

} // namespace

// Stops at the first bad line with its number in error. On failure out still holds the commands
// read before that line, so the result must be checked before anything is run.
bool ParseWorkSpaceScript(const QByteArray& text, std::vector<WorkSpaceCommand>& out, QString& error)
{
    out.clear();
    error.clear();
    if (text.size() > kMaxWorkSpaceScriptBytes) {
        error = QStringLiteral("the script is longer than %1 bytes").arg(kMaxWorkSpaceScriptBytes);
        return false;
    }
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of a line that ends in CR LF.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Tested before the command is read, so exactly kMaxWorkSpaceCommands are allowed. Blank
        // lines and comments do not count.
        if (int(out.size()) >= kMaxWorkSpaceCommands) {
            error = QStringLiteral("line %1: more than %2 commands").arg(i + 1).arg(kMaxWorkSpaceCommands);
            return false;
        }
        WorkSpaceCommand c;
        // Numbers start at 1 and include skipped lines: a command after one comment and one blank
        // line has number 3.
        c.line = i + 1;
        c.text = line;
        const QString why = parseLine(line, c);
        if (!why.isEmpty()) {
            error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

// Defined here so that the header needs only the name of the type. The run owns it through a plain
// pointer and deletes it in the destructor.
struct WorkSpaceScriptRun::Connection {
    QMetaObject::Connection changes;
};

// Starts recording each WorkSpaceChanges signal. The workspace is held by reference and must
// outlive the run.
WorkSpaceScriptRun::WorkSpaceScriptRun(WorkSpace& ws, int layerId, ImageLoader loader)
    : ws_(ws), layerId_(layerId), loader_(std::move(loader)), connection_(new Connection)
{
    connection_->changes = QObject::connect(&ws_, &WorkSpace::WorkSpaceChanges,
                                            [this](int c) { changes_.push_back(std::uint32_t(c)); });
}

// The recording lambda holds this and has no receiver object whose end would cut the connection.
// Without the explicit disconnect, a later signal would write to a destroyed list.
WorkSpaceScriptRun::~WorkSpaceScriptRun()
{
    QObject::disconnect(connection_->changes);
    delete connection_;
}

namespace {

// Writes the RGBA value into the rectangle of each colour and alpha channel
// the layer has (clipped to the layer); the whole layer without a rectangle.
void fillLayer(WorkSpace& ws, int layerId, const WorkSpaceCommand& c)
{
    DataStorage::PixelPlane* plane = ws.GetLayerPixelsForWrite(layerId, WorkSpace::Thumb_Layer);
    if (!plane)
        return;
    // The rectangle is in the layer's own coordinates, not the document's.
    const IRect rect = c.hasRect ? IRect(IPoint(c.x, c.y), ISize(c.w, c.h)) : plane->rect();
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int i = 0; i < 4; ++i) {
        // Write access is requested only for channels that are present, so filling a layer without
        // alpha, for example, skips that channel.
        if (!plane->channel(ids[i]))
            continue;
        // Layers of the script's documents are 8-bit; wider ones get the
        // value scaled to their range.
        DataStorage::DataChannel* ch = plane->channelForWrite(ids[i]);
        const std::uint8_t v8 = std::uint8_t(c.rgba[i]);
        // The factor 257 maps the full range exactly: 255 becomes 65535 and 128 becomes 32896.
        const std::uint16_t v16 = std::uint16_t(c.rgba[i] * 257);
        const float vf = float(c.rgba[i]) / 255.0f;
        // fillRect gets an untyped pointer, so the variable behind it must match the channel's
        // element size. Sizes other than 1 and 2 are taken as float.
        const void* value = ch->elementSize() == 1 ? static_cast<const void*>(&v8)
                            : ch->elementSize() == 2 ? static_cast<const void*>(&v16)
                                                     : static_cast<const void*>(&vf);
        DataStorage::fillRect(*ch, rect, value);
    }
    // As a painting tool does: the composite is redrawn where the pixels
    // changed (in the document's frame, where the layer lies).
    const Layer* layer = ws.GetDocument() ? ws.GetDocument()->FindLayer(layerId).get() : nullptr;
    const IPoint at = layer ? IPoint(int(std::floor(layer->position.x)), int(std::floor(layer->position.y)))
                            : IPoint(0, 0);
    // The rectangle is clipped in layer coordinates first and moved into the document afterwards.
    // For a layer at (100.7, -0.5), a fill at (10, 10) is reported at (110, 9).
    ws.InvalidateLayerRect(layerId, rect.intersected(plane->rect()).translated(at), true);
}

// The ids of the top-level layers of the current document, top first.
std::vector<int> topLevelIds(const WorkSpace& ws)
{
    std::vector<int> ids;
    // Only the root's direct children are listed, so a group counts as one id. Without a document
    // the list is empty.
    if (const DocumentData* doc = ws.GetDocument().get())
        for (const Layer::ptr_t& child : doc->root->children)
            ids.push_back(child->id);
    return ids;
}

// A new raster layer of the image (8-bit RGBA) at the position, Normal at
// full opacity, blending into the document's channels.
Layer::ptr_t rasterLayerOf(const QImage& source, const DocumentData& doc, const IPoint& at)
{
    // Format_RGBA8888 fixes the byte order to R, G, B, A on any platform, whatever format the
    // image was loaded in.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    constexpr std::uint32_t rgba = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                                   (1u << ChannelId_Alpha);
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(rgba, DataStorage::ChannelType_UInt8, ISize(image.width(), image.height())));
    // The line stride is passed along because it is a property of the QImage and need not be
    // derived from the width.
    DataStorage::tSetData(*plane, plane->rect(), image.constBits(), unsigned(image.bytesPerLine()),
                          DataStorage::PixelFormat(rgba, DataStorage::ChannelType_UInt8));
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->SetPixels(plane);
    layer->position = DPoint(at.x, at.y);
    layer->blendChannels = doc.channelSet;
    layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    return Layer::ptr_t(layer.get());
}

// The image as an 8-bit gray channel.
Layer::ChannelPtr maskOf(const QImage& source)
{
    const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(gray.width(), gray.height()), DataStorage::ChannelType_UInt8));
    // Qt pads image lines to multiples of four bytes, so a gray image 5 pixels wide has 8 bytes
    // per line. Taking the width as stride would skew the mask.
    DataStorage::setData(*mask, IRect(0, 0, gray.width(), gray.height()), gray.constBits(),
                         unsigned(gray.bytesPerLine()));
    return mask;
}

} // namespace

// Carries out one command and returns false only when an image cannot be loaded or there is no
// document to add a layer to. The results of the workspace calls are not checked, so true means
// the command was issued, not that it changed anything.
bool WorkSpaceScriptRun::Run(const WorkSpaceCommand& c, QString* error)
{
    changes_.clear();
    // Loads the command's image for the layer and mask commands. Both call it before
    // BeginTransaction, so a failed load leaves no transaction open. Without a loader, loading
    // fails too.
    auto load = [&](QImage& image) {
        QString why;
        image = loader_ ? loader_(c.path, why) : QImage();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
            if (error)
                *error = why.isEmpty() ? QStringLiteral("cannot read %1").arg(c.path) : why;
            return false;
        }
        return true;
    };
    switch (c.op) {
    case WorkSpaceCommand::Fill:
        // QT_TRANSLATE_NOOP only marks the text for the translation tools; the workspace receives
        // the untranslated string.
        ws_.BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Fill")), QString(), 0);
        fillLayer(ws_, layerId_, c);
        ws_.CommitTransaction();
        break;
    case WorkSpaceCommand::Select: {
        ws_.BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Select")), QString(), 0);
        Selection::ptr_t selection;
        // Even if no selection channel is available, control reaches the commit below, so the
        // transaction is always closed.
        if (DataStorage::DataChannel* mask = ws_.GetActiveSelectionChannelForWrite(selection, true, false)) {
            DataStorage::fillRectMax(*mask, IRect(IPoint(c.x, c.y), ISize(c.w, c.h)));
            if (selection)
                ws_.InvalidateSelection(selection->GetId(), IRect(IPoint(c.x, c.y), ISize(c.w, c.h)), true);
        }
        ws_.CommitTransaction();
        break;
    }
    case WorkSpaceCommand::Rollback:
        ws_.BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Fill")), QString(), 0);
        fillLayer(ws_, layerId_, c);
        // The fill has already changed pixels and sent its invalidation by now; the rollback then
        // ends the transaction in place of a commit.
        ws_.RollbackTransaction();
        break;
    case WorkSpaceCommand::Undo:
        ws_.Undo();
        break;
    case WorkSpaceCommand::Redo:
        ws_.Redo();
        break;
    case WorkSpaceCommand::Flip:
        ws_.FlipState();
        break;
    case WorkSpaceCommand::Checkpoint:
        ws_.CreateCheckpoint(c.name.isEmpty() ? ws_.NextCheckpointName() : c.name, -1, false);
        break;
    case WorkSpaceCommand::ExportReopen: {
        DocumentList list;
        ws_.ExportStates(list);
        // The list is moved into Open and must not be used afterwards. The current file name is
        // passed on with it.
        ws_.Open(std::move(list), ws_.GetFileName(), true);
        break;
    }
    case WorkSpaceCommand::Saved: {
        DocumentList list;
        ws_.ExportStates(list);
        ws_.SetSaved(ws_.GetFileName().isEmpty() ? QStringLiteral("script.ilvex") : ws_.GetFileName());
        break;
    }
    case WorkSpaceCommand::AddLayer: {
        QImage image;
        if (!load(image) || !ws_.GetDocument())
            return false;
        ws_.BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Layer")), QString(), 0);
        // The document is fetched again now that the transaction is open, rather than kept from
        // before it.
        Layer::ptr_t layer = rasterLayerOf(image, *ws_.GetDocument(), IPoint(c.x, c.y));
        layer->name = ws_.NewLayerName(1);
        ws_.AddLayer(layer, true, 0, 0, 1);
        ws_.CommitTransaction();
        break;
    }
    case WorkSpaceCommand::Mask: {
        QImage image;
        if (!load(image))
            return false;
        ws_.BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Layer Mask")), QString(), 0);
        // ids holds exactly one entry here because the parser requires it. A command built by hand
        // must supply one too, since front() on an empty vector is undefined.
        ws_.SetLayerMask(c.ids.front(), maskOf(image), DPoint(0, 0), false);
        ws_.CommitTransaction();
        break;
    }
    case WorkSpaceCommand::MergeVisible:
        // Merging all layers below passes the same ids; only the second argument, 8 here and 16
        // there, tells the two apart. Run itself opens no transaction for the merge commands.
        ws_.MergeLayers(topLevelIds(ws_), 8);
        break;
    case WorkSpaceCommand::MergeAll:
        ws_.MergeLayers(topLevelIds(ws_), 16);
        break;
    case WorkSpaceCommand::Merge:
        ws_.MergeLayers(c.ids, 4);
        break;
    case WorkSpaceCommand::Rasterize:
        ws_.RasterizeLayer(c.ids, QString());
        break;
    case WorkSpaceCommand::SelectAll:
        ws_.SelectAll();
        break;
    case WorkSpaceCommand::Deselect:
        ws_.Deselect();
        break;
    case WorkSpaceCommand::Inverse:
        ws_.InverseSelection();
        break;
    case WorkSpaceCommand::ClearGuides:
        ws_.ClearGuidelines();
        break;
    }
    // Queued signals and other posted events are delivered before Run returns, so changes that
    // arrive late still appear in Describe. Without an application object there is no event loop
    // to serve.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return true;
}

// Builds the report from the current history slot and the workspace. A star marks the current
// entry, for example "  0 Fill state *" for a single fill.
QString WorkSpaceScriptRun::Describe() const
{
    QString s;
    const UndoRedoTree& history = ws_.GetHistory();
    if (const UndoRedo* root = history.CurrentSlot().root.get()) {
        // A negative index means the position before the first entry, which has no entry of its
        // own and gets this extra line.
        if (root->current < 0)
            s += QStringLiteral("  - (as opened) *\n");
        for (int i = 0; i < int(root->entries.size()); ++i) {
            const HistoryState& e = root->entries[std::size_t(i)];
            s += QStringLiteral("  %1 %2 %3%4\n")
                     .arg(i)
                     .arg(e.name, QLatin1String(kindName(e.kind)),
                          root->current == i ? QStringLiteral(" *") : QString());
        }
    }
    s += QStringLiteral("flip: %1\n").arg(history.GetActionText());
    s += QStringLiteral("busy: %1\n").arg(ws_.GetBusyState());
    s += QStringLiteral("modified: %1\n").arg(ws_.IsModified() ? QStringLiteral("yes") : QStringLiteral("no"));
    QStringList flags;
    // One hex value per signal, in order of arrival, so two announcements could read "0x10
    // 0x8000". The cast back to unsigned in the recorder keeps the top bit from printing as a
    // minus sign.
    for (std::uint32_t f : changes_)
        flags << QStringLiteral("0x%1").arg(f, 0, 16);
    s += QStringLiteral("changes: %1\n").arg(flags.isEmpty() ? QStringLiteral("none") : flags.join(QLatin1Char(' ')));
    return s;
}

} // namespace Ilvex::Document
