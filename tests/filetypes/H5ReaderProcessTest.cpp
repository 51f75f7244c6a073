// The HDF5 reader process: what the program accepts from it, and how a reader that crashes,
// lies, hangs or is missing ends in a clean failed load with no process left behind.
#include "filetypes/H5ReaderProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/Surface.h"
#include "filetypes/_4SightFile.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::WriteFileBytes;

// Points ORVANE_H5READ at a reader for the lifetime of the guard.
class ScopedReader {
public:
    // Saves any earlier value of ORVANE_H5READ before overwriting it, so the destructor can put it
    // back.
    explicit ScopedReader(const std::string& path) {
        if (const char* old = std::getenv("ORVANE_H5READ")) previous_ = old;
        setenv("ORVANE_H5READ", path.c_str(), 1);
    }
    // Restores the saved reader, or removes the variable when none was set, so one test's reader
    // never leaks into the next test.
    ~ScopedReader() {
        if (previous_)
            setenv("ORVANE_H5READ", previous_->c_str(), 1);
        else
            unsetenv("ORVANE_H5READ");
    }

private:
    // Empty when ORVANE_H5READ was unset before the guard.
    std::optional<std::string> previous_;
};

// True when this process has no child, running or unreaped.
bool NoChildLeft() {
    // Clearing errno first means the ECHILD check reads the error from this waitpid call. With pid
    // -1 and WNOHANG, waitpid returns 0 while a child still runs, reaps and returns the pid of a
    // finished child, or fails with ECHILD only when no child exists at all.
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Builds a model with one measurement whose rows and cols must match the heights later streamed
// with it. Its 500 nm wavelength and 0.5 mm pixel are what the first test checks after loading.
_4SightFile::Model SmallModel(int rows, int cols) {
    _4SightFile::Model model;
    model.fileVersion = "0.4";
    model.date = "Mon Jan 02 03:04:05 2006";
    model.measurements.emplace_back();
    _4SightFile::Measurement& m = model.measurements.back();
    m.title = "Scripted";
    m.wavelength = "500 nm";
    m.xpix = "0.5 mm";
    m.rows = rows;
    m.cols = cols;
    return model;
}

// Writes a real stream through WriteH5Stream and reads its bytes back, so tests can send it
// unchanged or tamper with single bytes.
std::string StreamBytes(const _4SightFile::Model& model, const float* data, int rows, int cols,
                        const std::string& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(WriteH5Stream(fd, model, data, rows, cols));
    ::close(fd);
    return ReadFileBytes(file);
}

// Appends v as four little-endian bytes, e.g. 1 becomes 01 00 00 00 and 0xFFFFFFFF becomes four
// 0xFF bytes.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

class H5ReaderProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stands in for the .h5 file: the scripted readers never open it, but its size bounds
        // the heights accepted.
        WriteFileBytes(path_, std::string(4096, 'h'));
        // The valid stream of six_ as two rows of three; every faulty case below is cut or patched
        // from it.
        stream_ = StreamBytes(SmallModel(2, 3), six_, 2, 3, dir_.File("valid.stream"));
        // kept_ is 1 row by 2 columns holding 7 and 8, the state that every failed load must leave
        // untouched.
        kept_.Set(0, 0, 7.0);
        kept_.Set(0, 1, 8.0);
        kept_.SetNotes("kept");
    }

    // A reader script (a new one each call) that runs `body` under /bin/sh.
    std::string Script(const std::string& body) {
        // The counter gives each script its own name, so scripts built earlier for a case table
        // are not overwritten.
        std::string script = dir_.File("reader" + std::to_string(++files_) + ".sh");
        WriteFileBytes(script, "#!/bin/sh\n" + body + "\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }
    // A reader script that writes `bytes` and then runs `after`.
    std::string Sends(const std::string& bytes, const std::string& after = "exit 0") {
        // Binary bytes go to a file that the script cats, which avoids quoting them inside the
        // shell script.
        std::string file = dir_.File("sent" + std::to_string(++files_) + ".stream");
        WriteFileBytes(file, bytes);
        return Script("cat '" + file + "'\n" + after);
    }
    // Loads path_ through the 4Sight service, which runs the reader named by ORVANE_H5READ.
    bool Load(Surface& s) {
        return service_.Serialize(s, FileRef{path_, {}}, SerializeMode::Load, op_);
    }
    // GridSize lists columns first: kept_ is built as {1, 2} and reports {2, 1}.
    void ExpectKept(const Surface& s) {
        ASSERT_EQ(s.GetSize(), (GridSize{2, 1}));
        EXPECT_EQ(s.Get(0, 0), 7.0);
        EXPECT_EQ(s.Get(0, 1), 8.0);
        EXPECT_EQ(s.GetNotes(), "kept");
    }

    // dir_ must stay declared before path_, because members are built in declaration order and
    // path_ is built from dir_.
    TempDir dir_;
    int files_ = 0;
    std::string path_ = dir_.File("m.h5");
    // Row-major heights: row 1, column 2 holds 6.
    const float six_[6] = {1, 2, 3, 4, 5, 6};
    std::string stream_;
    Surface kept_{1, 2};
    _4SightFile service_;
    RecordingMessageSink sink_;
    RecordingLongOperation op_;
};

TEST_F(H5ReaderProcessTest, WholeStreamFromAScriptedReaderLoads) {
    ScopedReader reader(Sends(stream_));
    Surface s = kept_;
    ASSERT_TRUE(Load(s));
    ASSERT_EQ(s.GetSize(), (GridSize{3, 2}));
    EXPECT_EQ(s.Get(0, 0), 1.0);
    EXPECT_EQ(s.Get(1, 2), 6.0);
    EXPECT_EQ(s.GetStats().count, 6);
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale, 2000.0);  // 500 nm waves
    EXPECT_DOUBLE_EQ(s.GetTransform2D().PixelWidth(), 0.5);
    // rfind at position 0 returns 0 only when the notes start with this text.
    EXPECT_EQ(s.GetNotes().rfind("Orvane 4Sight file version 0.4 import\r\n", 0), 0u);
    EXPECT_EQ(op_.percents, (std::vector<int>{0, 50}));
    EXPECT_TRUE(sink_.Messages().empty());
    EXPECT_EQ(service_.Template().measurements.at(0).title, "Scripted");
    // The reader process must be reaped once the load returns.
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(H5ReaderProcessTest, CrashingOrLyingReadersEndInCantReadWithTheDataUnchanged) {
    std::string badMarker = stream_;
    // Byte 0 lies in the start marker.
    badMarker[0] = 'X';
    std::string newerVersion = stream_;
    // Byte 4 is the version field.
    newerVersion[4] = 2;
    std::string hugeString = stream_.substr(0, 9);  // markers, version, result
    PutU32(hugeString, 0xFFFFFFFFu);
    // 1200 × 1200 floats are more than a 4 KiB file can hold, however well compressed.
    std::vector<float> big(1200 * 1200, 1.0f);
    std::string tooBig =
        StreamBytes(SmallModel(1200, 1200), big.data(), 1200, 1200, dir_.File("big.stream"));
    // The data header says 3 × 2 where the first measurement is 2 × 3.
    std::string otherSize = stream_;
    // The stream ends with a 4-byte end marker, 24 bytes of heights (6 floats) and, before them,
    // two 4-byte fields for rows and cols. Counting back 4 + 24 + 8 bytes from the end lands on
    // the rows field.
    size_t dataHeader = stream_.size() - 4 - 24 - 8;
    // Only the low bytes change, turning 2 × 3 into 3 × 2. The product stays 6, so the byte count
    // still fits and only the mismatch with the measurement is at fault.
    otherSize[dataHeader] = 3;
    otherSize[dataHeader + 4] = 2;
    // Heights announced without any measurement to belong to.
    std::string noMeasurement = stream_.substr(0, 9);
    for (int i = 0; i < 3; ++i) PutU32(noMeasurement, 0);  // the three file strings
    PutU32(noMeasurement, 0);                              // measurementCount
    PutU32(noMeasurement, 0);                              // no measurement
    // A flag byte saying heights follow, then a 1 × 1 grid whose single float is four zero bytes.
    noMeasurement.push_back(1);
    PutU32(noMeasurement, 1);
    PutU32(noMeasurement, 1);
    noMeasurement += std::string(4, '\0') + "OH5E";

    struct Case {
        const char* fault;
        std::string reader;
    } cases[] = {
        {"crashes before writing", Script("ulimit -c 0\nkill -SEGV $$")},
        {"crashes in the middle of the heights",
         Sends(stream_.substr(0, stream_.size() - 12), "ulimit -c 0\nkill -SEGV $$")},
        {"fails after a whole stream", Sends(stream_, "exit 3")},
        {"writes nothing", Script("exit 0")},
        {"stream cut in the model", Sends(stream_.substr(0, 40))},
        {"bad start marker", Sends(badMarker)},
        {"unknown version", Sends(newerVersion)},
        {"string declared 4 GiB long", Sends(hugeString)},
        {"heights beyond what the file can hold", Sends(tooBig)},
        {"heights of another size than the measurement", Sends(otherSize)},
        {"heights without a measurement", Sends(noMeasurement)},
        {"bytes after the end marker", Sends(stream_ + "x")},
        {"end marker missing", Sends(stream_.substr(0, stream_.size() - 4))},
    };
    // Each case gets its own reader, a cleared sink and a fresh copy of kept_.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScopedReader reader(c.reader);
        sink_.Clear();
        Surface s = kept_;
        EXPECT_FALSE(Load(s));
        // Exactly one message, naming the file and not the reader's fault.
        EXPECT_EQ(sink_.Messages(), std::vector<std::string>{"Can't read " + path_});
        ExpectKept(s);
        EXPECT_TRUE(NoChildLeft());
    }
}

