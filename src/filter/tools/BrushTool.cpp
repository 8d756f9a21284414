/*
 * Carries a brush stroke from press to release across two threads. On the GUI thread
 * SignalFromWorkThread passes the begin code to beginStroke, which snapshots the layer and opens a
 * transaction, the update code to updateStroke, which copies results into the document, and the
 * end or cancel code to the call that finishes the transaction. On the work thread DrawOne and
 * DrawPair add dabs to the coverage, and Apply turns the covered area into work-mask and
 * work-pixel values. The dabs fill two regions that link these steps: Apply consumes one,
 * updateStroke the other. A begin must come before the dabs, because it creates their coverage
 * channel.
 */
#include "filter/tools/BrushTool.h"

#include "filter/Logging.h"
#include "filter/mask/DataUtils.h"

#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

constexpr std::uint32_t kMaskChange = 0x4000; // the layer mask's channel bit
constexpr std::uint32_t kColourChannels = 0x1FFE; // ChannelIds 1..12
constexpr int kTile = 64;

IRect tileAligned(const IRect& r, const ISize& size)
{
    const auto down = [](int v) { return v & ~(kTile - 1); };
    const auto up = [](int v) { return (v + kTile - 1) & ~(kTile - 1); };
    return IRect(down(r.left), down(r.top), std::min(up(r.right), size.width), std::min(up(r.bottom), size.height));
}

bool samePlaneShape(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b)
{
    return a.size() == b.size() && a.pixelFormat() == b.pixelFormat() && a.profile() == b.profile();
}

} // namespace

BrushTool::BrushTool(QObject* parent) : ThreadTool(false, parent)
{
    SetHardnessVisible(true);
    // The dabs paint through these pointers. Assigning a new channel or clearing a region leaves
    // the member's address as it was, so the pointers are set once and hold for the tool's life.
    dabs_.coverage = &coverage_;
    dabs_.applyRegion = &applyRegion_;
    dabs_.pendingRegion = &pendingRegion_;
}

BrushTool::~BrushTool()
{
    qCDebug(lcFilter, "~BrushTool() exec\n");
    // The work thread paints into members of this class.
    StopWork();
    releaseWorkingImages();
}

// Must not run while the work thread paints, since that thread reads and writes these images; the
// destructor stops it first. With the coverage back at zero width, DrawOne and DrawPair skip their
// dabs until the next beginStroke.
void BrushTool::releaseWorkingImages()
{
    startMask_ = DataStorage::DataChannel();
    workMask_ = DataStorage::DataChannel();
    startPixels_ = DataStorage::PixelPlane();
    workPixels_ = DataStorage::PixelPlane();
    auxChannel_ = DataStorage::DataChannel();
    auxPlane_ = DataStorage::PixelPlane();
    sourcePixels_ = DataStorage::PixelPlane();
    coverage_ = DataStorage::DataChannel();
    appliedCoverage_ = DataStorage::DataChannel();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::uint16_t>().swap(dabs_.scratch);
    std::vector<std::uint8_t>().swap(tileFlags_);
    eraseSampling_ = EraseSampling();
}

bool BrushTool::HoldsWorkingImages() const
{
    return startMask_.width() > 0 || workMask_.width() > 0 || startPixels_.width() > 0 || workPixels_.width() > 0 ||
           auxChannel_.width() > 0 || auxPlane_.width() > 0 || coverage_.width() > 0 ||
           appliedCoverage_.width() > 0 || !dabs_.scratch.empty();
}

void BrushTool::Detach()
{
    ThreadTool::Detach();
    // A detached tool holds no image memory; the next stroke rebuilds it.
    releaseWorkingImages();
}

// ---- dabs (work thread)

void BrushTool::DrawOne(const sStrokeNode& node)
{
    if (coverage_.width() > 0)
        dabs_.DrawOne(float(node.x), float(node.y));
}

void BrushTool::DrawPair(const sStrokeNode& previous, const sStrokeNode& current)
{
    if (coverage_.width() > 0)
        dabs_.DrawPair(float(previous.x), float(previous.y), float(current.x), float(current.y), PenSize(), PenHard(),
                       [this] { return IsEnabled(); });
}

