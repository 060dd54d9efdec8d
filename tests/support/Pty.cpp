#include "Pty.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// The kernel gives a pseudo-terminal's number to the next one as soon as no side of it is open,
// but the serial port removes its lock file (named after that number) only just after closing its
// side. Another test process could take the number in between and find it locked. So the slave
// side of a gone device stays open here until the program has let go of it as well.
std::mutex g_keptMutex;
std::vector<int> g_keptSlaves;

// True when a descriptor of this process other than `own` is open on the same terminal.
bool openElsewhere(int own)
{
    struct stat ownStat{};
    if (fstat(own, &ownStat) != 0)
        return false;
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = atoi(entry->d_name);
        struct stat st{};
        if (fd == own || fd == dirfd(fds) || fstat(fd, &st) != 0)
            continue;
        if (S_ISCHR(st.st_mode) && st.st_rdev == ownStat.st_rdev) {
            found = true;
            break;
        }
    }
    closedir(fds);
    return found;
}

void closeReleasedSlaves()
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    std::erase_if(g_keptSlaves, [](int slave) {
        if (openElsewhere(slave))
            return false;
        ::close(slave);
        return true;
    });
}

} // namespace

Pty::Pty()
{
    closeReleasedSlaves();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave side");
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0) {
        std::lock_guard<std::mutex> lock(g_keptMutex);
        g_keptSlaves.push_back(m_slave);
    }
    closeReleasedSlaves();
}

void Pty::write(const QByteArray &bytes) const
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
}

QByteArray Pty::readAvailable() const
{
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

bool Pty::waitReadable(int ms) const
{
    pollfd p{m_master, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}
