#pragma once
#include <csignal>
#include <sys/resource.h>

// While it lives, this process writes no byte into any file, as on a full disk: a write fails
// with an error and raises no signal. Mapped memory (SQLite's -shm file) is not affected.
class DiskThatTakesNoBytes
{
public:
    DiskThatTakesNoBytes()
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = signal(SIGXFSZ, SIG_IGN);
        const rlimit noBytes{0, m_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &noBytes);
    }
    ~DiskThatTakesNoBytes()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        signal(SIGXFSZ, m_signal);
    }
    DiskThatTakesNoBytes(const DiskThatTakesNoBytes &) = delete;
    DiskThatTakesNoBytes &operator=(const DiskThatTakesNoBytes &) = delete;

private:
    rlimit m_limit{};
    sighandler_t m_signal = nullptr;
};
