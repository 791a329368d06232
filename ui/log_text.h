// The log's bytes as the log view shows them: CP932 decoded (an invalid byte shows as U+FFFD,
// nothing is dropped), and every line end (CR LF, CR CR LF, a lone LF or a lone CR) one line
// break, also when its bytes arrive in two appends.
#pragma once

#include <string>
#include <string_view>

namespace varnok::ui {

class LogText {
public:
    std::string Convert(std::string_view systemText);
    void Reset() { afterCr_ = false; }

private:
    bool afterCr_ = false;  // the last byte converted was a CR: an LF next belongs to it
};

}  // namespace varnok::ui
