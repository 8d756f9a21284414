#pragma once

// A display that is not the working RGB space for the widget tests: while a
// ScreenProfileScope lives, "*SCREEN0" is a wide-gamut gamma-1.8 RGB profile
// made by lcms2, and `expected` gives what lcms2 makes of a colour on that
// screen, as the oracle of the widgets' screen conversion.

#include "cmm/LcmsProfiles.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"

#include <QColor>
#include <QString>

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace GuiTest {

class ScreenProfileScope {
public:
    ScreenProfileScope()
    {
        bytes_ = IccTest::LcmsWideGamutRGB(1.8);

        registry_ = Ilvex::DataStorage::cManagerCMM_Profile::Instance();
        previous_ = registry_->GetProfile(QStringLiteral("*SCREEN0"));
        Ilvex::CMM::cProfile::ptr_t screen(new Ilvex::CMM::cProfile());
        valid_ = screen->LoadFromMemory(bytes_.constData(), unsigned(bytes_.size()));
        if (valid_)
            registry_->SetProfile(QStringLiteral("*SCREEN0"), screen);
    }
    ~ScreenProfileScope()
    {
        if (valid_ && previous_)
            registry_->SetProfile(QStringLiteral("*SCREEN0"), previous_);
    }
    ScreenProfileScope(const ScreenProfileScope&) = delete;
    ScreenProfileScope& operator=(const ScreenProfileScope&) = delete;

    bool valid() const { return valid_; }

    // The colour (RGB, Lab or CMYK in the working profile of its space) as
    // lcms2 shows it on the screen: perceptual intent, 8-bit, opaque.
    QColor expected(const Ilvex::DataStorage::ColorExchange& color) const
    {
        const IccTest::LcmsProfile from =
            IccTest::LcmsOpen(registry_->WorkingProfile(color.colorSpace)->ToByteArray());
        const IccTest::LcmsProfile to = IccTest::LcmsOpen(bytes_);
        if (!from || !to)
            return {};
        double in[4] = {0, 0, 0, 0};
        cmsUInt32Number inType = TYPE_RGB_DBL;
        switch (color.colorSpace) {
        case Ilvex::ColorSpace_LAB: // L* a* b* from L / 100 and (a* + 128) / 255
            inType = TYPE_Lab_DBL;
            in[0] = color.values[0] * 100.0;
            in[1] = color.values[1] * 255.0 - 128.0;
            in[2] = color.values[2] * 255.0 - 128.0;
            break;
        case Ilvex::ColorSpace_CMYK:
            inType = TYPE_CMYK_DBL;
            for (int i = 0; i < 4; ++i)
                in[i] = color.values[i] * 100.0;
            break;
        default:
            for (int i = 0; i < 3; ++i)
                in[i] = color.values[i];
            break;
        }
        const IccTest::LcmsTransform t(
            cmsCreateTransform(from.get(), inType, to.get(), TYPE_RGB_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
        if (!t)
            return {};
        double out[3];
        cmsDoTransform(t.get(), in, out, 1);
        const auto level = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        return QColor(level(out[0]), level(out[1]), level(out[2]));
    }

private:
    QByteArray bytes_;
    Ilvex::DataStorage::cManagerCMM_Profile* registry_ = nullptr;
    Ilvex::CMM::cProfile::ptr_t previous_;
    bool valid_ = false;
};

} // namespace GuiTest
