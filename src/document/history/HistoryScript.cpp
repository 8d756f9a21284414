/*
 * Parses a line-based script into commands and runs them on an undo tree whose documents are tiny
 * synthetic images. Each version writes its own number into its pixels and a hash of those pixels
 * is recorded, so a document read back later shows which version it holds and whether it has
 * changed since. Run drives the tree, and after commands that move through or edit the history
 * Apply fetches the tree's current document into current_, the working copy. Check then compares
 * the entries of both history slots and the working copy with the recorded hashes.
 */
#include "document/history/HistoryScript.h"

#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QStringList>

#include <array>

namespace Ilvex::Document {

namespace {

// Side of the square test image; the stack buffers below hold one channel, 8 x 8 = 64 bytes, with
// a row stride of kSide.
constexpr int kSide = 8;
constexpr int kLayerId = 1;
constexpr std::array<ChannelId, 4> kChannels = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

// The word must be a whole decimal number from -1 to 1000000. out is written even when the result
// is false, so a caller must not use it then.
bool ParseIndex(const QString& word, int& out)
{
    bool ok = false;
    out = word.toInt(&ok);
    return ok && out >= -1 && out <= 1000000;
}

const char* KindText(int kind)
{
    switch (kind) {
    case HistoryState::Kind_State: return "state";
    case HistoryState::Kind_Open: return "open";
    case HistoryState::Kind_Checkpoint: return "checkpoint";
    case HistoryState::Kind_AutoSave: return "autosave";
    default: return "?";
    }
}

// Looks only at the first child of the root. The cast gives null for any other layer type, and
// callers treat that like a document without pixels.
const RasterLayer* LayerOf(const DocumentData* doc)
{
    if (!doc || !doc->root || doc->root->children.empty())
        return nullptr;
    return qobject_cast<const RasterLayer*>(doc->root->children[0].get());
}

} // namespace

bool ParseHistoryScript(const QByteArray& text, std::vector<HistoryCommand>& out, QString& error)
{
    // Cleared up front so that a reused vector or error text cannot mix with this script's result.
    out.clear();
    error.clear();
    // Tested before the split, so that an oversized text is not cut into lines first.
    if (text.size() > kMaxHistoryScriptBytes) {
        error = QStringLiteral("the script is longer than %1 bytes").arg(kMaxHistoryScriptBytes);
        return false;
    }
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the carriage return of a CRLF line ending, which would otherwise
        // stick to the last word.
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Returns false so that a caller can fill in the message and leave in one statement; n + 1
        // also counts blank and comment lines.
        auto bad = [&](const QString& why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        // Skipped lines do not get here, so only real commands count towards the limit.
        if (int(out.size()) >= kMaxHistoryCommands)
            return bad(QStringLiteral("more than %1 commands").arg(kMaxHistoryCommands));
        // simplified() folds runs of white space into one blank, so the split yields no empty
        // words; the line is not empty, so w[0] exists.
        const QStringList w = line.simplified().split(QLatin1Char(' '));
        const QString& verb = w[0];
        HistoryCommand c;
        c.line = n + 1;
        c.text = line;
        // The counts include the verb: words(2, 3) means one required and one optional argument.
        auto words = [&](int least, int most) { return w.size() >= least && w.size() <= most; };
        if (verb == QLatin1String("commit")) {
            if (!words(2, 3) || (w.size() == 3 && w[2] != QLatin1String("merge")))
                return bad(QStringLiteral("expected: commit NAME [merge]"));
            c.op = HistoryCommand::Commit;
            c.name = w[1];
            c.merge = w.size() == 3;
        } else if (verb == QLatin1String("nochange") || verb == QLatin1String("cancel")) {
            if (!words(2, 2))
                return bad(QStringLiteral("expected: %1 NAME").arg(verb));
            c.op = verb == QLatin1String("cancel") ? HistoryCommand::Cancel : HistoryCommand::NoChange;
            c.name = w[1];
        } else if (verb == QLatin1String("undo") || verb == QLatin1String("redo") || verb == QLatin1String("flip") ||
                   verb == QLatin1String("autosave")) {
            if (!words(1, 1))
                return bad(QStringLiteral("%1 takes no arguments").arg(verb));
            c.op = verb == QLatin1String("undo")   ? HistoryCommand::Undo
                   : verb == QLatin1String("redo") ? HistoryCommand::Redo
                   : verb == QLatin1String("flip") ? HistoryCommand::Flip
                                                   : HistoryCommand::AutoSave;
        } else if (verb == QLatin1String("goto") || verb == QLatin1String("brush") ||
                   verb == QLatin1String("limit")) {
            if (!words(2, 2) || !ParseIndex(w[1], c.index))
                return bad(QStringLiteral("expected: %1 NUMBER (-1 to 1000000)").arg(verb));
            c.op = verb == QLatin1String("goto")    ? HistoryCommand::Goto
                   : verb == QLatin1String("brush") ? HistoryCommand::Brush
                                                    : HistoryCommand::Limit;
        } else if (verb == QLatin1String("checkpoint")) {
            if (!words(2, 3) || (w.size() == 3 && !ParseIndex(w[2], c.index)))
                return bad(QStringLiteral("expected: checkpoint NAME [INDEX]"));
            c.op = HistoryCommand::Checkpoint;
            c.name = w[1];
        } else if (verb == QLatin1String("rename")) {
            if (!words(3, 3) || !ParseIndex(w[1], c.index))
                return bad(QStringLiteral("expected: rename INDEX NAME"));
            c.op = HistoryCommand::Rename;
            c.name = w[2];
        } else if (verb == QLatin1String("delete")) {
            // Without a third word c.last keeps its default of -1, which DeleteStates takes as "up
            // to the end".
            if (!words(2, 3) || !ParseIndex(w[1], c.index) || (w.size() == 3 && !ParseIndex(w[2], c.last)))
                return bad(QStringLiteral("expected: delete INDEX [LAST]"));
            c.op = HistoryCommand::Delete;
        } else {
            // Quotes at most 40 characters, so a long garbage line still gives a short message.
            return bad(QStringLiteral("unknown command '%1'").arg(verb.left(40)));
        }
        out.push_back(c);
    }
    return true;
}

HistoryScriptRun::HistoryScriptRun()
{
    // Builds version 0: one raster layer with four 8-bit channels. nextVersion_ goes back to 0 so
    // that WriteNewVersion numbers this first image 0 and records its hash.
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(kSide, kSide);
    Layer::ptr_t layer(new RasterLayer);
    layer->id = kLayerId;
    static_cast<RasterLayer*>(layer.get())
        ->SetPixels(new DataStorage::PixelPlane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) |
                                                    channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha),
                                                DataStorage::ChannelType_UInt8, ISize(kSide, kSide)));
    doc->root->children.push_back(layer);
    current_ = doc;
    nextVersion_ = 0;
    WriteNewVersion();

    DocumentList list;
    // An unnamed last item is taken by InitStates as the opened document and not as a checkpoint,
    // so the history starts with the "Open" entry alone.
    list.items.push_back({current_, QString()});
    current_ = tree_.InitStates(list);
}

