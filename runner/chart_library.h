// The charting library the report page draws with (Chart.js, from Debian's libjs-chart.js), built
// into the program so that the page needs no network and the Windows build has it too.
#pragma once

#include <string_view>

namespace varnok::runner {

// The library's script, as the package ships it.
std::string_view ChartLibraryScript();

}  // namespace varnok::runner
