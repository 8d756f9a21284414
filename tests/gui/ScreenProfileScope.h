#pragma once

// A display profile installed as the test screen's profile ("*SCREEN0")
// while the scope lives, the former one restored afterwards, together with
// lcms2's perceptual conversion from the working RGB profile into it: the
// oracle for what the widgets draw on that screen. Tests using it link cmm
// and lcms2.

#include "cmm/LcmsProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <lcms2.h>

namespace GuiTest {

class ScreenProfileScope {
public:
    explicit ScreenProfileScope(const QByteArray& icc)
        : registry_(Ilvex::DataStorage::cManagerCMM_Profile::Instance())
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
        registry_->SetProfile(name(), screen);
    }
    ~ScreenProfileScope()
    {
        if (previous_)
            registry_->SetProfile(name(), previous_);
    }
    ScreenProfileScope(const ScreenProfileScope&) = delete;
    ScreenProfileScope& operator=(const ScreenProfileScope&) = delete;

    // The profile is in force and the oracle made.
    bool valid() const { return bool(oracle_); }

    // lcms2's conversion of one pixel (its alpha passes unchanged).
    QRgb expected(QRgb pixel) const
    {
        cmsDoTransform(oracle_.get(), &pixel, &pixel, 1);
        return pixel;
    }

private:
    static QString name() { return QStringLiteral("*SCREEN0"); }

    Ilvex::DataStorage::cManagerCMM_Profile* registry_;
    Ilvex::CMM::cProfile::ptr_t previous_;
    IccTest::LcmsTransform oracle_;
};

} // namespace GuiTest
