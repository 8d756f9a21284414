#include "filter/ui/FileThreads.h"

#include "filter/ui/PluginUI.h"

#include "datastorage/jobs/Progress.h"

namespace Ilvex {

FileLoadThread::FileLoadThread(PluginUI* window) : QThread(window), window_(window) {}

FileLoadThread::~FileLoadThread() { wait(); }

// No project is handed over yet: a start ends at once.
void FileLoadThread::run() {}

FileSaveThread::FileSaveThread(PluginUI* window)
    : QThread(window), window_(window), progress_(std::make_unique<DataStorage::ProgressData>())
{
}

FileSaveThread::~FileSaveThread() { wait(); }

void FileSaveThread::run() {}

} // namespace Ilvex
