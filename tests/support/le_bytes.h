// Little-endian field writers shared by the test file builders.
#pragma once

#include <cstdint>
#include <vector>

namespace testfiles {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

}  // namespace testfiles
