// The application icon as an XPM image, the text format desktops read for /usr/share/pixmaps.
#pragma once

#include <string>
#include <string_view>

#include "resources/app_icon.h"

namespace varnok::resources {

// `image` as an XPM 3 file whose C array is called `name`: one character per palette colour, "."
// for the mask's transparent pixels ("None").
std::string IconAsXpm(const IconImage& image, std::string_view name);

}  // namespace varnok::resources
