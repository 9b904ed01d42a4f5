#pragma once
// A test never leaves a call of the federation's service running. Should an assertion or a wait that ran
// out end the test before the answer, the guard cancels the call as the test leaves: the callback then
// runs at once, while what it writes into still exists, and never later in a dead frame or in another
// test. Make the guard after the variables the callback writes into, so it goes before them.

#include "online/oesvwebservice.h"

#include <utility>

class CallGuard {
public:
    explicit CallGuard(TSoapCallHandle call = {}) : m_call(std::move(call)) {}
    ~CallGuard()
    {
        if (m_call)
            m_call->cancel();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    // Guards the next call; one still running before it is cancelled now.
    void Guard(TSoapCallHandle call)
    {
        if (m_call && m_call != call)
            m_call->cancel();
        m_call = std::move(call);
    }
    const TSoapCallHandle& call() const { return m_call; }

private:
    TSoapCallHandle m_call;
};
