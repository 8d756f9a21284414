#include "document/scene/ThumbnailThread.h"

#include "document/model/DocumentData.h"

#include "datastorage/plane/PlaneImage.h"

namespace Ilvex::Document::Detail {

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread()
{
    // DoWork reads the job list: the thread must be gone before it is.
    StopThread();
}

void ThumbnailThread::OnLockedCall(void* arg)
{
    const Job& request = *static_cast<const Job*>(arg);
    auto job = std::make_unique<Job>(request);
    // Read here, on the owner's thread, while the version is certainly
    // alive; the job thread never touches the document.
    if (DocumentData* doc = request.document.data())
        job->documentSize = doc->size;
    jobs.push_back(std::move(job));
}

bool ThumbnailThread::HasWork()
{
    current = -1;
    // Delivered jobs and jobs whose version or object has gone are dropped;
    // the oldest live job goes first.
    for (size_t i = 0; i < jobs.size();) {
        if (!jobs[i]->IsAlive()) {
            jobs.erase(jobs.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (current < 0)
            current = int(i);
        ++i;
    }
    return current >= 0;
}

void ThumbnailThread::DoWork()
{
    Job* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(*GetMutex());
        if (current < 0 || current >= int(jobs.size()))
            return;
        job = jobs[size_t(current)].get();
    }

    // Only this thread touches the job's pixels and image between the
    // posting and the delivery; the list itself changes only under the
    // mutex and never drops a job that is being rendered.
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

    EmitSignalToGUI(0, job);

    {
        std::lock_guard<std::mutex> lock(*GetMutex());
        // Delivered: the next HasWork drops it.
        job->document = nullptr;
        job->object = nullptr;
    }
    AfterJob();
}

} // namespace Ilvex::Document::Detail