// If the path ever went through a shell, the semicolon and the $( ) would run touch and leave the
// pwned files behind.
TEST_F(H5ReaderProcessTest, ReaderGetsThePathAsOneArgumentAndNoOtherDescriptor) {
    // A path that a shell would split and run; and a descriptor left open without O_CLOEXEC.
    path_ = dir_.File("a b;touch pwned'$(touch pwned2)'.h5");
    WriteFileBytes(path_, std::string(4096, 'h'));
    // Opened without O_CLOEXEC, so only the reader launcher can keep it out of the child.
    int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    ASSERT_LT(stray, 10);  // below the descriptors /bin/sh takes for itself
    std::string args = dir_.File("args.txt");
    // Exits 7 if the stray descriptor is visible in the child and 8 if stdin is not /dev/null.
    // Otherwise it records its arguments and sends the valid stream, so the load succeeds only
    // when both checks pass.
    ScopedReader reader(Script("[ -e /proc/$$/fd/" + std::to_string(stray) + " ] && exit 7\n" +
                               "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] || exit 8\n" +
                               "printf '%s\\n' \"$@\" > '" + args + "'\n" + "cat '" +
                               dir_.File("valid.stream") + "'"));
    Surface s;
    EXPECT_TRUE(Load(s));
    ::close(stray);
    // The reader gets "--" and then the whole path as one argument.
    EXPECT_EQ(ReadFileBytes(args), "--\n" + path_ + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "pwned"));
    // A command substitution would run in the current directory, so pwned2 is looked for there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned2"));
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(H5ReaderProcessTest, MissingReaderFailsWithTheMessageAndOneLineOnStderr) {
    std::string missing = dir_.File("no-such-folder/orvane-h5read");
    ScopedReader reader(missing);
    Surface s = kept_;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(s));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sink_.Messages(), std::vector<std::string>{"Can't read " + path_});
    ExpectKept(s);
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // The only newline is the last character, so the error takes exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;

    sink_.Clear();
    // A template load runs the same reader and fails the same way, leaving no measurements behind.
    EXPECT_FALSE(service_.LoadTemplate(path_));
    EXPECT_EQ(sink_.Messages(), std::vector<std::string>{"Can't read " + path_});
    EXPECT_TRUE(service_.Template().measurements.empty());
}

