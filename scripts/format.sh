#!/usr/bin/env bash
# Formats the project's own C++ sources (the files git tracks) with .clang-format.
# --check changes nothing: it names every file that is off style and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }
if [ "${1:-}" = "--check" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
fi
