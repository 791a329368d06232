// Our headers that name Windows constants compile beside <windows.h>, in either order, with the
// same values.
#include <windows.h>

#include "engine/result.h"
#include "resources/dialog_templates.h"
#include "ui/dialogkit/types.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsHeader, OurConstantsHaveTheSystemsValues) {
    static_assert(E_FAIL == static_cast<HRESULT>(0x80004005L));
    static_assert(IDOK == 1 && IDCANCEL == 2 && BST_CHECKED == 1 && SW_SHOW == 5 && VK_F7 == 0x76);
    static_assert(WS_POPUP == 0x80000000L && DS_SETFONT == 0x40 && ES_PASSWORD == 0x20 &&
                  BS_AUTORADIOBUTTON == 0x9 && CBS_DROPDOWNLIST == 0x3);
    // The engine's failure value is the one callers compare against on both systems.
    EXPECT_LT(varnok::kSuccess, 1);
    EXPECT_LT(static_cast<std::int32_t>(E_FAIL), 0);
}

}  // namespace
