// The per-user table of COM numbers given to serial devices that have no number of their own
// (USB and other hot-plugged devices), like the COM-port database of a PC.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace varnok::platform {

// One number for each identity, in the same order. An identity seen before keeps its number; a new
// one gets the lowest number from 3 up that the table, `reserved` and this call have not used, and
// the table (<config dir>/com-ports, mode 0600) is rewritten atomically under a lock. When the table
// cannot be kept, numbers are still handed out by the same rule, but only for this run.
std::vector<int> AssignComNumbers(const std::vector<std::string>& identities, const std::set<int>& reserved);

}  // namespace varnok::platform
