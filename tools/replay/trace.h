// The replay harness's trace: one JSON object per line (format in docs/replay.md).
// Written into a reusable buffer with no stream per field, so that tracing
// costs little beside the game itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"

namespace replay {

// A JSON string literal of s. Valid UTF-8 is kept as it is; a byte that is not
// part of a valid UTF-8 sequence is written as \u00XX (its value as Latin-1).
void AppendJsonString(std::string& out, std::string_view s);

// One call as a JSON array: [name, arguments...].
void AppendCall(std::string& out, const headless::Call& call);

// Every global of the game, as `"name":value` members each followed by a
// comma, in the order of the lists in runtime/globals.h.
void AppendGlobals(std::string& out);

// The record of a frame, ending in a newline:
// {"frame":F,"ms":M,"calls":[...],"g_quit":...,...}
void AppendFrameRecord(std::string& out, int frame, std::uint64_t ms,
                       const std::vector<headless::Call>& calls);

// The last line of a trace, for what happened after the last present:
// {"end":true,"frames":N,"ms":M,"exit":S,"calls":[...]}
void AppendEndRecord(std::string& out, int frames, std::uint64_t ms, int exitStatus,
                     const std::vector<headless::Call>& calls);

}  // namespace replay
