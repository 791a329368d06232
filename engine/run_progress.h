// What a run tells whoever shows how far it has got (the main window's run status). Called on the
// script thread; an implementation never waits for the UI thread.
#pragma once

#include "engine/test_scripts.h"

namespace varnok {

class RunProgress {
public:
    virtual ~RunProgress() = default;
    // A step begins. Its timeoutMs is the limit of the wait that follows (a pause's length for W
    // and R; kSendWithoutWaiting and kWaitWithoutLimit set none).
    virtual void StepStarted(const TestStep& step) = 0;
    // A prompt of the step is open (true) until the operator has closed it (false). Nothing of the
    // step is waited for meanwhile: its command goes out right after the answer, and the step's
    // wait begins then.
    virtual void WaitingForOperator(bool waiting) = 0;
    // Directive R has closed the port and waits for the module to come back (true) until the port
    // is open again or the step ends (false).
    virtual void WaitingForModule(bool waiting) = 0;
};

}  // namespace varnok
