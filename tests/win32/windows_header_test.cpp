// The engine's result values compile beside <windows.h>, which defines E_FAIL as a macro, with
// the system's value. (The dialog layer's names are handled by ui/dialogkit/win32/win32_api.h.)
#include <windows.h>

#include "engine/command_exchange.h"
#include "engine/result.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsHeader, TheEngineFailureIsTheSystemsEFail) {
    static_assert(static_cast<std::int32_t>(E_FAIL) == static_cast<std::int32_t>(0x80004005u));
    EXPECT_LT(static_cast<std::int32_t>(E_FAIL), varnok::kSuccess);
}

}  // namespace
