// Reading and writing the binary surface file ".srf".
#include "filetypes/OrvaneBinarySurfaceFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/Surface.h"
#include "filetypes/BinaryForms.h"
#include "filetypes/CompressedFile.h"
#include "filetypes/InputCheck.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

// Heights move between file and rows as whole blocks, so the in-memory doubles must already
// be the file's little-endian binary64.
static_assert(std::endian::native == std::endian::little);

constexpr uint8_t kVersion = 1;

// Ends the progress display once: explicitly before a failure's messages are shown, or when
// the scope is left by any other path (an exception included).
class ProgressEnd {
public:
    explicit ProgressEnd(ILongOperation& op) : op_(op) {}
    ~ProgressEnd() { Now(); }
    ProgressEnd(const ProgressEnd&) = delete;
    ProgressEnd& operator=(const ProgressEnd&) = delete;
    void Now() {
        if (!done_) op_.End();
        done_ = true;
    }

private:
    ILongOperation& op_;
    bool done_ = false;
};

// A NaN has no meaning as a height and would poison the statistics; the only invalid marker
// is InvalidPixelValue. Written branch-free so that it vectorises.
void ReplaceNaN(double* row, int cols) {
    for (int c = 0; c < cols; ++c) row[c] = row[c] != row[c] ? InvalidPixelValue : row[c];
}

// Prepares the statistics of the rows on a second thread while the payload inflates on the
// first: each row goes to it once complete, and it replaces NaNs and adds the row's values in
// row order, exactly as the one-thread loop does, so every figure is the same bit for bit.
// With `fillSorted` it adds only the count, sums and extremes, and the values are filled in
// sorted once every row is there.
class RowStatsThread {
public:
    static constexpr int kRowsPerHandOver = 8;

    RowStatsThread(ISurface& surface, Stats& stats, int rows, int cols, bool fillSorted)
        : surface_(surface), stats_(stats), rows_(rows), cols_(cols), fillSorted_(fillSorted) {
        const auto pageMask = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
        prefaulted_ = reinterpret_cast<uintptr_t>(surface.RowPtr(0)) & ~pageMask;
        storageEnd_ = reinterpret_cast<uintptr_t>(surface.RowPtr(rows - 1) + cols);
        valuesFaulted_ = reinterpret_cast<uintptr_t>(stats.values.data()) & ~pageMask;
        valuesEnd_ = reinterpret_cast<uintptr_t>(stats.values.data() + stats.values.capacity());
        scratch_.resize(static_cast<size_t>(cols));
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
        }
    }
    ~RowStatsThread() { Finish(); }
    RowStatsThread(const RowStatsThread&) = delete;
    RowStatsThread& operator=(const RowStatsThread&) = delete;

    bool Started() const { return thread_.joinable(); }

    // Rows [0, complete) hold their final heights and are not touched by the caller again.
    void Complete(int complete) {
        if (complete % kRowsPerHandOver != 0 && complete != rows_) return;
        {
            std::lock_guard lock(mutex_);
            complete_ = complete;
        }
        wake_.notify_one();
    }

    // Waits for the rows handed over so far; the thread ends.
    void Finish() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    // Fresh memory is cleared by the kernel on its first touch, which on large grids costs
    // about a third of the inflating. The pages of the rows ahead of the inflater are faulted
    // in here instead (without writing to them, so this never races with the rows' bytes).
    // The values' block is faulted in as far as the valid heights so far need, for the sorted
    // fill at the end.
    void PrefaultAhead(int complete) {
        if (!prefault_) return;
        const uintptr_t rowBytes = static_cast<uintptr_t>(cols_) * sizeof(double);
        Populate(prefaulted_, storageEnd_,
                 reinterpret_cast<uintptr_t>(surface_.RowPtr(0)) +
                     static_cast<uintptr_t>(complete) * rowBytes + kPrefaultLead);
        Populate(valuesFaulted_, valuesEnd_,
                 reinterpret_cast<uintptr_t>(stats_.values.data()) +
                     static_cast<uintptr_t>(stats_.count) * sizeof(double) + kPrefaultLead / 4);
    }

    void Populate(uintptr_t& done, uintptr_t end, uintptr_t want) {
        want = std::min(want, end);
        while (prefault_ && done < want) {
            const uintptr_t step = std::min<uintptr_t>(kPrefaultStep, end - done);
            if (::madvise(reinterpret_cast<void*>(done), step, MADV_POPULATE_WRITE) != 0)
                prefault_ = false;  // a kernel without it: the first touch takes the faults
            done += step;
        }
    }

    void Run() {
        int done = 0;
        for (;;) {
            PrefaultAhead(done);
            int complete;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return complete_ > done || closing_; });
                complete = complete_;
                if (complete == done) return;  // closing, nothing left
            }
            for (; done < complete; ++done) {
                double* row = surface_.RowPtr(done);
                ReplaceNaN(row, cols_);
                if (fillSorted_)
                    stats_.AddValidSums(row, cols_, InvalidPixelValue, scratch_.data());
                else
                    stats_.AddValid(row, cols_, InvalidPixelValue);
            }
        }
    }

    ISurface& surface_;
    Stats& stats_;
    const int rows_, cols_;
    const bool fillSorted_;
    static constexpr uintptr_t kPrefaultStep = uintptr_t{2} << 20;
    static constexpr uintptr_t kPrefaultLead = uintptr_t{16} << 20;
    uintptr_t prefaulted_ = 0, storageEnd_ = 0, valuesFaulted_ = 0, valuesEnd_ = 0;
    std::vector<double> scratch_;
    bool prefault_ = true;
    std::mutex mutex_;
    std::condition_variable wake_;
    int complete_ = 0;
    bool closing_ = false;
    std::thread thread_;
};

