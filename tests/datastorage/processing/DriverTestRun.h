#pragma once

// The tile driver of a run's arity, for tests that run processors of any
// arity through one call.

#include "datastorage/processing/ProcessingDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace DriverTest {

// Runs the driver of arity s.size().
inline void run(Ilvex::DataStorage::BaseDataProcessing& p, Ilvex::DataStorage::sProcessingTarget& target,
                const std::vector<Ilvex::DataStorage::sProcessingSource>& s,
                Ilvex::DataStorage::BaseProgressData* progress = nullptr)
{
    using namespace Ilvex::DataStorage;
    switch (s.size()) {
    case 1: applyProcessing1(p, target, s[0], progress); break;
    case 2: applyProcessing2(p, target, s[0], s[1], progress); break;
    case 3: applyProcessing3(p, target, s[0], s[1], s[2], progress); break;
    case 4: applyProcessing4(p, target, s[0], s[1], s[2], s[3], progress); break;
    case 5: applyProcessing5(p, target, s[0], s[1], s[2], s[3], s[4], progress); break;
    default: FAIL() << "arity " << s.size();
    }
}

} // namespace DriverTest
