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
    // offset and key and posts it with LockedCall (a pointer to the record;
    // the thread keeps a copy); the thread fills image.
    struct Job {
        int kind = 0;
        // The version the pixels come from, and the object shown. Weak: a
        // job whose version or object has gone is dropped. Only the GUI
        // thread dereferences them; the job thread tests them for null.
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
    // arg: a Job* to copy.
    void OnLockedCall(void* arg) override;
    bool HasWork() override;
    void DoWork() override;
    // Called after each delivered job; nothing by default.
    virtual void AfterJob() {}

private:
    // Index of the job chosen by the last HasWork, -1 none.
    int current = -1;
    std::vector<std::unique_ptr<Job>> jobs;
};

} // namespace Detail
} // namespace Ilvex::Document
