// Plain result values: 0 for success, E_FAIL (negative) for failure. Callers test the sign.
#pragma once

#include <cstdint>

namespace varnok {

inline constexpr std::int32_t kSuccess = 0;
// <windows.h> defines E_FAIL as a macro of the same value: a file that includes both uses that.
#ifndef E_FAIL
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
#endif

}  // namespace varnok
