// The results file (--results, docs/results-file.md): one JSON object per item run, one per line,
// appended. Lines are written whole, so a run that ends abruptly leaves no half line behind.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "runner/run_report.h"

namespace varnok::runner {

// The schema's name and version, the first key of every line.
inline constexpr char kResultsSchema[] = "varnok-results/1";

// `when` in the machine's local time, ISO 8601 with milliseconds and the zone's offset:
// "2026-12-17T21:30:00.123+09:00"; empty when it cannot be had.
std::string IsoLocalTime(std::chrono::system_clock::time_point when);

// The line (with its "\n") for one item run on `port`.
std::string ResultsLine(const PortReport& port, const ItemResult& item, const std::string& station,
                        const std::string& time);

// The results file of a run, shared by the ports' threads.
class ResultsFile {
public:
    ResultsFile() = default;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    ~ResultsFile();

    // Opens `path` for appending, making it when it is not there. False with `error` (one line)
    // when it cannot be written, or when it exists, is not empty and is not a results file (its
    // first line is not a line of this schema): it is then left as it is.
    bool Open(const std::string& path, std::string& error);
    // Appends one line for an item that has ended, from any port's thread.
    void Append(const PortReport& port, const ItemResult& item);
    bool IsOpen() const { return stream_ != nullptr; }
    // False with `error` (one line) when a line could not be written whole (a full disk).
    bool CheckWritten(std::string& error);

private:
    std::mutex mutex_;  // the ports' threads append one line at a time
    std::FILE* stream_ = nullptr;
    std::string path_;
    std::string station_;
    bool failed_ = false;  // a line did not go out whole
};

}  // namespace varnok::runner
