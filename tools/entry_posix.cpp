// varnok-run's entry on Linux: the arguments are UTF-8 already.
#include <string>
#include <vector>

#include "tools/run_main.h"

int main(int argc, char** argv) { return varnok::tools::RunMain(std::vector<std::string>(argv + 1, argv + argc)); }
