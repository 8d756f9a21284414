#pragma once

// The reduction of a log rule list by its definition, rule against rule
// (quadratic): the oracle that LogRules::reduce is held to, in the tests and
// the fuzz target. First every rule that a later rule covers goes, then
// every rule whose level repeats that of the nearest earlier rule covering
// it (among those the first step kept).

#include "kernel/Logger.h"

#include <vector>

namespace TestSupport {

inline std::vector<Ilvex::LogRule> ReducedByDefinition(const std::vector<Ilvex::LogRule>& rules)
{
    std::vector<Ilvex::LogRule> kept;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        bool covered = false;
        for (std::size_t j = i + 1; j < rules.size() && !covered; ++j)
            covered = rules[j].covers(rules[i]);
        if (!covered)
            kept.push_back(rules[i]);
    }
    std::vector<Ilvex::LogRule> reduced;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Ilvex::LogRule* nearest = nullptr;
        for (std::size_t j = i; j-- > 0 && !nearest;)
            if (kept[j].covers(kept[i]))
                nearest = &kept[j];
        if (!nearest || nearest->level != kept[i].level)
            reduced.push_back(kept[i]);
    }
    return reduced;
}

} // namespace TestSupport
