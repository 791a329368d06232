// The pseudo-terminal that stands for the module's serial port, and the small OS helpers the
// simulator's I/O loop needs (a wake-up pipe, a wait on both, the process id its port registration
// names). Only posix_pty.cpp touches the OS.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace varnok::sim {

// Master side of a pseudo-terminal. The simulator also keeps one slave descriptor open, so that
// the master never sees a hangup while the tool has the port closed, and the tool sees "no bytes"
// (never a hangup) while the module is idle. Closing both makes the device node vanish.
class PtyDevice {
public:
    PtyDevice() = default;
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    bool Open();   // a new pseudo-terminal in raw mode; false on failure
    void Close();  // the device node goes away; the tool's reads fail
    bool IsOpen() const { return master_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    long Read(char* buffer, std::size_t size);       // bytes read, 0 when none, -1 on failure
    long Write(const char* data, std::size_t size);  // bytes taken, 0 when full, -1 on failure
    long UnreadByTool() const;                       // bytes written that the tool has not read yet, -1 on failure

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// A self-pipe that interrupts WaitForIo from another thread.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;
    bool Valid() const { return readFd_ >= 0; }
    void Signal();
    void Drain();
    int ReadFd() const { return readFd_; }

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

struct IoReadiness {
    bool readable = false;  // the master has bytes from the tool
    bool writable = false;  // the master takes more output
    bool hangup = false;    // the master failed (should not happen while the slave is held)
};

// Blocks until the master (when open) is readable, or writable when asked, or the wake-up is
// signalled, or the timeout passes. A negative timeout waits without limit.
IoReadiness WaitForIo(const PtyDevice& pty, bool wantWrite, Wakeup& wakeup, std::chrono::nanoseconds timeout);

// This process's id: the owner a port registration names, so that a registration left behind by a
// simulator that died is recognised as stale.
long CurrentProcessId();

}  // namespace varnok::sim
