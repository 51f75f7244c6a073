// Mutation fuzzer for the file readers: loads randomly damaged copies of seed files through
// the file services, in process, so that the sanitizer build reports any fault at once.
//
//   fuzz_readers SEED ITERATIONS FILE...   (files of any supported extension, masks ".msk"
//                                           and paths ".pth" too)
//
// Every load must end in success or the format's messages; a crash or a sanitizer report is
// a fault of the reader. Deterministic for a given SEED.
//
// ".h5" files are read by the reader process orvane-h5read (built beside this program): a
// fault of the HDF5 library on a damaged file ends that process, shows up here as a failed
// load, and its own report (if any) on stderr.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "geometry/Mask.h"
#include "geometry/MaskFile.h"
#include "geometry/PathFile.h"
#include "geometry/PathList.h"
#include "platform/Messages.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One to eight damages: flipped bits, random bytes, a cut, a run of 0xFF (large counts).
void Mutate(std::string& bytes, std::mt19937& rng) {
    int count = 1 + static_cast<int>(rng() % 8);
    for (int m = 0; m < count && !bytes.empty(); ++m) {
        size_t pos = rng() % bytes.size();
        switch (rng() % 4) {
            case 0:
                bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (rng() % 8)));
                break;
            case 1:
                bytes[pos] = static_cast<char>(rng() % 256);
                break;
            case 2:
                bytes.resize(pos);
                break;
            default:
                for (size_t k = 0; k < 4 && pos + k < bytes.size(); ++k) bytes[pos + k] = '\xFF';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orvane;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SEED ITERATIONS FILE...\n", argv[0]);
        return 2;
    }
    RecordingMessageSink sink;
    std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[1])));
    const int iterations = std::atoi(argv[2]);
    std::vector<std::string> seeds(argv + 3, argv + argc);
    const FileServiceList services = FileServiceRegistry::Instance().All();
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvane-fuzz-" + std::string(argv[1]));
    std::filesystem::create_directories(folder);
    int loaded = 0;
    for (int i = 0; i < iterations; ++i) {
        const std::string& seed = seeds[rng() % seeds.size()];
        const std::string ext = ToLower(ExtensionOf(seed));
        IFileService* service = FindServiceByExtension(services, ext);
        if (!service && ext != "msk" && ext != "pth") {
            std::fprintf(stderr, "no reader for %s\n", seed.c_str());
            return 2;
        }
        std::string bytes = ReadAll(seed);
        Mutate(bytes, rng);
        const std::string path = (folder / ("case." + ExtensionOf(seed))).string();
        std::ofstream(path, std::ios::binary) << bytes;
        NullLongOperation op;
        if (ext == "msk") {
            CMask mask;
            loaded += ReadMaskFile(path, mask);
        } else if (ext == "pth") {
            CPathList paths;
            loaded += ReadPathFile(path, paths);
        } else if (service->IsSurfaceFormat()) {
            Surface surface;
            loaded += LoadThroughService(*service, surface, path, op);
        } else {
            Image image;
            loaded += LoadThroughService(*service, image, path, op);
        }
        sink.Clear();
    }
    std::filesystem::remove_all(folder);
    std::printf("%d damaged files read, %d loaded, no fault\n", iterations, loaded);
    return 0;
}
