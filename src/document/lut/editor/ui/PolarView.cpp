/*
 * Draws a colour wheel with a movable grid of nodes over it and turns mouse edits into offsets
 * from each node's base position. The offsets in grid_ are what counts; screen_ and the marker
 * rectangles are derived from them and are recomputed when the widget or the grid changes size.
 * Keys, selection and drag starts sit in flat arrays indexed by node number. An edit moves nodes,
 * marks them as keys, refills the nodes between keys and then reports through a short timer. The
 * wheel, the source image and its colour distribution are made on worker threads, which publish a
 * finished image and queue a repaint.
 */
#include "document/lut/editor/ui/PolarView.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/resample/ResamplePlane.h"
#include "document/lut/Lut3D.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kWheelRadius = 350;
constexpr int kWheelMargin = 10;
// Source images above this many pixels are reduced to about a megapixel
// before their colours are plotted.
constexpr double kMaxSourcePixels = 1572864.0;
constexpr double kReducedPixels = 1048576.0;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int roundAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

double scale()
{
    return Ilvex::Style::scaleFactor();
}

bool isZero(const PolarGridPoint& p)
{
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

} // namespace

// The thread has to be joined before its member is destroyed, because destroying a joinable
// std::thread terminates the program.
PolarView::sJob::~sJob()
{
    stop();
    ready = false;
}

// Asks the body to give up and blocks until it has returned, so it must be called from a thread
// other than the job's own. The cancel flag stays set afterwards; restartJob clears it for the
// next run.
void PolarView::sJob::stop()
{
    if (thread.joinable()) {
        progress.cancel = true;
        thread.join();
    }
}

// The first grid has 8 sectors and 8 circles, which makes 7 * 8 + 1 = 57 nodes, since the centre
// counts once.
PolarView::PolarView(QWidget* parent) : QFrame(parent), grid_(8, 8)
{
    recalcNodes(true);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    // Each edit restarts this single shot, so a run of quick edits leads to one valueChanged, 50
    // ms after the last of them.
    changeTimer_.setInterval(50);
    changeTimer_.setSingleShot(true);
    connect(&changeTimer_, &QTimer::timeout, this, &PolarView::valueChanged);
}

PolarView::~PolarView()
{
    // The source job first: it is the one that could hand a new image to the
    // distribution job.
    sourceJob_.stop();
    // Stopping here and not leaving it to ~sJob keeps the other members that the bodies use, such
    // as converter_, alive until the threads have ended, whatever the order of declaration.
    distributionJob_.stop();
    wheelJob_.stop();
}

// Fits the largest centred square into the contents and takes the radius from it. Returns false
// for an empty area; contents_ is then already new while radius_, centre_ and square_ keep their
// last values, so callers must stop on false.
bool PolarView::updateGeometry()
{
    const QRect cr = contentsRect();
    contents_ = cr;
    const int wc = cr.width(), hc = cr.height();
    if (wc < 1 || hc < 1)
        return false;
    const int m = std::min(wc, hc);
    // The factor is 350 / 360, that is kWheelRadius over kWheelRadius plus kWheelMargin, so the
    // three numbers belong together. A square of 300 pixels gives floor(150 * 0.9722222) = 145.
    radius_ = std::floor(float(m / 2) * 0.9722222f);
    centre_ = QPointF((cr.left() + cr.right()) / 2 + 0.5, (cr.top() + cr.bottom()) / 2 + 0.5);
    square_ = QRect(cr.left() + (wc - m) / 2, cr.top() + (hc - m) / 2, m, m);
    return true;
}

// The centre is node 0 whatever the sector; the rings follow from the inside out. With 8 sectors,
// circle 2 and sector 3 give (2 - 1) * 8 + 3 + 1 = 12.
int PolarView::nodeIndex(int circle, int sector) const
{
    return circle == 0 ? 0 : (circle - 1) * sectors_ + sector + 1;
}

// The inverse of nodeIndex, circle first: with 8 sectors, node 12 gives 11 / 8 + 1 = 2 and 11 % 8
// = 3. The centre comes back as sector 0.
std::pair<int, int> PolarView::nodePlace(int node) const
{
    if (node <= 0 || sectors_ <= 0)
        return {0, 0};
    return {(node - 1) / sectors_ + 1, (node - 1) % sectors_};
}

// The grids are addressed sector first, the other way round from the pair that nodePlace returns.
// There is no range check here, so the node must be valid and screen_ must already have the grid's
// size.
PolarView::GridPoint& PolarView::screenAt(int node)
{
    const auto [c, s] = nodePlace(node);
    return screen_.at(s, c);
}

PolarView::GridPoint& PolarView::gridAt(int node)
{
    const auto [c, s] = nodePlace(node);
    return grid_.at(s, c);
}

// Gives a zero point when the node is out of range or screen_ does not match the grid yet, as
// before the first layout.
PolarView::GridPoint PolarView::nodeScreen(int node) const
{
    if (node < 0 || node >= nodeCount() || screen_.width() != grid_.width() || screen_.height() != grid_.height() ||
        screen_.width() == 0)
        return {};
    const auto [c, s] = nodePlace(node);
    return screen_.at(s, c);
}

QRect PolarView::nodeRect(int node) const
{
    return node >= 0 && node < int(rects_.size()) ? rects_[std::size_t(node)] : QRect();
}

