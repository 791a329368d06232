// On Windows the port path "\\.\COM<n>" is what CreateFile opens: it needs no resolution.
#include "platform/port_path.h"

namespace varnok::platform {

std::string ResolvePortPath(const std::string& portPath) { return portPath; }

}  // namespace varnok::platform