// Below this many heights the statistics are added on the reading thread.
constexpr int64_t kStatsThreadHeights = int64_t{1} << 20;
// From this many heights on, the values are filled in sorted as the load ends: a map this large
// is opened to be looked at, and its percentiles are wanted at once (the colour bar's box plot,
// the status bar, `info`); smaller ones, often read by the dozen for a batch, sort only when
// asked.
constexpr int64_t kSortedFillHeights = int64_t{1} << 22;

// Reads the whole payload into the surface. On failure `message` is the format's own message,
// or empty when there is none (a wrong version, or a coder that has shown its own).
bool ReadPayload(CCompressedFile& in, ISurface& surface, ILongOperation& op, std::string& message) {
    auto fail = [&in, &message](const char* text) {
        message = in.Failed() ? "" : text;
        return false;
    };
    uint8_t version = 0;
    if (!ReadUInt8(in, version)) return fail("Can't read file version.");
    if (version != kVersion) return fail("");

    int32_t rows = 0, cols = 0;
    if (!ReadInt32(in, rows) || !ReadInt32(in, cols) ||
        !GridFitsIn(rows, cols, sizeof(double), std::numeric_limits<uint64_t>::max()))
        return fail("Error reading data size.");
    // A sane size that the file cannot hold is a file whose heights are cut short.
    if (!GridFitsIn(rows, cols, sizeof(double), in.MaxPayloadRemaining()))
        return fail("Corrupt pixel data.");

    surface.SetSize(rows, cols);
    surface.ResizeStorage(rows, cols);
    Stats& stats = surface.GetStats();
    stats.Reset();
    stats.Reserve(static_cast<int64_t>(rows) * cols);
    const size_t rowBytes = static_cast<size_t>(cols) * sizeof(double);
    std::optional<RowStatsThread> statsThread;
    const int64_t heights = static_cast<int64_t>(rows) * cols;
    const bool fillSorted = heights >= kSortedFillHeights;
    if (heights >= kStatsThreadHeights && RowWorkerCount() >= 2) {
        statsThread.emplace(surface, stats, rows, cols, fillSorted);
        if (!statsThread->Started()) statsThread.reset();
    }
    // Rows are handed on as the coder finishes them (a coder may finish a later part of the
    // grid on a second thread meanwhile).
    int finished = 0;
    auto rowsDone = [&](size_t bytes) {
        const int now = static_cast<int>(std::min<size_t>(bytes / rowBytes, rows));
        for (; finished < now; ++finished) {
            if (statsThread) {
                statsThread->Complete(finished + 1);
            } else {
                double* row = surface.RowPtr(finished);
                ReplaceNaN(row, cols);
                stats.AddValid(row, cols, InvalidPixelValue);
            }
            op.SetProgress(UnitPercent(finished, rows));
        }
    };
    const bool contiguous = rows == 1 || surface.RowPtr(1) == surface.RowPtr(0) + cols;
    if (contiguous) {
        const size_t gridBytes = rowBytes * static_cast<size_t>(rows);
        if (in.ReadBuffer(surface.RowPtr(0), gridBytes, rowBytes, rowsDone) != gridBytes)
            return fail("Corrupt pixel data.");
    } else {
        for (int r = 0; r < rows; ++r) {
            if (in.Read(surface.RowPtr(r), rowBytes) != rowBytes)
                return fail("Corrupt pixel data.");
            rowsDone(rowBytes * static_cast<size_t>(r + 1));
        }
    }
    if (statsThread && fillSorted) {
        statsThread->Finish();
        const size_t stride = rows > 1 ? static_cast<size_t>(surface.RowPtr(1) - surface.RowPtr(0))
                                       : static_cast<size_t>(cols);
        stats.FillSortedValues(surface.RowPtr(0), rows, cols, stride, InvalidPixelValue,
                               RowWorkerCount());
    } else if (statsThread) {
        statsThread->Finish();
    }

    Transform2D transform = surface.GetTransform2D();
    Transform1D heightUnits = surface.GetTransform1D();
    if (!ReadTransform2D(in, transform) || !ReadTransform1D(in, heightUnits))
        return fail("Error reading coordinate system.");
    surface.GetTransform2D() = transform;
    surface.GetTransform1D() = heightUnits;

    GroupReadError groups =
        ReadGroups(in, surface.GetFiducialGroups(), surface.GetFiducialLabels(), 1);
    if (groups != GroupReadError::None) return fail(GroupReadMessage(groups));

    std::string notes;
    bool present = false;
    if (!ReadString(in, notes, present)) return fail("");
    if (present) surface.SetNotes(notes);

    // Take the coder to the end of its stream: a zlib stream whose checksum does not match
    // has delivered altered bytes, and its heights must not be passed on as measured.
    uint8_t beyond = 0;
    in.Read(&beyond, 1);
    return in.Failed() ? fail("") : true;
}