// The grid holds the centre once per sector, while edits go to the copy of sector 0. Without this
// step the other spokes would still start at the old centre, since painting reads each sector's
// own copy.
void PolarView::copyCentre()
{
    for (int s = 1; s < sectors_; ++s) {
        grid_.at(s, 0) = grid_.at(0, 0);
        if (screen_.width() == grid_.width())
            screen_.at(s, 0) = screen_.at(0, 0);
    }
}

// With reset, keys, selection and current node return to their starting state; without it only
// positions and rectangles are derived again from the offsets. Grids with fewer than two circles
// have no nodes.
void PolarView::recalcNodes(bool reset)
{
    sectors_ = int(grid_.width());
    circles_ = int(grid_.height());
    const int N = circles_ > 1 ? (circles_ - 1) * sectors_ + 1 : 0;
    if (reset) {
        // The node state is sized even while the widget has no area, so that
        // editing calls before the first layout stay in bounds.
        rects_.assign(std::size_t(N), QRect());
        keys_.assign(std::size_t(N), false);
        selected_.assign(std::size_t(N), false);
        dragStart_.assign(std::size_t(N), QPoint());
        if (N > 0) {
            // The centre and the outer ring start as keys (nodes 0 and 49 to 56 in an 8 by 8
            // grid). The editing code does not clear these flags, so an inner node finds a key on
            // both sides of its spoke.
            keys_[0] = true;
            for (int k = N - sectors_; k < N; ++k)
                keys_[std::size_t(k)] = true;
            selected_[0] = true;
        }
        current_ = 0;
    }
    // Without an area there are no positions to compute. screen_ may then differ in size from
    // grid_, which is why other methods compare the two before they use it.
    if (!updateGeometry())
        return;
    if (reset)
        screen_ = Grid(grid_.width(), grid_.height());
    else if (screen_.width() != grid_.width() || screen_.height() != grid_.height())
        return;
    for (int c = 0; c < circles_; ++c) {
        for (int s = 0; s < sectors_; ++s) {
            const GridPoint base = PolarGridBase(c, s, sectors_, circles_);
            const GridPoint& off = grid_.at(s, c);
            // Offsets are in units of the radius: at radius 145 an offset of 0.1 moves a node 14.5
            // pixels. The level goes from the range -1 to 1 to 0 to 1, so an untouched node has
            // 0.5.
            screen_.at(s, c) = {float(centre_.x()) + radius_ * (base.x + off.x),
                                float(centre_.y()) + radius_ * (base.y + off.y), (off.z + 1.0f) * 0.5f};
        }
    }
    updateNodeRects();
}

void PolarView::updateNodeRect(int node)
{
    if (node < 0 || node >= int(rects_.size()) || screen_.width() != grid_.width() || screen_.width() == 0)
        return;
    const GridPoint p = nodeScreen(node);
    // Keys get twice the half size of other nodes. Both corners belong to the rectangle, so at
    // scale 1 a key is 9 pixels wide and another node 5. The rectangle is also the area that
    // reacts to the mouse, so it must be renewed whenever a key flag changes.
    const int h = roundAway(scale() * (keys_[std::size_t(node)] ? 4.0 : 2.0));
    const int x = int(p.x), y = int(p.y);
    rects_[std::size_t(node)] = QRect(QPoint(x - h, y - h), QPoint(x + h, y + h));
}

void PolarView::updateNodeRects()
{
    for (int k = 0; k < int(rects_.size()); ++k)
        updateNodeRect(k);
}

// Covers the largest selection frame that paintEvent draws, but not the grid lines; a moved node
// needs a full update.
void PolarView::repaintAround(int node)
{
    const GridPoint p = nodeScreen(node);
    const int h = roundAway(scale() * 8.0);
    update(QRect(QPoint(int(p.x) - h, int(p.y) - h), QPoint(int(p.x) + h, int(p.y) + h)));
}

// Jobs ---------------------------------------------------------------------

void PolarView::restartJob(sJob& job, std::function<void()> body)
{
    // The order matters: once the old thread is joined nothing else writes to the job, and
    // assigning to a thread that is still joinable would terminate the program. Clearing ready
    // keeps the old image from being drawn while the new one is made.
    job.stop();
    job.ready = false;
    job.progress.cancel = false;
    job.thread = std::thread(std::move(body));
}