// ---- the stroke's transaction (GUI thread)

bool BrushTool::beginStroke(int mode, const DPoint& press)
{
    Document::WorkSpace* ws = dataUtils_->workspace();
    const Document::DocumentData::ptr_t& doc = ws->GetDocument();
    // All reasons to refuse come before the first change of state, so a refused stroke opens no
    // transaction and leaves the last snapshots as they were.
    if (mode < ModeMagicBrush || mode > ModeDesaturationBrush)
        return false;
    // The effective mode depends on the chosen mode and on the number of drop and keep colours. At
    // 0 there is no rule to run, so no history step is opened either.
    if (mode == ModeMagicBrush &&
        MagicEffectiveMode(params_.magicMode, int(dataUtils_->dropColors.size()), int(dataUtils_->keepColors.size())) == 0)
        return false;
    const Document::Layer* layer = doc->FindLayer(dataUtils_->foregroundLayerId).get();
    const DataStorage::PixelPlane* pixels = layer ? layer->GetPixels() : nullptr;
    if (!layer || !pixels || !layer->mask)
        return false;

    startMask_ = *layer->mask;
    workMask_ = *layer->mask;
    if (!samePlaneShape(startPixels_, *pixels)) {
        startPixels_ = DataStorage::PixelPlane(pixels->pixelFormat(), pixels->size(), pixels->profile());
        workPixels_ = DataStorage::PixelPlane(pixels->pixelFormat(), pixels->size(), pixels->profile());
    }
    startPixels_ = *pixels;
    workPixels_ = *pixels;
    if (coverage_.size() != pixels->size())
        coverage_ = DataStorage::DataChannel(pixels->size(), DataStorage::ChannelType_UInt16);
    // The coverage adds up within one stroke only. A channel kept from the last stroke still holds
    // its dabs, so it is reset before the applied coverage is set equal to it.
    DataStorage::fillRect(coverage_, IRect(IPoint(0, 0), coverage_.size()), nullptr);
    appliedCoverage_ = coverage_;
    applyRegion_.clear();
    tilesPrepared_ = false;
    // Rounded up, so that a partial tile at the edge gets a flag too: 1000 by 600 pixels give 16
    // by 10 tiles, 160 flags, stored row by row.
    const ISize tiles((pixels->width() + kTile - 1) / kTile, (pixels->height() + kTile - 1) / kTile);
    tileFlags_.assign(std::size_t(tiles.width) * std::size_t(tiles.height), 0);

    ws->BeginTransaction(HistoryName(mode), IconName(mode), 6);

    // Per-mode set-up, from the values the parameters have now.
    const float outer = float(PenSize()) / 2.0f;
    // Hardness is the inner radius as a percentage of the outer one: size 40 with hardness 25
    // gives radii of 20 and 5. Equal settings give equal floats, so the exact comparison below is
    // enough to keep a stamp that still fits.
    const float inner = float(PenHard()) / 100.0f * float(PenSize()) / 2.0f;
    if (dabs_.stamp.outerRadius() != outer || dabs_.stamp.innerRadius() != inner)
        dabs_.stamp.Build(inner, outer);
    // Fixed for the whole stroke: Apply and updateStroke read these copies, not params_, so moving
    // the strength slider halfway cannot give one stroke two strengths.
    strokeMode_ = mode;
    strokeOpacity_ = float(params_.penOpacity) / 100.0f;
    strokeErasedecont_ = params_.erasedecont;
    switch (mode) {
    case ModeEraseBrush:
        prepareEraseSampling(eraseSampling_, params_.sampling, params_.tolerance, params_.erasedecont, *pixels, press,
                             doc->profile, startMask_, auxPlane_, auxChannel_);
        break;
    case ModeRestoreBrush:
        // The work thread reads the source through this copy, not through
        // the document the GUI thread owns.
        if (const Document::Layer* source = doc->FindLayer(dataUtils_->sourceLayerId).get())
            if (const DataStorage::PixelPlane* plane = source->GetPixels())
                sourcePixels_ = *plane;
        break;
    case ModeBlurBrush:
        buildBlurKernels(blurKernels_, BlurRadius());
        break;
    case ModeDesaturationBrush:
        prepareDesaturation(startPixels_, auxPlane_);
        break;
    case ModeMagicBrush: {
        const Document::Layer* source = doc->FindLayer(dataUtils_->sourceLayerId).get();
        // Without a source layer the magic brush computes its alpha from the start pixels. The
        // alpha channel begins at its maximum and gets its computed values tile by tile in Apply.
        auxPlane_ = source && source->GetPixels() ? *source->GetPixels() : startPixels_;
        auxChannel_ = DataStorage::DataChannel(auxPlane_.size(), startMask_.type());
        DataStorage::fillRectMax(auxChannel_, IRect(IPoint(0, 0), auxChannel_.size()));
        const BrushParameters& p = params_;
        magic_.Build(p.magicMode, dataUtils_->keepColors, dataUtils_->dropColors, p.threshold, p.transition,
                     p.alphaPower, p.recovery, p.recoveryColor, p.decont, p.useLab, p.useWeight,
                     startPixels_.pixelFormat(), startPixels_.profile());
        break;
    }
    default:
        break;
    }
    return true;
}

