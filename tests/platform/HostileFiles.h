// Hostile inputs for the tests of every reader: FIFOs, and a guard that turns a read that
// waits on one into a failed test instead of a test run that never ends.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace orvane::test {

// Makes a FIFO at `path`.
inline void MakeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// Runs `read` on another thread and returns its result. A read still running after `patience`
// is waiting on the FIFO `fifo`: the test fails, and writers opened and closed on the FIFO
// until the read returns release it (a waiting open gets its writer, a waiting read its end).
template <class Read>
auto WithoutBlocking(const std::string& fifo, Read read,
                     std::chrono::seconds patience = std::chrono::seconds(20)) {
    auto done = std::async(std::launch::async, std::move(read));
    if (done.wait_for(patience) != std::future_status::ready) {
        ADD_FAILURE() << "reading blocked on " << fifo;
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    return done.get();
}

}  // namespace orvane::test