// Runs on the worker thread. The image is stored under the mutex before ready is set, so whoever
// sees ready finds the new image. The repaint is queued because widgets may only be touched on the
// GUI thread.
void PolarView::publish(sJob& job, const QImage& image)
{
    {
        QMutexLocker lock(&job.progress.mutex);
        job.image = image;
    }
    job.ready = true;
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void PolarView::startWheelJob()
{
    // The model is read here, on the calling thread, and captured as a value, so the worker does
    // not read colorSpace_ while the GUI may be changing it.
    const int model = PolarModelIndex(colorSpace_);
    restartJob(wheelJob_, [this, model] {
        sJob& job = wheelJob_;
        {
            QMutexLocker lock(&job.progress.mutex);
            job.progress.reset();
        }
        QImage image;
        const bool done =
            converter_.renderWheel(model, kWheelRadius, kWheelMargin, image, &job.progress, kPolarChromaScale);
        if (done && !job.progress.cancel)
            publish(job, image);
    });
}

void PolarView::startDistributionJob()
{
    const int model = PolarModelIndex(colorSpace_);
    restartJob(distributionJob_, [this, model] {
        sJob& job = distributionJob_;
        {
            QMutexLocker lock(&job.progress.mutex);
            job.progress.reset();
        }
        // With no source image the body ends without publishing, and the distribution stays not
        // ready.
        if (!sourceJob_.ready)
            return;
        QImage source;
        {
            // The lock is held just for the copy, which is cheap since QImage shares its data;
            // rendering then works on that copy while the source job may publish another.
            QMutexLocker lock(&sourceJob_.progress.mutex);
            source = sourceJob_.image;
        }
        QImage image;
        const bool done = converter_.renderDistribution(model, kWheelRadius, kWheelMargin, image, source,
                                                        kPolarChromaScale, &job.progress);
        if (done && !job.progress.cancel)
            publish(job, image);
    });
}

// Any failure or cancel returns before publish, and then the distribution job is not restarted
// either.
void PolarView::setOrigImage(const Ilvex::DataStorage::PixelPlane& plane)
{
    using namespace Ilvex::DataStorage;
    restartJob(sourceJob_, [this, plane] {
        sJob& job = sourceJob_;
        {
            QMutexLocker lock(&job.progress.mutex);
            job.progress.reset();
        }
        QImage image;
        const double pixels = double(plane.width()) * double(plane.height());
        if (pixels <= kMaxSourcePixels) {
            if (!planeToImage(image, {}, plane, true))
                return;
        } else {
            // Scaling both sides by the root of the pixel ratio keeps the proportions: 4000 x 3000
            // gives c = 0.2956 and a size of 1182 x 887. The lower limit of 1 keeps a very narrow
            // image from losing a side.
            const double c = std::sqrt(kReducedPixels / pixels);
            const Ilvex::ISize size(std::max(1, roundAway(plane.width() * c)), std::max(1, roundAway(plane.height() * c)));
            PixelPlane reduced(plane.pixelFormat(), size);
            if (!resamplePlanePremultiplied(reduced, reduced.rect(), plane, plane.rect(), false, &job.progress))
                return;
            if (job.progress.cancel || !planeToImage(image, {}, reduced, true))
                return;
        }
        if (job.progress.cancel)
            return;
        publish(job, image);
        // The distribution job restarts on the GUI thread, which owns the
        // job threads; it reads its own copy of the image just published.
        QMetaObject::invokeMethod(
            this, [this] { startDistributionJob(); }, Qt::QueuedConnection);
    });
}

// Returns a copy taken under the lock, or a null image while the job has no result. The two
// getters below work the same way.
QImage PolarView::wheelImage() const
{
    if (!wheelJob_.ready)
        return {};
    QMutexLocker lock(&wheelJob_.progress.mutex);
    return wheelJob_.image;
}

QImage PolarView::distributionImage() const
{
    if (!distributionJob_.ready)
        return {};
    QMutexLocker lock(&distributionJob_.progress.mutex);
    return distributionJob_.image;
}

QImage PolarView::sourceImage() const
{
    if (!sourceJob_.ready)
        return {};
    QMutexLocker lock(&sourceJob_.progress.mutex);
    return sourceJob_.image;
}

// Waits without cancelling, so running jobs deliver their results. Queued calls are not run here;
// a distribution restart posted by the source job is still to come afterwards.
void PolarView::joinJobs()
{
    for (sJob* job : {&sourceJob_, &distributionJob_, &wheelJob_})
        if (job->thread.joinable())
            job->thread.join();
}

void PolarView::waitForJobs()
{
    // The source job's queued restart of the distribution job needs the
    // event loop; loop until nothing more is started.
    for (int round = 0; round < 4; ++round) {
        for (sJob* job : {&sourceJob_, &distributionJob_, &wheelJob_}) {
            if (job->thread.joinable())
                job->thread.join();
        }
        QCoreApplication::processEvents();
    }
}

// Model, grid and table ------------------------------------------------------

void PolarView::setBackgroundColor(const QColor& color)
{
    if (color == background_)
        return;
    background_ = color;
    update();
}

// Values outside 1 to 7 and the current model are ignored. When the source image is not ready yet,
// its own queued restart picks up the new model later.
void PolarView::setColorSpace(eColorSpace model)
{
    if (int(model) < 1 || int(model) > 7 || model == colorSpace_)
        return;
    colorSpace_ = model;
    startWheelJob();
    if (sourceJob_.ready)
        startDistributionJob();
}

// Installs a grid from outside, which does not count as an edit: currNodeChanged is emitted,
// valueChanged is not.
void PolarView::setGrid(eColorSpace model, const Grid& grid)
{
    if (&grid != &grid_)
        grid_ = grid;
    recalcNodes(true);
    // This has to follow recalcNodes, which sizes keys_ and sets the starting keys. Recovered keys
    // are only added, so the centre and the outer ring remain keys even if they are not among
    // them.
    const std::vector<bool> recovered = PolarGridRecoverKeys(grid_);
    for (std::size_t k = 0; k < keys_.size() && k < recovered.size(); ++k) {
        if (recovered[k])
            keys_[k] = true;
    }
    updateNodeRects();
    setColorSpace(model);
    emit currNodeChanged();
    update();
}

// The old offsets are not resampled to the new size; a new grid replaces them, and keys and
// selection start again. Negative sizes count as 0.
void PolarView::setGridSize(int sectors, int circles)
{
    if (sectors == sectors_ && circles == circles_)
        return;
    grid_ = Grid(std::max(0, sectors), std::max(0, circles));
    recalcNodes(true);
    update();
    emit currNodeChanged();
}

// A grid that is already all zero returns early, and then the keys and the selection stay as they
// are too.
void PolarView::resetGrid()
{
    const std::int64_t count = grid_.width() * grid_.height();
    bool zero = true;
    for (std::int64_t i = 0; i < count && zero; ++i)
        zero = isZero(grid_.data()[i]);
    if (zero)
        return;
    grid_.fill(GridPoint{});
    recalcNodes(true);
    update();
    emit currNodeChanged();
}

bool PolarView::makeLUTbyOffs(eColorSpace model, const Grid& grid, std::vector<float>& table, int n) const
{
    return PolarGridMakeLut(converter_, int(model), grid, table, n);
}

bool PolarView::makeGridFromLut(const Ilvex::Document::LutGrid& lut)
{
    // Works on local copies, so a failed conversion leaves the view's model and grid untouched.
    eColorSpace model = colorSpace_;
    Grid grid;
    if (!PolarGridFromLut(converter_, lut, model, grid))
        return false;
    setGrid(model, grid);
    return true;
}

// Editing --------------------------------------------------------------------

float PolarView::currZOff() const
{
    if (grid_.width() == 0 || current_ < 0 || current_ >= nodeCount())
        return 0.0f;
    const auto [c, s] = nodePlace(current_);
    return grid_.at(s, c).z;
}

// Sector first, the reverse of nodePlace: node 12 of a grid with 8 sectors gives {3, 2}.
std::pair<int, int> PolarView::currNode() const
{
    const auto [c, s] = nodePlace(current_);
    return {s, c};
}

// Makes the node a key at its present place, so later interpolation no longer moves it. A node
// that is already selected keeps the whole selection, which lets a press on it start a group drag;
// any other node replaces the selection.
void PolarView::selectNode(int node)
{
    if (node < 0 || node >= nodeCount())
        return;
    if (!keys_[std::size_t(node)]) {
        keys_[std::size_t(node)] = true;
        updateNodeRect(node);
        repaintAround(node);
    }
    if (!selected_[std::size_t(node)]) {
        for (int k = 0; k < nodeCount(); ++k) {
            if (selected_[std::size_t(k)]) {
                selected_[std::size_t(k)] = false;
                repaintAround(k);
            }
        }
        selected_[std::size_t(node)] = true;
        repaintAround(node);
    }
    if (node != current_) {
        current_ = node;
        emit currNodeChanged();
    }
}

// Takes a widget position and a level from 0 to 1 and stores them as an offset. It neither marks
// the node as a key nor refills its neighbours; callers do that. The result tells whether anything
// changed.
bool PolarView::moveNode(int node, QPointF p, float level)
{
    if (node < 0 || node >= nodeCount() || !updateGeometry() || screen_.width() != grid_.width())
        return false;
    const double lo = 0.5, hi = square_.width() - 0.5;
    p.setX(std::clamp(p.x(), square_.left() + lo, square_.left() + hi));
    p.setY(std::clamp(p.y(), square_.top() + lo, square_.top() + hi));
    GridPoint& screen = screenAt(node);
    bool changed = false;
    if (!(screen.x == float(p.x()) && screen.y == float(p.y()) && screen.z == level)) {
        screen = {float(p.x()), float(p.y()), level};
        const auto [c, s] = nodePlace(node);
        const GridPoint base = node == 0 ? GridPoint{} : PolarGridBase(c, s, sectors_, circles_);
        GridPoint& off = gridAt(node);
        // Inverts the mapping of recalcNodes. With the centre at 199.5, radius 145 and a base x of
        // 0.5, a position of 286.5 gives 87 / 145 - 0.5 = 0.1.
        off.x = (float(p.x()) - float(centre_.x())) / radius_ - base.x;
        off.y = (float(p.y()) - float(centre_.y())) / radius_ - base.y;
        off.z = (level - 0.5f) * 2.0f;
        if (node == 0)
            copyCentre();
        changed = true;
    }
    updateNodeRect(node);
    return changed;
}

// Puts the node back to its base with a zero offset and leaves its key flag alone. The offset is
// cleared even when there is no layout yet. False means it was zero already.
bool PolarView::resetNode(int node)
{
    if (node < 0 || node >= nodeCount())
        return false;
    bool changed = false;
    GridPoint& off = gridAt(node);
    if (!isZero(off)) {
        off = {};
        if (screen_.width() == grid_.width() && screen_.width() > 0 && updateGeometry()) {
            const auto [c, s] = nodePlace(node);
            const GridPoint base = node == 0 ? GridPoint{} : PolarGridBase(c, s, sectors_, circles_);
            screenAt(node) = {float(centre_.x()) + radius_ * base.x, float(centre_.y()) + radius_ * base.y, 0.5f};
        }
        if (node == 0)
            copyCentre();
        changed = true;
    }
    updateNodeRect(node);
    return changed;
}

// Refills the nodes strictly between two circles of one sector; the ends stay put and may come in
// either order. The steps are linear on the screen: from circle 2 at x = 100 to circle 5 at x =
// 130, circles 3 and 4 land on 110 and 120.
void PolarView::interpolateSpan(int circleA, int circleB, int sector)
{
    const int lo = std::min(circleA, circleB), hi = std::max(circleA, circleB);
    if (hi - lo <= 1 || lo < 0 || hi >= circles_ || sector < 0 || sector >= sectors_)
        return;
    const int nLo = nodeIndex(lo, sector), nHi = nodeIndex(hi, sector);
    // Between two untouched ends the inner nodes are reset to exact zeros. Interpolated positions
    // could leave tiny rounding offsets, and isZero would then take the nodes for edited ones.
    if (isZero(gridAt(nLo)) && isZero(gridAt(nHi))) {
        for (int c = lo + 1; c < hi; ++c)
            resetNode(nodeIndex(c, sector));
        return;
    }
    const GridPoint a = nodeScreen(nLo), b = nodeScreen(nHi);
    const float span = float(hi - lo);
    for (int h = 1; h < hi - lo; ++h) {
        const float f = float(h);
        moveNode(nodeIndex(lo + h, sector), QPointF(a.x + f * (b.x - a.x) / span, a.y + f * (b.y - a.y) / span),
                 a.z + f * (b.z - a.z) / span);
    }
}

// Refills the spans from this node to the nearest key on each side of its spoke. The centre lies
// on every spoke, so it refills one span per sector. Key flags of nodes edited together must be
// set before the call, or this would overwrite those that are not marked yet.
void PolarView::propagateNode(int node)
{
    if (node < 0 || node >= nodeCount())
        return;
    if (node == 0) {
        for (int s = 0; s < sectors_; ++s) {
            for (int c = 1; c < circles_; ++c) {
                if (keys_[std::size_t(nodeIndex(c, s))]) {
                    interpolateSpan(0, c, s);
                    break;
                }
            }
        }
        return;
    }
    const auto [c, s] = nodePlace(node);
    for (int o = c + 1; o < circles_; ++o) {
        if (keys_[std::size_t(nodeIndex(o, s))]) {
            interpolateSpan(o, c, s);
            break;
        }
    }
    for (int i = c - 1; i >= 0; --i) {
        if (keys_[std::size_t(nodeIndex(i, s))]) {
            interpolateSpan(i, c, s);
            break;
        }
    }
}

// For an inner node that has just stopped being a key: the whole span between the keys around it
// is refilled, including neighbours that were interpolated towards it.
void PolarView::reinterpolateNode(int node)
{
    if (node <= 0 || node >= nodeCount())
        return;
    const auto [c, s] = nodePlace(node);
    if (c < 1 || c > circles_ - 2)
        return;
    int outer = -1, inner = -1;
    for (int o = c + 1; o < circles_ && outer < 0; ++o) {
        if (keys_[std::size_t(nodeIndex(o, s))])
            outer = o;
    }
    for (int i = c - 1; i >= 0 && inner < 0; --i) {
        if (keys_[std::size_t(nodeIndex(i, s))])
            inner = i;
    }
    if (outer >= 0 && inner >= 0)
        interpolateSpan(inner, outer, s);
}

// Sets one level for the whole selection when the current node is part of it, otherwise for the
// current node alone. An offset of 0.5 shows as level 0.75. Without doEmit no valueChanged is
// scheduled, though one already waiting still fires.
void PolarView::setCurrZOff(float zoff, bool doEmit)
{
    if (grid_.width() == 0 || current_ < 0 || current_ >= nodeCount())
        return;
    zoff = std::clamp(zoff, -1.0f, 1.0f);
    const float level = (zoff + 1.0f) * 0.5f;
    auto apply = [&](int k) {
        GridPoint& off = gridAt(k);
        if (!(off.z == zoff)) {
            off.z = zoff;
            if (screen_.width() == grid_.width() && screen_.width() > 0)
                screenAt(k).z = level;
            if (k == 0)
                copyCentre();
        }
    };
    if (selected_[std::size_t(current_)]) {
        // All flags come before the first propagateNode, so that selected nodes on one spoke bound
        // each other's spans. A span next to a node not yet set is computed again when that node's
        // turn comes.
        for (int k = 0; k < nodeCount(); ++k) {
            if (selected_[std::size_t(k)])
                keys_[std::size_t(k)] = true;
        }
        for (int k = 0; k < nodeCount(); ++k) {
            if (selected_[std::size_t(k)]) {
                apply(k);
                propagateNode(k);
            }
        }
    } else {
        apply(current_);
        keys_[std::size_t(current_)] = true;
        propagateNode(current_);
    }
    updateNodeRects();
    update();
    if (doEmit)
        changeTimer_.start();
}

// Selecting does not make keys; the next drag or level change turns the whole selection into keys.
void PolarView::doSelectAll()
{
    bool changed = false;
    for (std::size_t k = 0; k < selected_.size(); ++k) {
        changed = changed || !selected_[k];
        selected_[k] = true;
    }
    if (changed)
        update();
}

// Leaves the current node selected rather than nothing.
void PolarView::doDeselect()
{
    bool changed = false;
    for (int k = 0; k < nodeCount(); ++k) {
        const bool want = k == current_;
        changed = changed || selected_[std::size_t(k)] != want;
        selected_[std::size_t(k)] = want;
    }
    if (changed)
        update();
}

// Changes the cursor only when the hit state changes, unless forced. hover_ also decides whether
// mousePressEvent looks for a node at all.
void PolarView::updateHoverCursor(QPoint position, bool force)
{
    if (rects_.empty()) {
        if (hover_ || force) {
            hover_ = false;
            unsetCursor();
        }
        return;
    }
    const bool hit = std::any_of(rects_.begin(), rects_.end(), [&](const QRect& r) { return r.contains(position); });
    if (hit == hover_ && !force)
        return;
    hover_ = hit;
    if (hit)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void PolarView::endDrag()
{
    dragged_ = -1;
    pressPos_ = QPoint();
}

void PolarView::mousePressEvent(QMouseEvent* event)
{
    buttonDown_ = true;
    if (!hover_)
        return;
    const QPoint pos = event->pos();
    const int N = nodeCount();
    // Markers can overlap, so keys with an offset win, the centre first and then the lowest
    // number. If there is none, the last ring node under the pointer is taken, and an untouched
    // centre comes last. With nodes 5, 9 and 12 under the pointer and only 9 an edited key, 9 is
    // picked; without it, 12.
    auto candidate = [&](int k) {
        return rects_[std::size_t(k)].contains(pos) && !isZero(gridAt(k)) && keys_[std::size_t(k)];
    };
    int picked = -1;
    if (N > 0 && candidate(0)) {
        picked = 0;
    } else {
        int last = -1;
        for (int k = 1; k < N && picked < 0; ++k) {
            if (candidate(k))
                picked = k;
            else if (rects_[std::size_t(k)].contains(pos))
                last = k;
        }
        if (picked < 0)
            picked = last;
        if (picked < 0 && N > 0 && rects_[0].contains(pos))
            picked = 0;
    }
    if (picked < 0)
        return;

    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        if (event->buttons() == Qt::LeftButton) {
            updateHoverCursor(pos, true);
            // Toggles the mark alone: the node does not become a key or the current node, so the
            // current node can end up outside the selection. setCurrZOff has a branch for that.
            selected_[std::size_t(picked)] = !selected_[std::size_t(picked)];
            repaintAround(picked);
        }
        return;
    }
    if (mods != Qt::NoModifier)
        return;

    if (event->buttons() == Qt::LeftButton) {
        updateHoverCursor(pos, true);
        dragged_ = picked;
        pressPos_ = pos;
        // The starts are recorded before selectNode. If the picked node was not selected, the
        // other nodes drop out of the selection there and their starts go unused.
        for (int k = 0; k < N; ++k) {
            if (k == picked || selected_[std::size_t(k)]) {
                const GridPoint p = nodeScreen(k);
                dragStart_[std::size_t(k)] = QPoint(int(p.x), int(p.y));
            }
        }
        selectNode(picked);
        return;
    }
    if (event->buttons() == Qt::RightButton) {
        bool changed = false;
        // Centre and outer ring nodes must stay keys, so they are only reset to their base. An
        // inner node loses its key and falls back onto the line between its neighbours. With keys
        // on circles 0, 2, 4 and 7, removing 2 refills 0 to 4, and removing 4 then refills 0 to 7.
        auto treat = [&](int k) {
            if (!keys_[std::size_t(k)])
                return;
            const auto [c, s] = nodePlace(k);
            if (k == 0 || c == circles_ - 1) {
                if (resetNode(k)) {
                    propagateNode(k);
                    changed = true;
                }
            } else {
                keys_[std::size_t(k)] = false;
                updateNodeRect(k);
                reinterpolateNode(k);
                changed = true;
            }
        };
        if (selected_[std::size_t(picked)]) {
            for (int k = 0; k < N; ++k) {
                if (selected_[std::size_t(k)])
                    treat(k);
            }
        } else if (keys_[std::size_t(picked)]) {
            treat(picked);
        } else {
            return;
        }
        if (changed) {
            updateHoverCursor(pos, false);
            update();
            // The signal goes out at once and covers an edit still waiting in the timer, so
            // stopping the timer avoids a second one.
            changeTimer_.stop();
            emit valueChanged();
            emit currNodeChanged();
        }
    }
}

void PolarView::mouseMoveEvent(QMouseEvent* event)
{
    if (!buttonDown_) {
        updateHoverCursor(event->pos(), false);
        // The probe follows the pointer, so each move without a button repaints the whole widget.
        update();
        return;
    }
    if (dragged_ < 0)
        return;
    if (event->buttons() & Qt::LeftButton) {
        const QPoint delta = event->pos() - pressPos_;
        const int N = nodeCount();
        // Moves first, then key flags, then propagation: the spans need the final positions of all
        // selected nodes and must not run across one of them.
        for (int k = 0; k < N; ++k) {
            if (selected_[std::size_t(k)]) {
                // Counting from the recorded start, not from the last position, keeps rounding
                // from adding up, and nodes held back at the border return to their places when
                // the pointer does. The half pixel puts the node at the middle of its pixel.
                const QPoint start = dragStart_[std::size_t(k)] + delta;
                moveNode(k, QPointF(start.x() + 0.5, start.y() + 0.5), nodeScreen(k).z);
            }
        }
        for (int k = 0; k < N; ++k) {
            if (selected_[std::size_t(k)])
                keys_[std::size_t(k)] = true;
        }
        for (int k = 0; k < N; ++k) {
            if (selected_[std::size_t(k)])
                propagateNode(k);
        }
        updateNodeRects();
        update();
        changeTimer_.start();
        return;
    }
    // The button went up outside the widget's sight: end the drag, and hand
    // on the edit still waiting in the timer.
    const bool pending = changeTimer_.isActive();
    changeTimer_.stop();
    buttonDown_ = event->buttons() != Qt::NoButton;
    endDrag();
    updateHoverCursor(event->pos(), true);
    if (pending)
        emit valueChanged();
}

void PolarView::mouseReleaseEvent(QMouseEvent* event)
{
    buttonDown_ = event->buttons() != Qt::NoButton;
    if (event->button() == Qt::LeftButton && dragged_ >= 0) {
        endDrag();
        updateHoverCursor(event->pos(), true);
        // An active timer means the last edit has not been reported yet; it goes out now instead
        // of up to 50 ms later. If the timer has already fired, there is nothing to add.
        if (changeTimer_.isActive()) {
            changeTimer_.stop();
            emit valueChanged();
        }
    }
}

// Marks where a colour with components from 0 to 255 lies on the wheel and, with select, picks the
// nearest node by rounding its angle and distance to grid steps.
void PolarView::showEyeDropColor(const QColor& color, bool select)
{
    float h = 0.0f, q = 0.0f, e = 0.0f;
    converter_.toPolar(PolarModelIndex(colorSpace_), h, q, e, float(color.red()), float(color.green()),
                       float(color.blue()));
    if (!updateGeometry())
        return;
    // The y term is subtracted because angles run counterclockwise while widget coordinates grow
    // downwards.
    const QPoint marker(int(float(centre_.x()) + kPolarChromaScale * radius_ * q * std::cos(h)),
                        int(float(centre_.y()) - kPolarChromaScale * radius_ * q * std::sin(h)));
    if (marker != eyeDrop_) {
        eyeDrop_ = marker;
        update();
    }
    if (!select || sectors_ <= 0 || circles_ < 2)
        return;
    // Hue in sector steps: a quarter turn in a grid of 8 sectors gives 2. A distance that rounds
    // to ring 0 selects the centre, and one beyond the grid the outer ring.
    const double A = sectors_ * double(h) / 6.283185307179586;
    const float B = q * kPolarChromaScale * float(circles_ - 1);
    const int ring = std::min(roundAway(B), circles_ - 1);
    if (ring <= 0) {
        selectNode(0);
        return;
    }
    // Wraps into 0 to sectors_ - 1 for both signs: with 8 sectors, 7.6 rounds to 8 and becomes 0,
    // while -1 becomes 7.
    const int s = ((roundAway(A) % sectors_) + sectors_) % sectors_;
    selectNode(s + sectors_ * (ring - 1) + 1);
}

// A null point stands for no marker, here and in drawProbe.
void PolarView::clearEyeDrop()
{
    if (eyeDrop_.isNull())
        return;
    eyeDrop_ = QPoint();
    update();
}

void PolarView::leaveEvent(QEvent* event)
{
    eyeDrop_ = QPoint();
    update();
    QFrame::leaveEvent(event);
}

void PolarView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Before the first layout there are no positions yet; the node state
    // set meanwhile (an installed grid's keys) stays.
    if (screen_.width() != grid_.width() || screen_.height() != grid_.height())
        screen_ = Grid(grid_.width(), grid_.height());
    // Offsets are relative to the radius, so the grid scales with the widget while keys and
    // selection are kept.
    recalcNodes(false);
    update();
}