// Moves one batch from the work images to the document. The work thread must not be painting
// meanwhile: this reads the images it writes and clears the region its dabs fill.
void BrushTool::updateStroke()
{
    if (pendingRegion_.isEmpty())
        return;
    Document::WorkSpace* ws = dataUtils_->workspace();
    const int fg = dataUtils_->foregroundLayerId;
    if (DataStorage::DataChannel* mask = ws->GetLayerMaskForWrite(fg))
        mask->copyRegion(workMask_, pendingRegion_, IPoint(0, 0));
    std::uint32_t changes = kMaskChange;
    // Blur and plain erase change the mask only, so for them the layer's pixels are neither copied
    // nor reported as changed.
    const bool colours = strokeMode_ == ModeMagicBrush || strokeMode_ == ModeRestoreBrush ||
                         strokeMode_ == ModeDesaturationBrush ||
                         (strokeMode_ == ModeEraseBrush && eraseSampling_.active && strokeErasedecont_);
    if (colours) {
        if (DataStorage::PixelPlane* pixels = ws->GetLayerPixelsForWrite(fg, 4)) {
            // A channel's bit number is its id: ids 1, 2 and 3 give 0xE, and together with the
            // mask's bit the reported change is 0x400E.
            const std::uint32_t present = workPixels_.channelMask(kColourChannels);
            for (int id = 1; id <= 12; ++id) {
                if (!(present & (1u << id)))
                    continue;
                if (DataStorage::DataChannel* out = pixels->channelForWrite(ChannelId(id)))
                    out->copyRegion(*workPixels_.channel(ChannelId(id)), pendingRegion_, IPoint(0, 0));
            }
            changes |= present;
        }
    }
    for (const IRect& r : pendingRegion_)
        ws->InvalidateLayerChannelsRect(fg, changes, r, true);
    // Unlike pendingRegion_, this region grows until the next stroke begins. If it is still empty
    // at the end, CloseStroke is told that nothing changed.
    if (strokeRegion_.isEmpty())
        strokeRegion_ = pendingRegion_;
    else
        for (const IRect& r : pendingRegion_)
            strokeRegion_.add(r);
    pendingRegion_.clear();
}

void BrushTool::SignalFromWorkThread(int code, const void* nodePtr)
{
    Document::WorkSpace* ws = dataUtils_ ? dataUtils_->workspace() : nullptr;
    if (!ws || !ws->GetDocument())
        return;
    const auto* node = static_cast<const sStrokeNode*>(nodePtr);
    switch (code) {
    case BeginStroke:
        // The flag is set only after beginStroke has opened the transaction. Both regions are
        // cleared even for a refused stroke, so leftovers of the last one are neither copied nor
        // counted.
        if (node && beginStroke(node->toolType, DPoint(node->x, node->y)))
            strokeOpen = true;
        pendingRegion_.clear();
        strokeRegion_.clear();
        break;
    case UpdateStroke:
        updateStroke();
        break;
    case EndStroke:
        CloseStroke(*ws, !strokeRegion_.isEmpty());
        break;
    case CancelStroke:
        CancelStrokeTransaction(*ws);
        break;
    default:
        break;
    }
}

