#include "document/scene/ThumbnailThread.h"

#include "document/model/DocumentData.h"

#include "datastorage/plane/PlaneImage.h"

#include <chrono>
#include <thread>

namespace Ilvex::Document::Detail {

namespace {

// What a thumbnail shows when its pixels show nothing of the document: an
// empty layer or document is transparent, an empty mask, selection or path
// is black.
QImage fallbackImage(int kind)
{
    QImage image(ThumbnailThread::MaxSide, ThumbnailThread::MaxSide, QImage::Format_ARGB32);
    image.fill(kind == 0 ? 0x00FFFFFFu : 0xFF000000u);
    return image;
}

} // namespace

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread()
{
    // DoWork reads the job list: the thread must be gone before it is.
    StopThread();
}

void ThumbnailThread::OnLockedCall(void* arg)
{
    const Job& request = *static_cast<const Job*>(arg);
    DocumentData* doc = request.document.data();
    if (doc) {
        for (const std::unique_ptr<Job>& job : jobs) {
            if (job.get() == rendering || !job->IsAlive() || job->document.data() != doc ||
                job->kind != request.kind || job->object.data() != request.object.data())
                continue;
            // A burst of edits to one object renders it once, with its
            // newest pixels where they now lie. The key goes with them: it
            // names the pixels that the image will show.
            job->source = request.source;
            job->offset = request.offset;
            job->key = request.key;
            return;
        }
    }
    auto job = std::make_unique<Job>(request);
    // The workspace records the size when it posts; this runs on its thread,
    // where the version may be read, and covers a caller that did not. The
    // job thread never touches the document.
    if (doc && job->documentSize.isEmpty())
        job->documentSize = doc->size;
    jobs.push_back(std::move(job));
}

bool ThumbnailThread::HasWork()
{
    current = -1;
    // The newest request goes first: it is the one the user looks at. Only
    // the dead jobs above it are dropped here, so older indices stay put.
    for (int i = int(jobs.size()) - 1; i >= 0; --i) {
        if (jobs[size_t(i)]->IsAlive()) {
            current = i;
            jobs.resize(size_t(i) + 1);
            return true;
        }
    }
    jobs.clear();
    return false;
}

void ThumbnailThread::DoWork()
{
    Job* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(*GetMutex());
        if (current < 0 || current >= int(jobs.size()))
            return;
        job = jobs[size_t(current)].get();
        rendering = job;
    }

    // From here until it is marked dead the job is this thread's alone: a
    // merge passes it over and only HasWork and the destructor drop jobs.
    const ISize docSize = job->documentSize;
    const IRect srcRect(job->offset, job->source.size());
    const IRect visible = srcRect.intersected(IRect(0, 0, docSize.width, docSize.height));
    job->image = QImage();
    if (job->source.channelCount() > 0 && !srcRect.isEmpty() && !visible.isEmpty()) {
        if (job->offset.x != 0 || job->offset.y != 0 || visible != srcRect) {
            // Shown in the document's frame: the object where it lies.
            DataStorage::PixelPlane framed(job->source.pixelFormat(), docSize, job->source.profile());
            framed.convertFrom(job->source, job->source.rect(), job->offset);
            job->source.swap(framed);
        }
        DataStorage::planeThumbnail(job->image, job->source, MaxSide);
    }
    if (job->image.isNull())
        job->image = fallbackImage(job->kind);

    EmitSignalToGUI(0, job);

    bool backlog = false;
    {
        std::lock_guard<std::mutex> lock(*GetMutex());
        // Delivered: the next HasWork drops it.
        job->document = nullptr;
        job->object = nullptr;
        rendering = nullptr;
        backlog = jobs.size() > 1;
    }
    AfterJob();
    // A low-priority thread draining a backlog leaves room between images
    // for interactive work.
    if (backlog)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace Ilvex::Document::Detail