TEST_F(H5ReaderProcessTest, CancellingStopsAHangingReaderSilently) {
    // exec makes sleep the child itself, so stopping the child leaves no grandchild running.
    ScopedReader reader(Script("exec sleep 30"));
    op_.cancelAfter = 3;
    Surface s = kept_;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Load(s));
    // Well under the 30-second sleep, so the reader was stopped rather than waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Cancelling is not an error: no message is shown.
    EXPECT_TRUE(sink_.Messages().empty());
    ExpectKept(s);
    EXPECT_TRUE(NoChildLeft());
}

// Sends 12 bytes and then nothing, so only the idle timeout can end the read.
TEST_F(H5ReaderProcessTest, SilentReaderIsStoppedAfterTheIdleTimeout) {
    // Sends the first bytes, then nothing: the timeout counts from the last byte.
    ScopedReader reader(Script("head -c 12 '" + dir_.File("valid.stream") + "'\nexec sleep 30"));
    H5ReadRequest request;
    request.path = path_;
    request.largestDataBytes = 1 << 20;
    // 300 ms of silence is enough to stop the reader.
    request.idleTimeout = std::chrono::milliseconds(300);
    H5StreamContent content;
    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadH5InChild(request, op_, content, {}), H5ReadOutcome::Failed);
    // The captured error output is discarded; only the outcome and the timing are checked.
    testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(NoChildLeft());
}

