#include "engine/secret_mask.h"

#include <algorithm>

namespace varnok {

SecretMask MaskBetween(std::string_view command, std::string_view echo) {
    const std::size_t shorter = std::min(command.size(), echo.size());
    std::size_t prefix = 0;
    while (prefix < shorter && command[prefix] == echo[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && command[command.size() - 1 - suffix] == echo[echo.size() - 1 - suffix])
        ++suffix;
    return {std::string(command.substr(prefix, command.size() - prefix - suffix)),
            std::string(echo.substr(prefix, echo.size() - prefix - suffix))};
}

std::string ApplyMask(std::string_view text, const SecretMask& mask) {
    if (mask.empty()) return std::string(text);
    std::string masked;
    masked.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(mask.hidden); at != std::string_view::npos; at = text.find(mask.hidden, from)) {
        masked.append(text.substr(from, at - from));
        masked.append(mask.shown);
        from = at + mask.hidden.size();
    }
    masked.append(text.substr(from));
    return masked;
}

}  // namespace varnok
