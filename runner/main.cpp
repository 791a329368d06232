// varnok-run: runs test items without the GUI, with the same engine, on one port or on several at
// the same time. The log goes to standard output (or to log files) as the log view shows it;
// progress, messages and the summary go to standard error.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/executable.h"
#include "platform/output_files.h"
#include "platform/user_files.h"
#include "runner/console_text.h"
#include "runner/console_ui.h"
#include "runner/html_report.h"
#include "runner/interrupt_watch.h"
#include "runner/item_catalogue.h"
#include "runner/junit_report.h"
#include "runner/log_outputs.h"
#include "runner/port_run.h"
#include "runner/results_file.h"
#include "runner/run_files.h"
#include "runner/run_lines.h"
#include "runner/run_main.h"
#include "runner/run_options.h"
#include "runner/run_summary.h"
#include "runner/start_values.h"
#include "settings/module_settings.h"

namespace {

using namespace varnok;
using namespace varnok::runner;

// Runs the items on every port at the same time, one thread per port, and reports the outcome.
int RunPorts(const RunOptions& options, const TestCatalogue& catalogue, const ModuleSettings& settings) {
    std::string error;
    std::vector<std::string> logPaths;
    LogOutputs logs;
    ReportOutput junit;
    if (!CheckDistinctPorts(options, error) || !LogFilePaths(options, logPaths, error) ||
        !CheckRunFiles(options, options.settingsPath.value_or(DefaultSettingsPath()), logPaths, error) ||
        (options.junitPath && !junit.Open(*options.junitPath, error)) || !logs.Open(logPaths, error)) {
        ReportLine(error);
        return kUsageOrPortError;
    }
    ResultsFile results;
    if (options.resultsPath && !results.Open(*options.resultsPath, error)) {
        ReportLine("--results: " + error);
        return kUsageOrPortError;
    }
    const bool several = options.ports.size() > 1;
    std::vector<std::unique_ptr<PortRun>> runs;
    for (std::size_t i = 0; i < options.ports.size(); ++i)
        runs.push_back(std::make_unique<PortRun>(
            options.ports[i],
            options,
            catalogue,
            settings,
            logs.For(i),
            [&logs, i] { logs.Begin(i); },
            several ? options.ports[i].Name() + ": " : "",
            results.IsOpen() ? &results : nullptr));
    std::vector<PortReport> reports(runs.size());
    {
        // Ctrl-C, SIGTERM and SIGHUP end every run at its next wait; each then disconnects as it
        // does at its end, and the report is written.
        InterruptWatch interrupts([&runs] {
            for (auto& run : runs) run->Stop();
        });
        const auto interrupted = [&interrupts] { return interrupts.Interrupted(); };
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < runs.size(); ++i)
            threads.emplace_back([&, i] { reports[i] = runs[i]->Run(interrupted); });
        for (std::thread& thread : threads) thread.join();
        if (interrupts.Interrupted()) ReportLine("interrupted: the run was stopped");
    }

    int status = kAllPassed;
    for (const PortReport& report : reports) status = std::max(status, report.status);
    if (!logs.Close(error)) {
        ReportLine(error);
        status = kUsageOrPortError;
    }
    if (options.logNamedByModule) {
        for (std::size_t i = 0; i < reports.size(); ++i) {
            std::string renameError;
            if (!logs.NameAfterModule(i, reports[i].identity.imei, renameError)) {
                ReportLine(renameError);
                status = kUsageOrPortError;
            }
        }
    }
    if (results.IsOpen() && !results.CheckWritten(error)) {
        ReportLine(error);
        status = kUsageOrPortError;
    }
    if (options.junitPath && !junit.Write(JunitXml(reports), error)) {
        ReportLine(error);
        status = kUsageOrPortError;
    }
    if (options.htmlPath && !WriteHtmlReport(*options.htmlPath, ResultLinesOf(reports), error)) {
        ReportLine(error);
        status = kUsageOrPortError;
    }
    const bool repeated = options.repeat || options.untilFail;
    WriteText(
        stderr,
        IdentityHeader(reports) + (repeated ? RepeatSummaryTable(reports, several) : SummaryTable(reports, several)));
    return status;
}

// The report page from a results file (--html FILE --from RESULTS): its damaged lines are named
// and left out; a file without results is refused.
int WriteHistoryPage(const RunOptions& options) {
    std::string error;
    const auto page = platform::IdentifyFile(*options.htmlPath);
    if (page && page == platform::IdentifyFile(*options.fromPath)) {
        ReportLine("--html \"" + *options.htmlPath + "\" is the same file as --from \"" + *options.fromPath +
                   "\": writing the page would destroy the results; give another path");
        return kUsageOrPortError;
    }
    const std::optional<ResultsFileContents> file = ReadResultsFile(*options.fromPath, error);
    if (!file) {
        ReportLine("--from: " + error + "; no page written");
        return kUsageOrPortError;
    }
    for (const std::string& skipped : file->skipped) ReportLine(skipped);
    if (!WriteHtmlReport(*options.htmlPath, file->lines, error)) {
        ReportLine(error);
        return kUsageOrPortError;
    }
    return kAllPassed;
}

// Runs what the command line asks for; the exit status.
int RunCommand(const std::vector<std::string>& args) {
    std::string error;
    std::optional<RunOptions> options = ParseRunOptions(args, error);
    if (!options) {
        ReportLine(error);
        ReportLine("see varnok-run --help");
        return kUsageOrPortError;
    }
    if (options->help) {
        WriteText(stdout, UsageText());
        return kAllPassed;
    }
    if (options->version) {
        WriteText(stdout, "varnok-run " + platform::ExecutableVersionNumber() + "\n");
        return kAllPassed;
    }
    if (options->list) return ListPorts() ? kAllPassed : kUsageOrPortError;
    if (options->fromPath) return WriteHistoryPage(*options);
    TestCatalogue catalogue;
    if (!LoadCatalogue(*options, catalogue, error)) {
        // One "file:line: reason" line per problem.
        for (std::size_t start = 0; start < error.size();) {
            const std::size_t end = std::min(error.find('\n', start), error.size());
            ReportLine(error.substr(start, end - start));
            start = end + 1;
        }
        return kUsageOrPortError;
    }
    if (options->listItems) {
        WriteText(stdout, ItemListText(catalogue));
        return kAllPassed;
    }
    if (!ResolveItems(*options, catalogue, error)) {
        ReportLine(error);
        ReportLine("see varnok-run --help");
        return kUsageOrPortError;
    }

    if (options->passwordFile && platform::ReadableByOthers(*options->passwordFile))
        ReportLine("warning: the password file \"" + *options->passwordFile +
                   "\" can be read by other users: chmod 600 it");
    ModuleSettings settings;
    if (!LoadStartValues(options->settingsPath, settings, error)) {
        ReportLine(error);
        return kUsageOrPortError;
    }
    WarnAboutReadableKeyFile();
    return RunPorts(*options, catalogue, settings);
}

}  // namespace

namespace varnok::runner {

int RunMain(const std::vector<std::string>& args) {
    // Static: standard output is written until the program ends.
    static LargeWriteBuffer standardOutputBuffer;
    UseLargeWriteBuffer(stdout, standardOutputBuffer);
    const int status = RunCommand(args);
    // The log, the help or the port list on standard output that did not all arrive (a full disk,
    // a reader that went away) is a failed run too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        ReportLine("standard output could not be written whole");
        return kUsageOrPortError;
    }
    return status;
}

}  // namespace varnok::runner