void HistoryScriptRun::WriteNewVersion()
{
    // Copy-on-write down to the plane; every channel is written, so each
    // gets a private copy.
    DocumentData* doc = current_.detach();
    LayerGroup* root = doc->root.detach();
    RasterLayer* layer = static_cast<RasterLayer*>(root->children[0].detach());
    DataStorage::PixelPlane* plane = layer->GetPixelsForWrite().detach();

    const int v = nextVersion_++;
    std::uint8_t data[kSide * kSide];
    for (int c = 0; c < int(kChannels.size()); ++c) {
        // Colour bytes mix the version byte with a slope per channel, so that neighbouring pixels
        // and channels differ: for version 258, red pixel 1 is 258 + 3 = 261, stored as 5. Alpha
        // stays within 249 to 255.
        for (int i = 0; i < kSide * kSide; ++i)
            data[i] = std::uint8_t(c < 3 ? (v >> (8 * c)) + (i == 0 ? 0 : i * (c + 3)) : 255 - (v + i) % 7);
        // The first pixel carries the bare number for VersionOf: version 258 is stored as red 2,
        // green 1, blue 0.
        data[0] = std::uint8_t(c < 3 ? v >> (8 * c) : 255);
        DataStorage::setData(*plane->channelForWrite(kChannels[c]), IRect(0, 0, kSide, kSide), data, kSide);
    }
    // Taken after all four channels are written; Check compares against this value.
    hashes_[v] = PixelHash(doc);
}

