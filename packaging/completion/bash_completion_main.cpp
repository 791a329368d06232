// varnok-bash-completion: a build tool that writes varnok-run's bash completion from the
// program's option rows (linked in), so that a new option is completed with the next build.
//   varnok-bash-completion OUTPUT_FILE
#include <cstdio>
#include <fstream>

#include "runner/completion_script.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnok-bash-completion OUTPUT_FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << varnok::runner::BashCompletionScript();
    if (!out.flush()) {
        std::fprintf(stderr, "varnok-bash-completion: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
