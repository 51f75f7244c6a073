// Opening a file the user named, for reading: only a regular file is ever opened, and nothing
// on the way can wait (a FIFO, a device, a socket or a folder is refused at once).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace orvane {

// Opens `path` (a symbolic link to a regular file included) for reading and returns the
// descriptor, close-on-exec, with ordinary blocking reads. Anything that is not a regular file
// is refused before it is opened (opening a FIFO waits for a writer, a device may do anything),
// and checked again on the opened descriptor, so nothing is swapped in between. Returns -1 with
// errno set: the error of the failed stat or open, EISDIR for a folder, EINVAL for a FIFO, a
// device or a socket.
int OpenRegularFile(const std::string& path);

// The same as a stdio stream for binary reading; nullptr (errno set) when OpenRegularFile fails.
std::FILE* OpenRegularFileStream(const std::string& path);

// Whether `path` is a regular file that can be opened for reading; never blocks.
bool CanReadRegularFile(const std::string& path);

enum class WholeFileRead {
    Read,
    CannotOpen,  // missing, unreadable, not a regular file, or a read error
    TooLarge,    // more than the given number of bytes
};

// Reads the whole regular file at `path` into `bytes` when it holds at most `maxBytes` bytes
// (a file that grows while it is read is measured by what was read). `bytes` is emptied on any
// failure.
WholeFileRead ReadWholeRegularFile(const std::string& path, std::string& bytes, size_t maxBytes);

}  // namespace orvane
