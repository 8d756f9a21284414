#include "filter/mask/MaskBlur.h"
#include "filter/Logging.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"

#include <QtGlobal>

namespace Ilvex::Step2 {

using VelistromStep1::MatrixDynamic;

bool BlurAlpha(DataStorage::DataChannel& mask)
{
    const Step2Params& params = step2Params();
    // No radius, no stage: no log, no steps (the run's budget has none).
    if (params.alphaBlur <= 0 || mask.type() != DataStorage::ChannelType_UInt8)
        return !DataStorage::isCancelled(CurrentProgress());
    const int w = mask.width(), h = mask.height();
    const IRect whole(0, 0, w, h);
    MatrixDynamic<std::uint8_t> m(w, h);
    if (!whole.isEmpty())
        DataStorage::getData(mask, whole, m.data(), unsigned(w));
    if (DataStorage::isCancelled(CurrentProgress()))
        return false;

    qCDebug(lcFilter, "Step2::BlurAlpha(): started...\n");
    const int r = params.alphaBlur;
    const std::vector<float> kernel = MaskBlur::MakeBlurKernel(2 * r + 1, 3.0f);
    // Until the matrix goes back, the mask keeps the unblurred alpha: a
    // cancel anywhere leaves it as the run wrote it.
    if (!MaskBlur::BlurMatrix(m, kernel, &Progress))
        return false;
    if (params.alphaContrast == 0) {
        qCDebug(lcFilter, "Step2::BlurAlpha(): ended 1\n");
    } else {
        if (!MaskBlur::ApplyContrast(m, MaskBlur::MakeContrastTable(params.alphaContrast), &Progress))
            return false;
        qCDebug(lcFilter, "Step2::BlurAlpha(): ended 2\n");
    }
    if (!whole.isEmpty())
        DataStorage::setData(mask, whole, m.data(), unsigned(w));
    return true;
}

} // namespace Ilvex::Step2
