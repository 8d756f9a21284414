#pragma once

#include <QLoggingCategory>

namespace Ilvex::Document {

// The logging category "lib.doc" of the document library, made on first use.
const QLoggingCategory& GetDocumentLogCategory();

} // namespace Ilvex::Document
