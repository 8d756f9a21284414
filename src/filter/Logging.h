#pragma once

#include <QLoggingCategory>

namespace Ilvex {

// The logging category "lib.filter" of the masking filter: the traces of its
// tools and work threads, at debug level. Debug is off unless a rule turns
// it on ("lib.filter=debug" in the logger's rules, or QT_LOGGING_RULES in a
// program without the logger), so the traces never reach a user's terminal.
const QLoggingCategory& lcFilter();

} // namespace Ilvex