// Rebuilds the number from the first pixel, red as the lowest byte: 2 + 1 * 256 + 0 = 258. Three
// bytes tell versions up to 16777215 apart.
int HistoryScriptRun::VersionOf(const DocumentData* doc)
{
    const RasterLayer* layer = LayerOf(doc);
    if (!layer || !layer->pixels)
        return -1;
    int v = 0;
    for (int c = 0; c < 3; ++c) {
        const DataStorage::DataChannel* ch = layer->pixels->channel(kChannels[c]);
        if (!ch)
            return -1;
        std::uint8_t s = 0;
        DataStorage::getData(*ch, IRect(0, 0, 1, 1), &s, 1);
        v |= int(s) << (8 * c);
    }
    return v;
}

std::uint64_t HistoryScriptRun::PixelHash(const DocumentData* doc)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    const RasterLayer* layer = LayerOf(doc);
    if (!layer || !layer->pixels)
        return 0;
    // The fixed channel order keeps the hash repeatable; an absent channel is skipped, and a
    // document without pixels has already returned 0.
    for (ChannelId id : kChannels) {
        const DataStorage::DataChannel* ch = layer->pixels->channel(id);
        if (!ch)
            continue;
        std::uint8_t data[kSide * kSide];
        DataStorage::getData(*ch, IRect(0, 0, kSide, kSide), data, kSide);
        for (std::uint8_t b : data)
            h = (h ^ b) * 0x100000001b3ull;
    }
    return h;
}

// Moves change only the tree's position. The working copy has to follow, or the last test in Check
// fails.
void HistoryScriptRun::Apply()
{
    current_ = tree_.CurrentEntry().document;
}

QString HistoryScriptRun::Run(const HistoryCommand& c)
{
    // Hands the tree the document as it is before the change: CommitState compares with it to see
    // whether anything was written, and CancelState gives it back.
    auto begin = [&] {
        HistoryState s;
        s.document = current_;
        s.name = c.name;
        s.icon = QStringLiteral("history/step");
        tree_.BeginState(s, c.merge);
    };
    int node = 0, index = -1;
    switch (c.op) {
    case HistoryCommand::Commit:
        begin();
        WriteNewVersion();
        tree_.CommitState(current_);
        break;
    case HistoryCommand::NoChange:
        // The document is still the one given to begin, so CommitState adds no entry and the redo
        // entries stay.
        begin();
        tree_.CommitState(current_);
        break;
    case HistoryCommand::Cancel:
        // The discarded version still uses up its number, so the next commit gets a higher one.
        // CancelState puts the old document back into current_ itself, which is why Apply is not
        // needed.
        begin();
        WriteNewVersion();
        tree_.CancelState(current_);
        break;
    case HistoryCommand::Undo:
    case HistoryCommand::Redo:
        // The target is looked up before anything moves, so "no step" leaves the tree as it was.
        if (!(c.op == HistoryCommand::Undo ? tree_.GetUndoPosition(node, index)
                                           : tree_.GetRedoPosition(node, index)))
            return QStringLiteral("no step");
        tree_.SetPosition(node, index, true);
        Apply();
        break;
    case HistoryCommand::Goto:
        if (!tree_.SetPosition(0, c.index, true))
            return QStringLiteral("invalid position");
        Apply();
        break;
    case HistoryCommand::Flip:
        if (!tree_.CanFlip())
            return QStringLiteral("nothing to flip");
        tree_.FlipState();
        Apply();
        break;
    case HistoryCommand::Checkpoint:
    case HistoryCommand::AutoSave: {
        const int at = tree_.MakeCheckpoint(c.name, c.index, c.op == HistoryCommand::AutoSave);
        if (at < 0)
            return QStringLiteral("no checkpoint");
        // Needed because a checkpoint made without an index becomes the current entry, and an
        // auto-save may replace the document of a current auto-save entry.
        Apply();
        return QStringLiteral("checkpoint at %1").arg(at);
    }
    case HistoryCommand::Rename:
        return tree_.RenameCheckpoint(c.name, c.index) ? QString() : QStringLiteral("not renamed");
    case HistoryCommand::Delete:
        tree_.DeleteStates(c.index, c.last);
        Apply();
        break;
    case HistoryCommand::Brush: {
        const UndoRedo& root = *tree_.CurrentSlot().root;
        // Only the upper bound needs a test: a negative index selects the document as opened.
        if (c.index >= int(root.entries.size()))
            return QStringLiteral("no such entry");
        tree_.SetHistoryBrushSource(c.index < 0 ? root.document : root.entries[c.index].document);
        break;
    }
    case HistoryCommand::Limit:
        tree_.SetLimit(c.index);
        break;
    }
    return QString();
}

