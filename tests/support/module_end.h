// The module's end of a connection, for tests that run one body over every transport the tool
// can be tested on: the scripted in-memory port (every platform) and a pseudo-terminal that the
// tool opens as it opens a serial device (POSIX). The test plays the module through it: answers
// to what the tool writes, bytes that come unasked, a device that goes away.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/connection_state.h"
#include "engine/log_sink.h"

namespace varnok::test {

enum class ModuleEndKind {
    Scripted,        // tests/support/scripted_transport.h, connected as the serial link connects a device
    PseudoTerminal,  // the serial link on the tool's end of a new pseudo-terminal
};

// The kinds this build can run: the pseudo-terminal on POSIX only.
std::vector<ModuleEndKind> ModuleEndKinds();
// "Scripted" or "PseudoTerminal", for test names.
std::string ModuleEndName(ModuleEndKind kind);

class ModuleEnd {
public:
    using Milliseconds = std::chrono::milliseconds;
    virtual ~ModuleEnd() = default;

    // Connects `state` to this end as the tool connects its port, reader thread and all (a new
    // connectionId). Each kind connects in this one function and disconnects in Disconnect.
    virtual bool Connect(ConnectionState& state, LogSink& log) = 0;
    // The operator's disconnect: the reader stops, the port closes, the connection is over.
    virtual void Disconnect() = 0;

    // Once the tool has written `command` (after what earlier answers consumed), `pieces` arrive:
    // the first `delay` after that write, each further one `gap` after the one before. Answers are
    // consumed in the order given.
    virtual void Answer(std::string command, std::vector<std::string> pieces, Milliseconds delay = Milliseconds(0),
                        Milliseconds gap = Milliseconds(0)) = 0;
    // Bytes that arrive now, unasked, after every piece already due; returns once they are on
    // their way to the tool (a module that floods is held back while the tool's input is full).
    // False once they can no longer reach it.
    virtual bool Arrive(std::string bytes) = 0;
    // Returns once the tool's reader has taken every byte that arrived: an unfinished line is then
    // in its line assembler. The scripted port knows when; a pseudo-terminal does not tell, so it
    // waits a while (the reader takes bytes within microseconds of their arrival). False when
    // the bytes did not get out or the reader did not come back for more.
    virtual bool LetTheReaderTakeEverything() = 0;

    // Everything the tool wrote, in order.
    virtual std::string Written() const = 0;
    // Waits until what the tool wrote contains `needle`.
    virtual bool WaitForWritten(const std::string& needle, Milliseconds timeout = std::chrono::seconds(10)) const = 0;

    // The device goes away, as a pulled USB plug: from now on the tool's calls on its port fail.
    virtual void Vanish() = 0;
    // True while the tool holds its port open.
    virtual bool ToolHoldsPort() const = 0;
};

std::unique_ptr<ModuleEnd> MakeModuleEnd(ModuleEndKind kind);

}  // namespace varnok::test