// A stream read back from memory.
class StringSource : public H5StreamSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    bool Read(void* out, size_t size) override {
        // Comparing against the bytes that remain cannot overflow the way pos_ + size could. A
        // short read fails and leaves pos_ where it was: with 10 bytes and pos_ at 8, asking for 4
        // fails because 4 > 2.
        if (size > bytes_.size() - pos_) return false;
        std::memcpy(out, bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }

private:
    std::string bytes_;
    size_t pos_ = 0;
};

TEST_F(H5ReaderProcessTest, StreamCarriesEveryFieldOfTheModel) {
    _4SightFile::Model model;
    int n = 0;
    // Each field gets a distinct text ("text 0", "text 1", ...), so a field that was dropped or
    // swapped in the stream shows up as a mismatch.
    auto next = [&] { return "text " + std::to_string(n++); };
    model.fileVersion = next();
    model.date = next();
    model.schemaUrl = next();
    // A negative count checks that measurementCount is carried as given, apart from the number of
    // measurements.
    model.measurementCount = -7;
    for (int k = 0; k < 2; ++k) {
        _4SightFile::Measurement m;
        for (std::string* s : {&m.title, &m.date, &m.guid, &m.note}) *s = next();
        for (std::string& option : m.options) option = next();
        m.heightUnits = next();
        m.xpix = next();
        m.wavelength = next();
        // The embedded NUL makes this a 5-byte value, so the stream must carry lengths rather than
        // rely on terminators.
        m.lutType = std::string("opd\0x", 5);  // bytes, not C strings
        m.aspect = 1.25f + static_cast<float>(k);
        m.wedge = -0.5f - static_cast<float>(k);
        // Only the first measurement's 2 × 3 heights are streamed; the second's 40000 × 9 travels
        // only as a field.
        m.rows = k == 0 ? 2 : 40000;
        m.cols = k == 0 ? 3 : 9;
        model.measurements.push_back(m);
    }
    H5StreamContent content;
    std::vector<int> rows;
    StringSource in(StreamBytes(model, six_, 2, 3, dir_.File("full.stream")));
    // 24 bytes is exactly room for 6 floats. The callback receives each row index as it is read,
    // giving {0, 1}.
    ASSERT_TRUE(ReadH5Stream(in, 24, content, [&](int r) { rows.push_back(r); }));
    ASSERT_TRUE(content.fileRead);
    const _4SightFile::Model& back = content.model;
    EXPECT_EQ(back.fileVersion, model.fileVersion);
    EXPECT_EQ(back.date, model.date);
    EXPECT_EQ(back.schemaUrl, model.schemaUrl);
    EXPECT_EQ(back.measurementCount, -7);
    ASSERT_EQ(back.measurements.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const _4SightFile::Measurement& a = model.measurements[k];
        const _4SightFile::Measurement& b = back.measurements[k];
        EXPECT_EQ(std::tie(b.title, b.date, b.guid, b.note, b.options, b.heightUnits, b.xpix,
                           b.wavelength, b.lutType),
                  std::tie(a.title, a.date, a.guid, a.note, a.options, a.heightUnits, a.xpix,
                           a.wavelength, a.lutType));
        EXPECT_EQ(std::tie(b.aspect, b.wedge, b.rows, b.cols),
                  std::tie(a.aspect, a.wedge, a.rows, a.cols));
    }
    ASSERT_EQ(content.rows, 2);
    ASSERT_EQ(content.cols, 3);
    EXPECT_EQ(std::vector<float>(content.Heights(), content.Heights() + 6),
              std::vector<float>(six_, six_ + 6));
    EXPECT_EQ(rows, (std::vector<int>{0, 1}));

    // One byte less room for the heights than they take.
    StringSource again(StreamBytes(model, six_, 2, 3, dir_.File("full.stream")));
    // A 23-byte limit is one byte short, so the same stream must be refused.
    EXPECT_FALSE(ReadH5Stream(again, 23, content, {}));
}

}  // namespace
}  // namespace orvane
