// The bash completion of varnok-run, written from its option rows (runner/option_rows.h) by the
// build, so that it offers what the program takes.
#pragma once

#include <string>

namespace varnok::runner {

// The whole script, for /usr/share/bash-completion/completions/varnok-run.
std::string BashCompletionScript();

}  // namespace varnok::runner
