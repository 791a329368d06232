#include "platform/local_time.h"

namespace varnok::platform {

bool ToLocalTime(std::time_t time, std::tm& local) {
    return ::localtime_r(&time, &local) != nullptr;
}

}  // namespace varnok::platform
