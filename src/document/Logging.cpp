/*
 * A function-local static, so concurrent first calls still build one category.
 */
#include "document/Logging.h"

namespace Ilvex::Document {

const QLoggingCategory& GetDocumentLogCategory()
{
    static const QLoggingCategory category("lib.doc");
    return category;
}

} // namespace Ilvex::Document