// ---- turning coverage into results (work thread)

template <class F>
void BrushTool::prepareTiles(const IRect& workRect, F prepare)
{
    const ISize size = startPixels_.size();
    const int tilesX = (size.width + kTile - 1) / kTile;
    const auto mark = [&](int tx, int ty) { tileFlags_[std::size_t(ty) * std::size_t(tilesX) + std::size_t(tx)] = 1; };
    if (!tilesPrepared_) {
        // The first Apply prepares its whole rectangle in one go.
        prepare(workRect);
        // Marking whole tiles is right only because Apply passes a tile-aligned rectangle. With
        // any other, the rest of an edge tile would count as prepared and be skipped for the whole
        // stroke.
        for (int ty = workRect.top / kTile; ty * kTile < workRect.bottom; ++ty)
            for (int tx = workRect.left / kTile; tx * kTile < workRect.right; ++tx)
                mark(tx, ty);
        tilesPrepared_ = true;
        return;
    }
    for (int ty = workRect.top / kTile; ty * kTile < workRect.bottom; ++ty)
        for (int tx = workRect.left / kTile; tx * kTile < workRect.right; ++tx) {
            std::uint8_t& flag = tileFlags_[std::size_t(ty) * std::size_t(tilesX) + std::size_t(tx)];
            if (flag)
                continue;
            // The last tile may be partial: in an image 150 wide, tile 2 covers 128..150.
            prepare(IRect(tx * kTile, ty * kTile, std::min((tx + 1) * kTile, size.width),
                          std::min((ty + 1) * kTile, size.height)));
            flag = 1;
        }
}

void BrushTool::Apply(int mode)
{
    if (applyRegion_.isEmpty())
        return;
    // The two erase rules take the region's own rectangles; the other rules run over this bounding
    // box of all new dabs, so two distant dabs in one batch also cost the area between them.
    const IRect workRect = tileAligned(applyRegion_.bounds(), startPixels_.size());
    if (workRect.isEmpty()) {
        applyRegion_.clear();
        return;
    }
    switch (mode) {
    case ModeMagicBrush:
        prepareTiles(workRect, [this](const IRect& r) { magic_.ComputeAlpha(auxPlane_, auxChannel_, r); });
        magic_.ApplyMaskRule(workMask_, workPixels_, startMask_, startPixels_, auxChannel_, auxPlane_, coverage_,
                             workRect);
        break;
    case ModeRestoreBrush:
        if (sourcePixels_.width() > 0)
            applyRestoreRule(sourcePixels_, startPixels_, workPixels_, startMask_, workMask_, coverage_,
                             strokeOpacity_, workRect);
        break;
    case ModeEraseBrush:
        if (!eraseSampling_.active) {
            applyEraseRule(startMask_, workMask_, coverage_, strokeOpacity_, applyRegion_);
        } else {
            prepareTiles(workRect,
                         [this](const IRect& r) { computeEraseTargets(eraseSampling_, auxPlane_, auxChannel_, r); });
            applySampledEraseRule(startMask_, workMask_, auxChannel_, coverage_, strokeOpacity_, applyRegion_);
        }
        break;
    case ModeBlurBrush:
        // Also takes the coverage over as the applied coverage.
        applyBlurRule(blurKernels_, BlurRadius(), startMask_, workMask_, coverage_, appliedCoverage_, workRect);
        break;
    case ModeDesaturationBrush:
        prepareTiles(workRect, [this](const IRect& r) { computeGrayRendition(startPixels_, auxPlane_, r); });
        applyDesaturationRule(startPixels_, workPixels_, auxPlane_, coverage_, strokeOpacity_, workRect);
        break;
    default:
        break;
    }
    // Only the region is cleared. The coverage stays and keeps growing, and the rules start again
    // from the snapshots, so a second pass over a spot does not work on its own earlier result.
    applyRegion_.clear();
}

} // namespace Ilvex