bool WritePayload(CCompressedFile& out, ISurface& surface, ILongOperation& op) {
    GridSize size = surface.GetSize();
    const int rows = size.height, cols = size.width;
    // The reader refuses sizes below 1: an empty surface would make a file nobody can open.
    if (rows <= 0 || cols <= 0) return false;
    if (!WriteUInt8(out, kVersion) || !WriteInt32(out, rows) || !WriteInt32(out, cols))
        return false;
    const size_t rowBytes = static_cast<size_t>(cols) * sizeof(double);
    for (int r = 0; r < rows; ++r) {
        if (!out.Write(surface.RowPtr(r), rowBytes)) return false;
        op.SetProgress(UnitPercent(r, rows));
    }
    return WriteTransform2D(out, surface.GetTransform2D()) &&
           WriteTransform1D(out, surface.GetTransform1D()) &&
           WriteGroups(out, surface.GetFiducialGroups(), surface.GetFiducialLabels()) &&
           WriteString(out, surface.GetNotes());
}

bool Load(ISurface& surface, const FileRef& file, ILongOperation& op) {
    op.SetText("Loading surface...");
    ProgressEnd end(op);
    std::string message;
    bool ok = false;
    auto in = CreateStreamForFile(file.Io());
    try {
        ok = in->OpenRead(file.Io()) && ReadPayload(*in, surface, op, message);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = in->Close() && ok;
    end.Now();
    if (!ok) {
        if (!message.empty()) ShowMessage(message);
        ShowMessage(Format("Can't read %s", file.path.c_str()));
    }
    return ok;
}

bool Store(ISurface& surface, const FileRef& file, ILongOperation& op) {
    op.SetText("Storing surface...");
    ProgressEnd end(op);
    CZLIBFile out;
    bool ok = out.OpenWrite(file.Io()) && WritePayload(out, surface, op) && out.Close();
    end.Now();
    if (!ok) ShowMessage(Format("Can't save %s", file.path.c_str()));
    return ok;
}

}  // namespace

bool OrvaneBinarySurfaceFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Load(surface, file, op);
}

bool OrvaneBinarySurfaceFile::StoreData(ISurface& surface, const FileRef& file,
                                        ILongOperation& op) {
    return Store(surface, file, op);
}

}  // namespace orvane
