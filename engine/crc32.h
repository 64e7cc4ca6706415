// CRC-32 (the polynomial of zip and PNG): what the saved files carry so that a damaged or cut
// copy is told apart from a good one. Not a signature: anyone can recompute it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lb {

uint32_t crc32(const uint8_t* data, size_t size);
inline uint32_t crc32(std::string_view bytes) {
    return crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace lb
