#include "platform/local_time.h"

namespace varnok::platform {

bool ToLocalTime(std::time_t time, std::tm& local) { return ::localtime_s(&local, &time) == 0; }

}  // namespace varnok::platform
