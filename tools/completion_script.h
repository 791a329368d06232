// The bash completion of varnok-run, written from its option rows (tools/option_rows.h) by the
// build, so that it offers what the program takes.
#pragma once

#include <string>

namespace varnok::tools {

// The whole script, for /usr/share/bash-completion/completions/varnok-run.
std::string BashCompletionScript();

}  // namespace varnok::tools