QString HistoryScriptRun::Describe() const
{
    QString out;
    const UndoRedo& root = *tree_.CurrentSlot().root;
    for (int i = 0; i < int(root.entries.size()); ++i) {
        const HistoryState& e = root.entries[i];
        out += QStringLiteral("  %1 %2 %3 v%4").arg(i).arg(e.name, QLatin1String(KindText(e.kind))).arg(
            VersionOf(e.document.get()));
        if (i == root.current)
            out += QStringLiteral(" *");
        if (e.document && e.document->historyMark)
            out += QStringLiteral(" brush");
        out += QLatin1Char('\n');
    }
    if (root.current < 0)
        out += QStringLiteral("  (as opened) *\n");
    out += QStringLiteral("document v%1\n").arg(VersionOf(current_.get()));
    out += QStringLiteral("flip: %1\n").arg(tree_.GetActionText());
    return out;
}

bool HistoryScriptRun::Check(QString& error) const
{
    auto checkDoc = [&](const DocumentData* doc, const QString& where) {
        const int v = VersionOf(doc);
        const auto it = hashes_.find(v);
        // A document without readable pixels yields -1, which was never recorded, so it fails here
        // too.
        if (it == hashes_.end()) {
            error = QStringLiteral("%1: version %2 was never made").arg(where).arg(v);
            return false;
        }
        if (PixelHash(doc) != it->second) {
            error = QStringLiteral("%1: the pixels of version %2 changed").arg(where).arg(v);
            return false;
        }
        return true;
    };
    // Both slots are checked because a flip can bring the other one back. After a plain move they
    // share one root, which is then checked twice.
    for (int slot = 0; slot < 2; ++slot) {
        const UndoRedo& root = slot == 0 ? *tree_.CurrentSlot().root : *tree_.OtherSlot().root;
        int opens = 0;
        for (int i = 0; i < int(root.entries.size()); ++i) {
            opens += root.entries[i].kind == HistoryState::Kind_Open;
            if (!checkDoc(root.entries[i].document.get(), QStringLiteral("entry %1").arg(i)))
                return false;
        }
        // InitStates adds one "Open" entry and the removal code keeps it, so any other count means
        // that an edit damaged the list.
        if (opens != 1) {
            error = QStringLiteral("%1 \"Open\" entries").arg(opens);
            return false;
        }
        if (root.current < -1 || root.current >= int(root.entries.size())) {
            error = QStringLiteral("current index %1 of %2 entries").arg(root.current).arg(root.entries.size());
            return false;
        }
    }
    if (!checkDoc(current_.get(), QStringLiteral("the current document")))
        return false;
    // Catches a move or deletion that was not followed by Apply.
    if (current_ != tree_.CurrentEntry().document) {
        error = QStringLiteral("the current document is not the current state's");
        return false;
    }
    return true;
}

} // namespace Ilvex::Document
