#pragma once

// The thumbnail job of a workspace: scales the pixels that the workspace
// gathered for a layer, mask, selection or path down to a 256-pixel image on
// a low-priority thread of its own, and hands each image back to the
// workspace's slot through a blocking queued call (tag 0, a pointer to the
// job), during which the slot may read the job directly.

#include "document/jobs/WorkJob.h"

#include "datastorage/base/Rect.h"
#include "datastorage/plane/PixelPlane.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace Ilvex::Document {

class DocumentData;

namespace Detail {

class ThumbnailThread : public WorkJobContext {
public:
    // The longer side of every thumbnail.
    static constexpr int MaxSide = 256;

    // One job. The workspace fills kind, document, id, object, source,
    // offset, key and documentSize and posts it with LockedCall (a pointer
    // to the record; the thread keeps a copy or merges it into a waiting job
    // for the same object); the thread fills image.
    struct Job {
        int kind = 0;
        // The version the pixels come from, and the object shown. Weak: a
        // job whose version or object has gone is dropped. Only the GUI
        // thread dereferences them; the job thread only tests them for
        // liveness, which reads the guard's atomic count.
        QPointer<DocumentData> document;
        int id = 0;
        QPointer<QObject> object;
        // The pixels to show (sharing the channels) and their position in
        // document coordinates.
        DataStorage::PixelPlane source;
        IPoint offset{0, 0};
        QString key;
        QImage image;
        // The document's size, taken when the job is posted so that the job
        // thread never reads the document itself.
        ISize documentSize{0, 0};

        bool IsAlive() const { return !document.isNull() && !object.isNull(); }
    };

    ThumbnailThread();
    // The owner stops the job (StopThread) first.
    ~ThumbnailThread() override;

    // Number of jobs held (posted, or delivered and not yet dropped); for
    // tests and diagnostics. Call with the job idle or the mutex held.
    int JobCount() const { return int(jobs.size()); }

protected:
    // arg: a const Job*. A live job of the same version, kind and object
    // that is not being rendered takes the request's pixels, position and
    // key; otherwise the request is appended as a new job.
    void OnLockedCall(void* arg) override;
    // Chooses the newest live job; newer dead ones are dropped, and with no
    // live job at all the list is emptied.
    bool HasWork() override;
    // Renders the chosen job (the fallback image when its pixels show
    // nothing of the document), delivers it and marks it dead.
    void DoWork() override;
    // Called after each delivered job; nothing by default.
    virtual void AfterJob() {}

private:
    // Index of the job chosen by the last HasWork, -1 none.
    int current = -1;
    std::vector<std::unique_ptr<Job>> jobs;
    // The job DoWork has taken, from taking it until it is marked dead; a
    // merge never touches it. Read and written with the mutex held.
    const Job* rendering = nullptr;
};

} // namespace Detail
} // namespace Ilvex::Document
