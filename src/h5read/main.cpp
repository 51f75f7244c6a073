// orvane-h5read: reads one 4Sight ".h5" file with the HDF5 library and writes what it found to
// stdout as the program's H5 stream. It runs as a process of its own so that a fault of the
// library on a damaged or hostile file ends this process and never the program that asked.
//
//   orvane-h5read [--template] [--] FILE
//
// --template reads the model only (no heights). Exit status 0 when the file was read and the
// stream written, 1 when the file could not be read (the stream says so) or writing failed,
// 2 for wrong arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "filetypes/H5Stream.h"
#include "filetypes/LargeBuffer.h"
#include "filetypes/_4SightModelReader.h"

// The HDF5 library leaks on some error paths of damaged files; in sanitizer builds the leak
// checker must not turn those into failed reads (the process ends at once anyway).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libhdf5";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

int main(int argc, char** argv) {
    using namespace orvane;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool withData = args.empty() || args[0] != "--template";
    size_t next = withData ? 0 : 1;
    if (next < args.size() && args[next] == "--") ++next;
    if (args.size() != next + 1) {
        std::fprintf(stderr, "usage: orvane-h5read [--template] [--] FILE\n");
        return 2;
    }
    const std::string& path = args[next];

    LargeBuffer data;
    int rows = 0, cols = 0;
    FloatTarget target = [&](int r, int c) -> float* {
        data = LargeBuffer(static_cast<size_t>(r) * static_cast<size_t>(c) * sizeof(float));
        rows = r;
        cols = c;
        return data.As<float>();
    };
    _4SightFile::Model model;
    bool hasData = false;
    if (!Read4SightModel(path, model, withData ? &target : nullptr, hasData)) {
        WriteH5StreamFailure(1);
        return 1;
    }
    return WriteH5Stream(1, model, hasData ? data.As<const float>() : nullptr, rows, cols) ? 0 : 1;
}
