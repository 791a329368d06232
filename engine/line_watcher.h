// Who else reads the lines the reader shows: a run's recorder, which takes its measurements from
// them. Called on the reader thread, after the lines are in the log and before their verdicts, so
// a step's reply is with the watcher by the time the step's exchange returns.
#pragma once

#include <string>
#include <vector>

namespace varnok {

class ReceivedLineWatcher {
public:
    virtual ~ReceivedLineWatcher() = default;
    // The lines of one read, as the log shows them (a secret masked), each with its line end.
    // Must not wait for anything: the reader is held while it runs.
    virtual void LinesReceived(const std::vector<std::string>& shown) = 0;
};

}  // namespace varnok
