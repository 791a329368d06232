// A program started by a test, with its standard output and error collected.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace varnok::test {

class ChildProcess {
public:
    // Where the program's standard output and error go: pipes, or terminals (a pseudo-terminal in
    // raw mode for each, so their bytes arrive unchanged) as when a person runs it.
    enum class Output { Pipe, Terminal };

    // Starts argv[0] with the rest as arguments and the test's environment.
    explicit ChildProcess(const std::vector<std::string>& argv, Output output = Output::Pipe);
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal);

    // Collects output until `needle` is in the standard output (or error), the program ends, or
    // the time is up. True when the needle arrived.
    bool WaitForStdout(const std::string& needle, std::chrono::milliseconds timeout);
    bool WaitForStderr(const std::string& needle, std::chrono::milliseconds timeout);

    // Waits for the end; false when the time is up first (the program is then killed).
    bool WaitForExit(std::chrono::milliseconds timeout);
    int ExitCode() const { return exitCode_; }  // -1 until it ended normally
    const std::string& Stdout() const { return out_; }
    const std::string& Stderr() const { return err_; }

private:
    bool Pump(std::chrono::steady_clock::time_point deadline, const std::string* outNeedle,
              const std::string* errNeedle);
    void Reap(bool block);

    int pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    std::string out_, err_;
};

// Runs a program to its end (at most `timeout`) and returns it.
struct Finished {
    bool ended;
    int exitCode;
    std::string out, err;
};
Finished RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace varnok::test
