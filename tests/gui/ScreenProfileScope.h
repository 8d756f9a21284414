#pragma once

// A display profile installed as the test screen's profile ("*SCREEN0")
// while the scope lives, the former one restored afterwards, together with
// lcms2's perceptual conversions into it: the oracle for what the widgets
// draw on that screen. Without bytes the display is a wide-gamut gamma-1.8
// RGB profile made by lcms2, so it is never the working RGB space. Tests
// using it link cmm and lcms2.

#include "cmm/LcmsProfiles.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace GuiTest {

class ScreenProfileScope {
public:
    ScreenProfileScope() : ScreenProfileScope(IccTest::LcmsWideGamutRGB(1.8)) {}

    explicit ScreenProfileScope(const QByteArray& icc)
        : bytes_(icc), registry_(Ilvex::DataStorage::cManagerCMM_Profile::Instance())
    {
        if (!registry_ || icc.isEmpty())
            return;
        previous_ = registry_->GetProfile(name());
        Ilvex::CMM::cProfile::ptr_t screen(new Ilvex::CMM::cProfile());
        if (!screen->LoadFromMemory(icc.constData(), unsigned(icc.size())))
            return;
        const Ilvex::CMM::cProfile::ptr_t working = registry_->WorkingProfile(Ilvex::ColorSpace_RGB);
        if (!working)
            return;
        const IccTest::LcmsProfile from = IccTest::LcmsOpen(working->ToByteArray());
        const IccTest::LcmsProfile to = IccTest::LcmsOpen(icc);
        if (!from || !to)
            return;
        oracle_.reset(cmsCreateTransform(from.get(), TYPE_BGRA_8, to.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NOCACHE));
        if (oracle_)
            registry_->SetProfile(name(), screen);
    }
    ~ScreenProfileScope()
    {
        if (oracle_ && previous_)
            registry_->SetProfile(name(), previous_);
    }
    ScreenProfileScope(const ScreenProfileScope&) = delete;
    ScreenProfileScope& operator=(const ScreenProfileScope&) = delete;

    // The profile is in force and the oracle made.
    bool valid() const { return bool(oracle_); }

    // lcms2's conversion of one working-RGB pixel (its alpha passes unchanged).
    QRgb expected(QRgb pixel) const
    {
        cmsDoTransform(oracle_.get(), &pixel, &pixel, 1);
        return pixel;
    }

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
    static QString name() { return QStringLiteral("*SCREEN0"); }

    QByteArray bytes_;
    Ilvex::DataStorage::cManagerCMM_Profile* registry_;
    Ilvex::CMM::cProfile::ptr_t previous_;
    IccTest::LcmsTransform oracle_;
};

} // namespace GuiTest
