#include "document/combine/CombineSupport.h"

#include "document/Logging.h"

#include <QMutex>
#include <QMutexLocker>

#include <set>
#include <string>
#include <tuple>

namespace Ilvex::Document {

void ReportMissingKernel(const char* function, int out, int x1, int a1, int x2, int a2, int x3)
{
    using Key = std::tuple<std::string, int, int, int, int, int, int>;
    static QMutex mutex;
    static std::set<Key> reported;
    {
        QMutexLocker lock(&mutex);
        if (!reported.insert(Key(function, out, x1, a1, x2, a2, x3)).second)
            return;
    }
    // A render of many tiles would repeat this for every dirty area: once
    // is enough to find the plane that does not fit.
    if (x3)
        qCWarning(GetDocumentLogCategory, "%s: no kernel for the sample types ( %d, %d, %d, %d, %d, %d ), layer left out",
                  function, out, x1, a1, x2, a2, x3);
    else
        qCWarning(GetDocumentLogCategory, "%s: no kernel for the sample types ( %d, %d, %d, %d, %d ), layer left out",
                  function, out, x1, a1, x2, a2);
}

} // namespace Ilvex::Document
