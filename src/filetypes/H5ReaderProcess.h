// Reading a 4Sight ".h5" file in the separate reader process orvane-h5read, so that a fault of
// the HDF5 library on a damaged or hostile file can at worst end that process.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "filetypes/H5Stream.h"
#include "platform/LongOperation.h"

namespace orvane {

// The reader executable: the environment variable ORVANE_H5READ when it is set and not empty
// (for installs that keep it elsewhere), else "orvane-h5read" in the folder of the running
// program. Empty when the running program's folder cannot be found out.
std::string H5ReaderExecutable();

struct H5ReadRequest {
    std::string path;
    bool withData = true;           // false: the model only (dimensions, no heights)
    uint64_t largestDataBytes = 0;  // the most bytes of floats accepted from the reader
    // The reader is stopped when it sends no byte for this long.
    std::chrono::milliseconds idleTimeout{60000};
};

enum class H5ReadOutcome { Read, Failed, Cancelled };

// Starts the reader on the request's path (as one argument, no shell involved) and reads its
// stream into `content` while it arrives, calling `onRow` as ReadH5Stream does and polling
// `op` for cancellation.
//   Read:      a whole stream came and the reader ended with status 0; content.fileRead says
//              whether the file itself could be read.
//   Failed:    the reader could not be started (a line on stderr says why), ended by a signal
//              or with another status, sent a damaged stream, or went quiet for the idle
//              timeout.
//   Cancelled: `op` asked to stop.
// In every case the reader has ended and been reaped, and the pipe is closed, when this
// returns; `content` is only meaningful for Read. Shows no message.
H5ReadOutcome ReadH5InChild(const H5ReadRequest& request, ILongOperation& op,
                            H5StreamContent& content, const std::function<void(int row)>& onRow);

}  // namespace orvane