// Painting -------------------------------------------------------------------

void PolarView::drawImages(QPainter& painter, const QRect&)
{
    // The distribution is laid over the wheel, so it is not drawn until the wheel is ready.
    if (wheelJob_.ready) {
        painter.drawImage(square_, wheelImage());
        if (distributionJob_.ready)
            painter.drawImage(square_, distributionImage());
    } else if (!wheelJob_.thread.joinable()) {
        // The first paint starts the wheel. A thread that has finished stays joinable until it is
        // joined, so a job that failed is not started again on every paint.
        startWheelJob();
    }
}

void PolarView::paintEvent(QPaintEvent* event)
{
    if (frameWidth() >= 1)
        QFrame::paintEvent(event);
    if (!updateGeometry())
        return;
    // Catches a grid whose size changed while the widget had no area.
    if (screen_.width() != grid_.width() || screen_.height() != grid_.height()) {
        screen_ = Grid(grid_.width(), grid_.height());
        recalcNodes(false);
    }
    QPainter painter(this);
    painter.fillRect(contents_, background_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    drawImages(painter, contents_);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(0.4);
    // The dashed circle lies where showEyeDropColor puts a chroma of 1, as both use the same
    // factor.
    const double r = double(kPolarChromaScale) * radius_;
    painter.drawEllipse(centre_, r, r);
    painter.setOpacity(1.0);

    if (screen_.width() == grid_.width() && screen_.width() > 0) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        QVector<QLineF> lines;
        // Two lines per node outside the centre, one inwards along the spoke and one to the next
        // sector: 2 * 7 * 8 = 112 for an 8 by 8 grid. The modulo below closes each ring from the
        // last sector to the first.
        lines.reserve(2 * (circles_ - 1) * sectors_);
        for (int c = 1; c < circles_; ++c) {
            for (int s = 0; s < sectors_; ++s) {
                const GridPoint& a = screen_.at(s, c - 1);
                const GridPoint& b = screen_.at(s, c);
                const GridPoint& n = screen_.at((s + 1) % sectors_, c);
                lines.append(QLineF(a.x, a.y, b.x, b.y));
                lines.append(QLineF(b.x, b.y, n.x, n.y));
            }
        }
        painter.drawLines(lines);

        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (int k = 0; k < nodeCount(); ++k) {
            // The marker's grey shows the level: 0.5 gives 127.5, rounded to 128. The clamp is
            // needed because QColor accepts only 0 to 255.
            const int g = std::clamp(roundAway(nodeScreen(k).z * 255.0), 0, 255);
            const QRect& hr = rects_[std::size_t(k)];
            painter.setBrush(QColor(g, g, g));
            // An outline one pixel wide reaches one pixel past the rectangle's width and height,
            // so the corner is pulled in to make the painted marker fill exactly hr.
            painter.drawRect(QRect(hr.topLeft(), QPoint(hr.right() - 1, hr.bottom() - 1)));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (int k = 0; k < nodeCount(); ++k) {
            if (!selected_[std::size_t(k)])
                continue;
            const GridPoint p = nodeScreen(k);
            const int H = roundAway(scale() * (keys_[std::size_t(k)] ? 8.0 : 6.0));
            painter.drawRect(QRect(QPoint(int(p.x) - H, int(p.y) - H), QPoint(int(p.x) + H - 1, int(p.y) + H - 1)));
        }
    }
    drawProbe(painter);
}

// Shows where a point goes: a cross at p and an arrow to T. During a drag p is the node's base and
// T its present place; otherwise p is the pointer and T the result of the grid's probe. With the
// pointer outside the contents, the eye drop marker takes its place.
void PolarView::drawProbe(QPainter& painter)
{
    QPoint pos = mapFromGlobal(QCursor::pos());
    if (!contents_.contains(pos) && !eyeDrop_.isNull())
        pos = eyeDrop_;
    if (!contents_.contains(pos))
        return;
    QPointF p, T;
    if (dragged_ >= 0 && dragged_ < nodeCount()) {
        const auto [c, s] = nodePlace(dragged_);
        const GridPoint base = dragged_ == 0 ? GridPoint{} : PolarGridBase(c, s, sectors_, circles_);
        p = centre_ + QPointF(radius_ * base.x, radius_ * base.y);
        const GridPoint now = nodeScreen(dragged_);
        T = QPointF(now.x, now.y);
    } else {
        if (!square_.contains(pos))
            return;
        p = QPointF(pos) + QPointF(0.5, 0.5);
        const QPointF w = (p - centre_) / double(radius_);
        const float angle = float(std::atan2(-w.y(), w.x()));
        const float rho = float(std::hypot(w.x(), w.y()));
        GridPoint D;
        // A failed probe or a result of (0, 0) sets T to p, which leaves just the cross.
        T = PolarGridProbe(converter_, grid_, angle, rho, D) && !(D.x == 0.0f && D.y == 0.0f)
                ? centre_ + QPointF(radius_ * D.x, radius_ * D.y)
                : p;
    }
    if (p.isNull())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const double d = scale() * 5.0;
    QVector<QLineF> lines{QLineF(p.x() - d, p.y() - d, p.x() + d, p.y() + d),
                          QLineF(p.x() + d, p.y() - d, p.x() - d, p.y() + d)};
    // The black pass is wider and runs before the arrow is appended, so only the cross gets a dark
    // edge under the white lines.
    painter.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLines(lines);
    // Equal points would make the length zero and the division below meaningless. At scale 1 the
    // arrow head reaches 10 pixels back from T and 5 to each side.
    if (T != p) {
        const QPointF v = (T - p) / std::hypot(T.x() - p.x(), T.y() - p.y());
        const QPointF b = T - 2 * d * v, side = d * QPointF(-v.y(), v.x());
        lines.append(QLineF(p, T));
        lines.append(QLineF(T, b - side));
        lines.append(QLineF(T, b + side));
    }
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLines(lines);
}

// Resizes a watched widget, and its grandparent if there is one, after it is shown. The event is
// only observed and goes on to the base class.
bool ShowAdjustFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && watched->isWidgetType() && event->type() == QEvent::Show) {
        QWidget* widget = static_cast<QWidget*>(watched);
        QPointer<QWidget> guard(widget);
        // The zero timer defers the resize until control is back in the event loop. The widget may
        // be deleted by then, hence the guarded pointer; with this as context, the call is dropped
        // if the filter itself goes first.
        QTimer::singleShot(0, this, [guard] {
            if (!guard)
                return;
            guard->adjustSize();
            if (QWidget* parent = guard->parentWidget()) {
                if (QWidget* grand = parent->parentWidget())
                    grand->adjustSize();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

// Prefers the stored grid description and falls back to deriving a grid from the LUT when it is
// empty or cannot be read. jsonColorSpace and jsonGrid are written only when the description was
// used. A new LUT leaves the view as it is, and so does a LUT that yields no grid.
void RestorePolarGrid(PolarView& view, bool isNew, const QByteArray& editorData,
                      const Ilvex::Document::LutGrid& editLut, int& jsonColorSpace, PolarView::Grid& jsonGrid)
{
    if (isNew)
        return;
    if (!editorData.isEmpty()) {
        PolarView::eColorSpace model = PolarColorSpace_HSL;
        PolarView::Grid grid;
        if (PolarGridFromJson(editorData, model, grid)) {
            jsonColorSpace = int(model);
            jsonGrid = grid;
            view.setGrid(model, grid);
            return;
        }
    }
    view.makeGridFromLut(editLut);
}
