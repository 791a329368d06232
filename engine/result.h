// Plain result values: 0 for success, E_FAIL (negative) for failure. Callers test the sign.
#pragma once

#include <cstdint>

namespace varnok {

inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);

}  // namespace varnok
