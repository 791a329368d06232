// The program varnok-sim: its ready line, its registration and its clean stop on SIGTERM/SIGINT.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/virtual_ports.h"
#include "tests/sim/port_directory.h"
#include "tests/support/pty_end.h"

// Passed to posix_spawn so the program inherits this process's environment, including the
// VARNOK_PORT_DIR set by PortDirectory.
extern char** environ;

namespace varnok::test {
namespace {

// The program started with a pipe on its standard output.
class Program {
public:
    // The pipe's write end becomes the child's standard output, and the child closes the read end.
    // The parent then closes its own copy of the write end, so fgets sees end of file once the
    // program exits.
    explicit Program(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        args.insert(args.begin(), VARNOK_SIM_PROGRAM);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VARNOK_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    std::string ReadLine() {
        char buffer[512] = {};
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return {};
        return buffer;
    }
    // Sends the signal and reaps the child. The result is the exit status, or -1 if the program
    // was ended by a signal.
    int StopWith(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

TEST(ProgramTest, PrintsItsPortAnswersAndUnregistersOnEitherSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        PortDirectory ports;
        Program program({"--com", "11", "--boot-noise", "\\0"});
        std::string ready = program.ReadLine();
        ASSERT_EQ(ready.rfind("COM11 /dev/", 0), 0u) << ready;
        // Drops the six characters "COM11 " at the front and the newline at the end, which leaves
        // the device path.
        std::string path = ready.substr(6, ready.size() - 7);
        auto registered = platform::FindVirtualPort(11);
        ASSERT_TRUE(registered.has_value());
        EXPECT_EQ(registered->devicePath, path);

        PtyEnd client;
        ASSERT_TRUE(client.Open(path));
        ASSERT_TRUE(client.Send("AT+CGMR\r"));
        // The reply opens with the single NUL of --boot-noise, then the echoed command, then the
        // revision line and OK.
        EXPECT_EQ(client.ReadUntil("OK\r\n"), std::string("\0", 1) + "AT+CGMR\r\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n");

        EXPECT_EQ(program.StopWith(signal), 0);
        EXPECT_FALSE(platform::FindVirtualPort(11).has_value());
        EXPECT_TRUE(client.WaitForHangup());
    }
}

TEST(ProgramTest, RefusesUnknownOptions) {
    Program program({"--no-such-option"});
    EXPECT_EQ(program.ReadLine(), "");
    // Signal 0 sends nothing, so this only waits. The program quits on its own with exit code 2,
    // having printed no ready line.
    EXPECT_EQ(program.StopWith(0), 2);
}

}  // namespace
}  // namespace varnok::test
