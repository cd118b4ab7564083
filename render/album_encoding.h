#pragma once

#include <cstdint>

namespace lumivex {

struct RenderSession;

// Encodes the prepared album into its output file through one Mcl* conversion, driven to the
// end: callbacks, lists, preset for the output format and TV standard, output name, the
// convert call, and the log lines. Returns when everything is freed.
void EncodeAlbum(RenderSession& session);

// The log line of a progress callback.
void LogProgress(RenderSession& session, int status, std::int64_t first, std::int64_t second);

} // namespace lumivex
