// The values the test items need and the operator keeps from run to run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varnok {

enum NetworkId : std::int32_t { Docomo = 0, Kddi = 1, SierraWireless = 2 };

struct ApnSet {
    std::string apnName;   // access point name
    std::string userName;  // user name of the packet data connection
    std::string password;  // held in plain text in memory only
};

struct ModuleSettings {
    std::array<ApnSet, 3> apnSets;       // one per NetworkId
    std::int32_t network = Docomo;       // may hold any value read from the settings file
    std::string tcpAddress = "0.0.0.0";  // as typed
    std::string tcpPort = "0";           // as typed, never converted to a number
    std::string smsPhone;
    // Per row, a PASSWORD line's value in the protected form that did not open when it was read
    // (no usable key, another user's or machine's). The row's password then holds that same text,
    // and the settings file writes it back unchanged while the password stays so.
    std::array<std::string, 3> unopenedPasswords;
};

}  // namespace varnok
