/*
 * Turns two pixel layouts with their profiles into a converter, in two stages: finding the
 * engine's transform, then choosing the converter that runs it. FindCMMXForm fills in missing
 * profiles, derives the format codes and asks the registry's transform cache. CreateCMMProcessing
 * builds a new converter around the result for each call, while ConverterCache::Get keeps recent
 * ones. Both end in CreateDefCMMProcessing, which picks the converter from the transform's own
 * format codes.
 */
#include "cmm/converters/ConversionEntry.h"

#include "cmm/converters/FloatConverters.h"
#include "cmm/converters/GenericConverter.h"
#include "cmm/Logging.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/converters/StaticConverters.h"

namespace Ilvex::DataStorage {

CMM::cXForm::ptr_t FindCMMXForm(const PixelFormat& inFormat, CMM::cProfile::ptr_t inProfile,
                                const PixelFormat& outFormat, CMM::cProfile::ptr_t outProfile,
                                const sXFormOptions& options)
{
    const int inSpace = ColorSpaceOfChannels(inFormat.channelMask());
    const int outSpace = ColorSpaceOfChannels(outFormat.channelMask());

    // Same space and same profile: the caller copies and rescales by
    // ChannelId, whatever the sample types and orders are.
    if (inSpace == outSpace && inProfile.get() == outProfile.get())
        return {};

    if (!inProfile || !outProfile) {
        cManagerCMM_Profile* registry = cManagerCMM_Profile::Instance();
        if (!registry) // process exit
            return {};
        // A layout of unknown colour space gets no working profile, so its null profile stays null
        // and ends the search below.
        if (!inProfile && inSpace != ColorSpace_Unknown)
            inProfile = registry->WorkingProfile(inSpace);
        if (!outProfile && outSpace != ColorSpace_Unknown)
            outProfile = registry->WorkingProfile(outSpace);
    }
    if (!inProfile || !outProfile)
        return {};
    // Filling in can make the two sides equal: RGB without a profile to RGB in the working profile
    // passes the first test as null against non-null, but is caught here.
    if (inSpace == outSpace && inProfile.get() == outProfile.get())
        return {};

    const CMMFormat inCode = inFormat.GetCMMFormat();
    const CMMFormat outCode = outFormat.GetCMMFormat();
    if (inCode == 0 || outCode == 0)
        return {};

    cManagerCMM_Profile* registry = cManagerCMM_Profile::Instance();
    cManagerCMM_XForm* cache = registry ? registry->GetXFormManager() : nullptr;
    if (!cache)
        return {};
    CMM::cXForm::ptr_t xform = cache->GetXForm(inProfile, inCode, outProfile, outCode, options);
    if (!xform || !xform->IsValid())
        return {};
    return xform;
}

CMM::cProcessing::ptr_t CreateCMMProcessing(const PixelFormat& inFormat, CMM::cProfile::ptr_t inProfile,
                                            const PixelFormat& outFormat, CMM::cProfile::ptr_t outProfile,
                                            sXFormOptions options)
{
    const CMM::cXForm::ptr_t xform =
        FindCMMXForm(inFormat, std::move(inProfile), outFormat, std::move(outProfile), options);
    // A missing transform is an ordinary result, so it returns quietly here instead of reaching
    // the critical message in CreateDefCMMProcessing.
    return xform ? CreateDefCMMProcessing(xform) : CMM::cProcessing::ptr_t();
}

CMM::cProcessing::ptr_t ConverterCache::Get(const PixelFormat& inFormat, const CMM::cProfile::ptr_t& inProfile,
                                            const PixelFormat& outFormat, const CMM::cProfile::ptr_t& outProfile,
                                            const sXFormOptions& options)
{
    CMM::cXForm::ptr_t xform = FindCMMXForm(inFormat, inProfile, outFormat, outProfile, options);
    if (!xform)
        return {};
    // Unused slots hold a null transform and never match, because xform is non-null here.
    for (const Slot& slot : slots_)
        if (slot.xform == xform)
            return slot.processing;
    // Slots are replaced in order of insertion, and a hit doesn't renew one: the fifth distinct
    // transform overwrites slot 0 even if that was just used.
    Slot& slot = slots_[next_];
    next_ = (next_ + 1) % SlotCount;
    // Must precede the move below, which gives up xform. A null converter is kept too, so repeated
    // requests for that transform return null without another attempt.
    slot.processing = CreateDefCMMProcessing(xform);
    slot.xform = std::move(xform);
    return slot.processing;
}

CMM::cProcessing::ptr_t CreateDefCMMProcessing(const CMM::cXForm::ptr_t& xform)
{
    if (!xform || !xform->IsValid()) {
        qCCritical(CMM::lcCMM, "XForm not valid\n");
        return {};
    }
    const CMMFormat in = xform->InputFormat;
    const CMMFormat out = xform->OutputFormat;
    if (CMM::FormatPlanar(in) || CMM::FormatFlavour(in) || CMM::FormatPlanar(out) || CMM::FormatFlavour(out)) {
        qCCritical(CMM::lcCMM, "Pixel format not supported\n");
        return {};
    }

    // Stored orders other than the logical one and more than one extra
    // channel have no compile-time member.
    const bool plain = !CMM::FormatReversed(in) && !CMM::FormatFirstMoved(in) && !CMM::FormatReversed(out)
                       && !CMM::FormatFirstMoved(out) && CMM::FormatExtras(in) < 2 && CMM::FormatExtras(out) < 2;
    // For example, B, G, R, A order sets both the reversed and first-moved bits, so it skips this
    // block even at 8 bits.
    if (plain) {
        // Integer with integer (8 or 16 bits in any mix) or float with float,
        // in the Lab, Gray, RGB and CMYK spaces. A code outside the member
        // grids (never built by the entry) goes to the generic converter.
        if (IsStaticIntegerPair(in, out))
            return CreateStaticCMMProcessing(xform);
        if (IsFloatPair(in, out))
            return CreateFloatCMMProcessing(xform);
    }
    // Also takes plain pairs that mix integer with float, which neither test above accepts.
    return CreateGenericCMMProcessing(xform);
}

} // namespace Ilvex::DataStorage
