#pragma once

// The main window's project load and save threads. The window creates both
// at construction and connects their finished() signals queued; what they
// load and save is given to them by the window's project commands.

#include <QThread>

#include <memory>

namespace Ilvex {

class PluginUI;

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

class FileLoadThread : public QThread
{
    Q_OBJECT

public:
    explicit FileLoadThread(PluginUI* window);
    ~FileLoadThread() override;

protected:
    void run() override;

private:
    PluginUI* window_;
};

class FileSaveThread : public QThread
{
    Q_OBJECT

public:
    explicit FileSaveThread(PluginUI* window);
    ~FileSaveThread() override;

    DataStorage::ProgressData& progress() const { return *progress_; }

protected:
    void run() override;

private:
    PluginUI* window_;
    std::unique_ptr<DataStorage::ProgressData> progress_;
};

} // namespace Ilvex
