#pragma once

// A progress stage of a known number of steps (rows, as a rule) for the
// length of one decode or write. On a staged progress object it opens a
// nested stage with that total and closes it on every exit, exceptions
// included; on a plain object it sets the total; on null it does nothing.
// The steps themselves are counted with StepProgress (Progress.h).

#include <cstdint>

namespace Ilvex::DataStorage {
class BaseProgressData;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

class RowStage {
public:
    RowStage(DataStorage::BaseProgressData* progress, std::int64_t steps);
    ~RowStage();
    RowStage(const RowStage&) = delete;
    RowStage& operator=(const RowStage&) = delete;

private:
    DataStorage::ProgressData* stages_;
};

} // namespace Ilvex::Document::FileFormat
