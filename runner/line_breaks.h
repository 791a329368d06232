// A CR that ends a line without an LF (the command the tool sent, "AT+CGMR\r") as a line end a
// terminal and a reader of a stamped log see: the log view starts a new line at every CR, while a
// terminal would go back over the command with what follows ("timeout." over "AT+CGMR"), and a
// file read by lines would get the next line's time stamp in the middle of the command's line.
#pragma once

#include <string>
#include <string_view>

namespace varnok::runner {

class LoneCrBreaks {
public:
    // Appends `text` to `out` with an LF after every run of CRs that no LF follows. A run at the
    // end of `text` gets its LF at once (the output follows the log live); when the next text then
    // begins with the LF (after CRs of its own), those are left out, so a CR LF cut in two by the
    // writes still gives one line end.
    void Break(std::string_view text, std::string& out);

private:
    bool brokeAtEnd_ = false;  // the last text ended in CRs that got an LF of ours
};

}  // namespace varnok::runner
