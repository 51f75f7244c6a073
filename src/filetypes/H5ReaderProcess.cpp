// Starting the HDF5 reader process, reading its stream through a pipe and reaping it.
#include "filetypes/H5ReaderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a silent reader is checked on: the cancel button stays responsive.
constexpr int kPollSliceMs = 100;
constexpr const char* kReaderName = "orvane-h5read";

// One file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The running reader: killed and reaped at the latest when this goes, so that no path (an
// exception from a progress call included) leaves a zombie or a stray process behind.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() {
        int status = 0;
        KillAndReap(status);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Ends the process if it still runs and collects it; false when it had been collected
    // elsewhere. `status` is its wait status (the original one when it had already ended).
    bool KillAndReap(int& status) {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        return Reap(0, status);
    }

    enum class Wait { Exited, Cancelled, TimedOut, Lost };
    // Waits for the process to end by itself, polling `op`, for at most `limit`.
    Wait WaitForExit(ILongOperation& op, milliseconds limit, int& status) {
        const Clock::time_point deadline = Clock::now() + limit;
        for (int pause = 1;; pause = std::min(pause * 2, 50)) {
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return Wait::Exited;
            }
            if (r < 0 && errno != EINTR) {
                pid_ = -1;
                return Wait::Lost;
            }
            if (op.IsCancelled()) return Wait::Cancelled;
            if (Clock::now() >= deadline) return Wait::TimedOut;
            std::this_thread::sleep_for(milliseconds(pause));
        }
    }

private:
    bool Reap(int options, int& status) {
        for (;;) {
            pid_t r = ::waitpid(pid_, &status, options);
            if (r < 0 && errno == EINTR) continue;
            pid_ = -1;
            return r > 0;
        }
    }

    pid_t pid_;
};

// The read end of the reader's stdout, waited on with an idle timeout and polled for
// cancellation before every read.
class PipeSource : public H5StreamSource {
public:
    PipeSource(int fd, ILongOperation& op, milliseconds idle)
        : fd_(fd), op_(op), idle_(idle), lastByte_(Clock::now()) {}

    bool Read(void* out, size_t size) override {
        char* p = static_cast<char*>(out);
        while (size > 0) {
            if (!WaitReadable()) return false;
            ssize_t n = ::read(fd_, p, std::min<size_t>(size, size_t{1} << 30));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
            lastByte_ = Clock::now();
        }
        return true;
    }

    // True when the stream ends here (the reader closed its side), false when more came.
    bool AtEnd() {
        for (;;) {
            if (!WaitReadable()) return false;
            char c;
            ssize_t n = ::read(fd_, &c, 1);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return n == 0;
        }
    }

    bool Cancelled() const { return cancelled_; }
    bool TimedOut() const { return timedOut_; }

private:
    bool WaitReadable() {
        for (;;) {
            if (op_.IsCancelled()) {
                cancelled_ = true;
                return false;
            }
            auto left = std::chrono::ceil<milliseconds>(idle_ - (Clock::now() - lastByte_));
            if (left.count() <= 0) {
                timedOut_ = true;
                return false;
            }
            pollfd p{fd_, POLLIN, 0};
            int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), kPollSliceMs)));
            if (r < 0 && errno != EINTR) return false;
            // Data, the end of the stream or an error: read() tells which.
            if (r > 0) return true;
        }
    }

    int fd_;
    ILongOperation& op_;
    milliseconds idle_;
    Clock::time_point lastByte_;
    bool cancelled_ = false;
    bool timedOut_ = false;
};

// Starts the reader with its stdout on `writeEnd`, stdin on /dev/null, stderr shared and no
// other descriptor of this process. Returns 0 or the error number.
int Spawn(const std::string& exe, const std::vector<std::string>& args, int writeEnd, pid_t& pid) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int e = posix_spawn_file_actions_init(&actions)) return e;
    if (int e = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return e;
    }
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // A reader whose program reads on has no reason to outlive a closed pipe.
    sigaddset(&defaults, SIGPIPE);
    int error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!error) error = posix_spawn_file_actions_adddup2(&actions, writeEnd, 1);
    // Whatever other threads opened without O_CLOEXEC stays with this process.
    if (!error) error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!error) error = posix_spawnattr_setsigmask(&attributes, &none);
    if (!error) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (!error)
        error =
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!error) error = posix_spawn(&pid, exe.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

bool ExitedWell(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ReportStatus(const std::string& path, int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        std::fprintf(stderr, "orvane: the HDF5 reader ended with signal %d on %s\n",
                     WTERMSIG(status), path.c_str());
}

}  // namespace

std::string H5ReaderExecutable() {
    if (const char* chosen = std::getenv("ORVANE_H5READ"); chosen && *chosen) return chosen;
    std::vector<char> self(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0 || static_cast<size_t>(n) >= self.size()) return std::string();
    std::string program(self.data(), static_cast<size_t>(n));
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    return program.substr(0, slash + 1) + kReaderName;
}

H5ReadOutcome ReadH5InChild(const H5ReadRequest& request, ILongOperation& op,
                            H5StreamContent& content, const std::function<void(int row)>& onRow) {
    content = H5StreamContent();
    const std::string exe = H5ReaderExecutable();
    if (exe.empty()) {
        std::fprintf(stderr, "orvane: cannot locate the HDF5 reader %s\n", kReaderName);
        return H5ReadOutcome::Failed;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "orvane: cannot start the HDF5 reader %s: %s\n", exe.c_str(),
                     std::strerror(errno));
        return H5ReadOutcome::Failed;
    }
    Descriptor readEnd(ends[0]), writeEnd(ends[1]);
    // A larger pipe means fewer wake-ups for a large map; the default size works too.
    ::fcntl(writeEnd.get(), F_SETPIPE_SZ, 1 << 20);

    std::vector<std::string> args;
    if (!request.withData) args.push_back("--template");
    args.push_back("--");
    args.push_back(request.path);
    pid_t pid = -1;
    int error = Spawn(exe, args, writeEnd.get(), pid);
    // Only the reader may hold the write end, or the end of its stream would never be seen.
    writeEnd.Close();
    if (error != 0) {
        std::fprintf(stderr, "orvane: cannot start the HDF5 reader %s: %s\n", exe.c_str(),
                     std::strerror(error));
        return H5ReadOutcome::Failed;
    }

    ChildProcess child(pid);
    PipeSource source(readEnd.get(), op, request.idleTimeout);
    bool whole = ReadH5Stream(source, request.largestDataBytes, content, onRow) && source.AtEnd();
    readEnd.Close();
    int status = 0;
    if (!whole) {
        content = H5StreamContent();
        bool reaped = child.KillAndReap(status);
        if (source.Cancelled()) return H5ReadOutcome::Cancelled;
        if (source.TimedOut())
            std::fprintf(stderr, "orvane: the HDF5 reader sent nothing for %lld ms on %s\n",
                         static_cast<long long>(request.idleTimeout.count()), request.path.c_str());
        else if (reaped)
            ReportStatus(request.path, status);
        return H5ReadOutcome::Failed;
    }
    ChildProcess::Wait end = child.WaitForExit(op, request.idleTimeout, status);
    if (end == ChildProcess::Wait::Exited && ExitedWell(status)) return H5ReadOutcome::Read;
    content = H5StreamContent();
    if (end == ChildProcess::Wait::Exited) {
        ReportStatus(request.path, status);
        return H5ReadOutcome::Failed;
    }
    child.KillAndReap(status);
    return end == ChildProcess::Wait::Cancelled ? H5ReadOutcome::Cancelled : H5ReadOutcome::Failed;
}

}  // namespace orvane
