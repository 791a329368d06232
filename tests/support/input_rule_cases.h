// The cases of the input rules (settings/input_rules.h), one table for every place that applies
// them: the rule function itself, the three input dialogs and varnok-run's options. Each case is a
// value as the operator gives it (UTF-8) for one field, and what becomes of it: the trimmed value
// in the system code page, or the refusal the dialogs show.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "settings/input_rules.h"

namespace varnok::test {

struct InputRuleCase {
    std::string name;
    InputField field;
    std::string typed;     // UTF-8, as typed, pasted or given on the command line
    std::string refusal;   // the dialogs' refusal (UTF-8); empty: accepted
    std::string accepted;  // when accepted: the value that goes on, trimmed, in CP932

    bool Accepted() const { return refusal.empty(); }
    friend void PrintTo(const InputRuleCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<InputRuleCase>& InputRuleCases();

// True when `text` holds a control character (0x00-0x1F or 0x7F): typing cannot put it into a
// box, a paste or a stored value can.
bool HoldsControlCharacter(const std::string& text);

}  // namespace varnok::test
