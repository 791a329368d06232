// The values the test items need and the operator keeps from run to run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

enum NetworkId : std::int32_t { Docomo = 0, Kddi = 1, SierraWireless = 2 };
inline constexpr std::size_t kNetworkCount = 3;

// The networks by number, as varnok-run names them (--network, the completion, the help).
inline constexpr std::array<std::string_view, kNetworkCount> kNetworkNames = {"docomo", "kddi", "sierra"};

// Whether a stored network is one of the three. The settings file may hold any number; one outside
// 0 to 2 counts as docomo wherever a network's row or values are taken, and never as an index.
constexpr bool IsValidNetwork(std::int32_t network) { return network >= Docomo && network <= SierraWireless; }

// The network whose row and values a stored network stands for.
constexpr NetworkId NetworkInUse(std::int32_t network) {
    return IsValidNetwork(network) ? static_cast<NetworkId>(network) : Docomo;
}

struct ApnSet {
    std::string apnName;   // access point name
    std::string userName;  // user name of the packet data connection
    std::string password;  // held in plain text in memory only
};

struct ModuleSettings {
    std::array<ApnSet, kNetworkCount> apnSets;  // one per NetworkId
    std::int32_t network = Docomo;              // may hold any value read from the settings file
    std::string tcpAddress = "0.0.0.0";         // as typed
    std::string tcpPort = "0";                  // as typed, never converted to a number
    std::string smsPhone;
    // Per row, a PASSWORD line's value in the protected form that did not open when it was read
    // (no usable key, another user's or machine's). The row's password then holds that same text,
    // and the settings file writes it back unchanged while the password stays so.
    std::array<std::string, kNetworkCount> unopenedPasswords;
};

}  // namespace varnok
