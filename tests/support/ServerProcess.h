#pragma once
#include <csignal>

#include <sys/prctl.h>

// For QProcess::setChildProcessModifier: a server a test starts ends with the test process, even
// when that is killed (a test run out of time), so that no server outlives its test.
inline void EndWithTheTestProcess()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}
