#pragma once

// Probes for drawing tests: a palette whose every role of every group has a
// colour of its own, and a program style whose extended palette does the
// same, so that a pixel tells which role painted it.

#include "style/palette/ExtendedPalette.h"
#include "style/palette/ExtendedRole.h"

#include <QColor>
#include <QPalette>

#include <memory>
#include <set>

namespace StyleTest {

inline QPalette probePalette()
{
    QPalette palette;
    for (int group = 0; group < 3; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QColor colour(10 + role * 11, 30 + group * 70, 250 - role * 11);
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), colour);
        }
    }
    palette.setCurrentColorGroup(QPalette::Active);
    return palette;
}

// The colour the probe style gives an extended role.
inline QColor roleColour(int role)
{
    return QColor(40 + (role * 37) % 180, 3 + role, 220 - (role * 13) % 150);
}

// A program style whose extended palette gives every role its own colour,
// less the roles a test takes away to see the fallbacks.
template <typename Base>
class Probe : public Base {
public:
    const Ilvex::Style::ExtendedPalette& extendedPalette() const override
    {
        if (!palette_) {
            palette_ = std::make_unique<Ilvex::Style::ExtendedPalette>();
            for (int role = 1; role < Ilvex::Style::ExtendedRoleCount; ++role)
                if (!removed.count(role))
                    (*palette_)[role] = roleColour(role).rgba();
        }
        return *palette_;
    }
    std::set<int> removed;

private:
    mutable std::unique_ptr<Ilvex::Style::ExtendedPalette> palette_;
};

} // namespace StyleTest
