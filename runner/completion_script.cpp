/*
 * Writes the bash completion script for varnok-run from the option rows. The fixed head opens a
 * function that switches on the previous word. Each kind of value then gets one case branch
 * listing every option of that kind, whose body comes from Offer or, for networks, is written from
 * kNetworkNames. Every option name is offered when no branch returns.
 */
#include "runner/completion_script.h"

#include <string_view>

#include "runner/option_rows.h"
#include "settings/module_settings.h"

namespace varnok::runner {
namespace {

// The head leaves `case "$prev" in` open; BashCompletionScript appends the branches and the
// closing esac.
constexpr std::string_view kHead =
    R"(# bash completion for varnok-run, written by its build from the program's option table: the
# options, the COM numbers of the ports it finds (--list), the items on offer (--list-items, with
# the --items file given on the line), the networks, files and folders.
_varnok_run() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev=""
  ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  local program="${COMP_WORDS[0]}"
  COMPREPLY=()
  case "$prev" in
)";

// What each kind of value offers, as the body of its case.
std::string_view Offer(Completion completion) {
    switch (completion) {
        case Completion::Nothing: return "      return\n";
        case Completion::Files:
            return "      compopt -o filenames 2>/dev/null\n"
                   "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
                   "      return\n";
        case Completion::Folders:
            return "      compopt -o filenames 2>/dev/null\n"
                   "      mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
                   "      return\n";
        case Completion::Ports:
            // From lines such as "COM7<TAB>/dev/pts/3" of --list, sed keeps only 7.
            return "      # \"COM7<TAB>/dev/pts/3<TAB>...\" lines: the numbers.\n"
                   "      mapfile -t COMPREPLY < <(compgen -W \"$(\"$program\" --list 2>/dev/null |\n"
                   "        sed -n 's/^COM\\([0-9][0-9]*\\)\\t.*/\\1/p')\" -- \"$cur\")\n"
                   "      return\n";
        case Completion::Items:
            // The loop only looks at words before the previous one, so it picks up a --items whose
            // file is already typed and passes it on to --list-items; cut -f1 keeps the number
            // before the tab.
            return "      # \"3<TAB>name\" lines, of the eighteen and the items file given on the line.\n"
                   "      local items=() i\n"
                   "      for ((i = 1; i + 1 < COMP_CWORD; i++)); do\n"
                   "        [[ \"${COMP_WORDS[i]}\" == --items ]] && items=(--items \"${COMP_WORDS[i + 1]}\")\n"
                   "      done\n"
                   "      mapfile -t COMPREPLY < <(compgen -W \"$(\"$program\" --list-items \"${items[@]}\" 2>/dev/null |\n"
                   "        cut -f1)\" -- \"$cur\")\n"
                   "      return\n";
        // Offer yields nothing for networks because the caller builds that branch itself.
        case Completion::Networks: return {};  // the words of kNetworkNames, written by the caller
    }
    return {};
}

}  // namespace

std::string BashCompletionScript() {
    std::string script(kHead);
    // Branches follow this order; a kind that no option uses is skipped, so no case pattern is
    // ever empty.
    for (Completion completion : {Completion::Ports,
                                  Completion::Items,
                                  Completion::Networks,
                                  Completion::Files,
                                  Completion::Folders,
                                  Completion::Nothing}) {
        std::string names;
        for (const OptionRow& row : OptionRows())
            if (row.kind != ValueKind::None && row.completion == completion)
                names += (names.empty() ? "" : " | ") + std::string(row.name);
        if (names.empty()) continue;
        script += "    " + names + ")\n";
        if (completion == Completion::Networks) {
            std::string words;
            // Both the index and the name are offered: with three names, the words are "0 1 2"
            // followed by the three names.
            for (std::size_t i = 0; i < kNetworkNames.size(); ++i) words += std::to_string(i) + " ";
            for (std::string_view name : kNetworkNames) words += std::string(name) + " ";
            // Drops the trailing space left by the last name.
            words.pop_back();
            script += "      mapfile -t COMPREPLY < <(compgen -W \"" + words + "\" -- \"$cur\")\n      return\n";
        } else {
            script += Offer(completion);
        }
        script += "      ;;\n";
    }
    std::string options;
    for (const OptionRow& row : OptionRows()) options += (options.empty() ? "" : " ") + std::string(row.name);
    // Reached when the previous word took no value; all option names are offered when the current
    // word starts with "-" or is empty.
    script += "  esac\n"
              "  if [[ \"$cur\" == -* || -z \"$cur\" ]]; then\n"
              "    mapfile -t COMPREPLY < <(compgen -W \"" +
              options +
              "\" -- \"$cur\")\n"
              "  fi\n"
              "}\n"
              "complete -F _varnok_run varnok-run\n";
    return script;
}

}  // namespace varnok::runner
