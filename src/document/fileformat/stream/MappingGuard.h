#pragma once

// Read-only mappings of files that outlive a change of the file under them.
// A file cut shorter (or failing to read) while it is mapped makes every
// read of a page it no longer holds raise SIGBUS, which would end the
// process. A watched mapping instead has those pages, from the first one a
// read misses to its end, replaced by zero pages, and is marked changed: the
// read goes on over zeros, and the reader, seeing the mark, fails the load
// ("Read error!").
//
// One SIGBUS handler for the process, installed with the first watch; a
// fault anywhere else goes on to the handler that was there before (or to
// the default action, which ends the process as it would have without this
// one). The watches are a fixed table that the handler reads without locks.

#include <cstddef>

namespace Ilvex::Document::FileFormat::MappingGuard {

// Watches the mapping of length bytes at begin (the start of a page). The
// watch's number; -1 when no watch can be had (no free place in the table,
// or the handler could not be installed): such a mapping must not be read.
int Watch(const void* begin, std::size_t length);
// Ends a watch; called before the mapping is unmapped, once nothing reads
// it any more.
void Unwatch(int watch);
// The watch whose mapping holds address; -1 for none.
int Find(const void* address);
// Whether a read of the watched mapping met a page its file no longer held.
bool Changed(int watch);

} // namespace Ilvex::Document::FileFormat::MappingGuard
