// The module's answers of a scripted conversation, kept until the bytes they wait for have been
// written: shared by the scripted port and the pseudo-terminal's module end, so that a test's
// script means the same on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace varnok::test {

struct ScriptedAnswer {
    std::string bytes;                           // what the tool writes that sets the answer off
    std::vector<std::string> pieces;             // what the module sends then, piece by piece
    std::chrono::milliseconds delay{0}, gap{0};  // before the first piece; between the next ones
    bool vanish = false;                         // the device goes once the last piece has been read
    bool beforeWriteReturns = false;             // the write returns only once the reader has read the pieces
};

// Answers in the order given: each waits for its bytes in what the tool wrote after the bytes of
// the answer before it.
class AnswerQueue {
public:
    void Add(ScriptedAnswer answer) { answers_.push_back(std::move(answer)); }
    // The answers that `written` (everything the tool wrote so far) sets off now, in order.
    std::vector<ScriptedAnswer> TakeDue(const std::string& written) {
        std::vector<ScriptedAnswer> due;
        while (!answers_.empty()) {
            const std::size_t at = written.find(answers_.front().bytes, unanswered_);
            if (at == std::string::npos) break;
            unanswered_ = at + answers_.front().bytes.size();
            due.push_back(std::move(answers_.front()));
            answers_.pop_front();
        }
        return due;
    }
    // Answers still waiting for their bytes.
    std::size_t Left() const { return answers_.size(); }

private:
    std::deque<ScriptedAnswer> answers_;
    std::size_t unanswered_ = 0;  // where in what was written the next answer's bytes are looked for
};

}  // namespace varnok::test
