// Fuzz target: history scripts.
//
// The input is read as a history script; the commands it holds run on an
// undo history of synthetic versions. Whatever the script says, after every
// command the versions kept by the history must still have the pixels they
// were made with, the current position must name an entry (or the document
// as opened) and the workspace's document must be the current state's.

#include "../FuzzQuiet.h"
#include "document/history/HistoryScript.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex::Document;

using FuzzSupport::QuietHandler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    std::vector<HistoryCommand> commands;
    QString error;
    const QByteArray text(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, 1 << 21)));
    if (!ParseHistoryScript(text, commands, error) && error.isEmpty()) {
        std::fprintf(stderr, "a refused script without a reason\n");
        std::abort();
    }
    HistoryScriptRun run;
    // Keep single inputs quick: a few hundred commands show every path.
    const size_t count = std::min<size_t>(commands.size(), 400);
    for (size_t i = 0; i < count; ++i) {
        run.Run(commands[i]);
        (void)run.Describe();
        if (!run.Check(error)) {
            std::fprintf(stderr, "line %d: %s\n", commands[i].line, qUtf8Printable(error));
            std::abort();
        }
    }
    return 0;
}
