// The batch command: the batch commands of a surface or image list file, run by the list's
// document; and the list batches that stitch, combine and phase run on the files they name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DataDoc.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiRequests.h"
#include "app/UiThread.h"
#include "cli/Command.h"
#include "cli/OperationCommands.h"
#include "filetypes/TemplateChooser.h"
#include "geometry/Mask.h"
#include "geometry/MaskFile.h"
#include "platform/SafeFile.h"

namespace orvane::cli {
namespace {

constexpr char kPropagateQuestion[] = "Propagate non-valid pixels?";
constexpr char kHeaderQuestion[] = "Do you want to apply the header from another file?";

// Messages to stderr; the questions of a batch and of its saves answered from the options.
class BatchMessageSink : public IMessageSink {
public:
    explicit BatchMessageSink(bool propagate) : propagate_(propagate) {}
    void Show(const std::string& text, MessageKind kind) override { console_.Show(text, kind); }
    Answer Ask(const std::string& text, const std::string& title, Buttons buttons) override {
        if (text == kPropagateQuestion) return propagate_ ? Answer::Yes : Answer::No;
        if (text == kHeaderQuestion) return headerFrom_.empty() ? Answer::No : Answer::Yes;
        // Anything else (the "Resample?" of a save): No, which writes the heights as measured.
        return console_.Ask(text, title, buttons);
    }
    // The file whose header a save in a foreign format takes; none: the format's defaults.
    void SetHeaderFrom(std::string path) { headerFrom_ = std::move(path); }
    const std::string& HeaderFrom() const { return headerFrom_; }

private:
    ConsoleMessageSink console_{Answer::No};
    bool propagate_;
    std::string headerFrom_;
};

// The dialogs of the batch commands, answered from the options.
class BatchUiRequests : public IUiRequests {
public:
    BatchUiRequests(const BatchAnswers& answers, const CMask& mask)
        : answers_(answers), mask_(mask) {}
    std::optional<std::string> SaveFileName(const SaveFileRequest&) override { return {}; }
    std::vector<std::string> OpenFileNames(const OpenFileRequest&) override { return {}; }
    bool Resample(ResampleRequest&) override { return false; }
    bool AdjustAberration(AberrationRequest& request) override {
        request.terms = answers_.terms;
        request.radius = answers_.radius;
        request.sampleTarget = answers_.points;
        return true;
    }
    bool OverlayStatistics(OverlayStatisticsRequest& request) override {
        request.rms = !answers_.rmsPath.empty();
        request.pv = !answers_.pvPath.empty();
        return true;
    }
    bool PhaseOptions(PhaseOptionsRequest& request) override {
        request.intensityThreshold = answers_.intensityThreshold;
        request.modulationThreshold = answers_.modulationThreshold;
        request.wavelength = answers_.wavelength;
        request.wedge = answers_.wedge;
        if (request.calculationMask) request.mask.CopyFrom(mask_);
        return true;
    }

private:
    const BatchAnswers& answers_;
    const CMask& mask_;
};

// The status bar of a terminal: the documents' long operations draw their progress on stderr.
class ConsoleStatusBar : public IStatusBar {
public:
    ConsoleStatusBar() : previous_(SetStatusBar(this)) {}
    ~ConsoleStatusBar() override { SetStatusBar(previous_); }
    void SetStatusText(const std::string& text) override {
        if (text != kReadyText) line_.SetText(text);
    }
    void SetWaitCursor(bool) override {}
    void ShowProgress(bool) override {}
    void HideProgress() override { line_.End(); }
    void SetProgressPosition(int percent) override { line_.SetProgress(percent); }
    bool ProcessPendingEvents() override { return false; }

private:
    ConsoleLongOperation line_;
    IStatusBar* previous_;
};

using SurfaceCommand = SurfaceBatchResult (*)(CSurfaceListDoc&, const BatchAnswers&);
using ImageCommand = ImageBatchResult (CImageListDoc::*)();

struct SurfaceCommandName {
    const char* name;
    SurfaceCommand run;
};
struct ImageCommandName {
    const char* name;
    ImageCommand run;
};

const SurfaceCommandName kSurfaceCommands[] = {
    {"add", [](CSurfaceListDoc& l, const BatchAnswers&) { return l.BatchAdd(); }},
    {"subtract", [](CSurfaceListDoc& l, const BatchAnswers&) { return l.BatchSubtract(); }},
    {"maximum", [](CSurfaceListDoc& l, const BatchAnswers&) { return l.BatchMaximum(); }},
    {"minimum", [](CSurfaceListDoc& l, const BatchAnswers&) { return l.BatchMinimum(); }},
    {"average", [](CSurfaceListDoc& l, const BatchAnswers&) { return l.BatchAverage(); }},
    // Every pair at its own automatic radius, unless --radius gives one.
    {"stitch",
     [](CSurfaceListDoc& l, const BatchAnswers& a) { return l.BatchStitch(a.radius > 0.0); }},
};

const ImageCommandName kImageCommands[] = {
    {"modulation", &CImageListDoc::BatchModulation},
    {"phase-modulation", &CImageListDoc::BatchPhaseModulation},
    {"maximum", &CImageListDoc::BatchMaximum},
    {"minimum", &CImageListDoc::BatchMinimum},
    {"median", &CImageListDoc::BatchMedian},
    {"shift", &CImageListDoc::BatchPhaseShift},
    {"wrapped", &CImageListDoc::BatchWrappedPhase},
    {"unwrapped", &CImageListDoc::BatchUnwrappedPhase},
    {"surface", &CImageListDoc::BatchUnwrappedSurface},
    {"stitch", &CImageListDoc::BatchStitch},
};

// The image-list commands that need one frame at a time: they read a list of any length in
// the memory of a few frames instead of holding every image.
struct StreamedCommandName {
    const char* name;
    StreamedBatch command;
};

const StreamedCommandName kStreamedCommands[] = {
    {"modulation", StreamedBatch::Modulation}, {"phase-modulation", StreamedBatch::PhaseModulation},
    {"maximum", StreamedBatch::Maximum},       {"minimum", StreamedBatch::Minimum},
    {"shift", StreamedBatch::PhaseShift},
};

// Whether the list file is an image list (".ils") or a surface list (".sls").
bool IsImageList(const std::string& listPath) {
    const std::string ext = ToLower(ExtensionOf(listPath));
    if (ext != "sls" && ext != "ils")
        throw UsageError{"LIST must be a surface list (.sls) or an image list (.ils)"};
    return ext == "ils";
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \n\r\t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \n\r\t") - first + 1);
}

// Every entry line names a file that can be read: the surface list leaves other lines out
// without a word, and a script must not get a result of fewer files than it listed. For the
// same reason an entry after the last line break, which is no entry, is refused.
bool CheckEntryLines(const CListDoc& list, const std::string& listName) {
    bool ok = true;
    const std::string& text = list.ListText();
    for (const std::string& line : ListLines(text)) {
        if (!IsEntryLine(line)) continue;
        const std::string path = ResolveEntryPath(line, list.GetPathName());
        if (!CanOpenForReading(path)) {
            ShowMessage(Format("Can't read %s", path.c_str()));
            ok = false;
        }
    }
    const size_t lastBreak = text.rfind('\n');
    const std::string tail =
        Trimmed(lastBreak == std::string::npos ? text : text.substr(lastBreak + 1));
    if (IsEntryLine(tail)) {
        ShowMessage(
            Format("%s: the last line \"%s\" does not end in a line break, so it is no entry",
                   listName.c_str(), tail.c_str()));
        ok = false;
    }
    return ok;
}

// An output path that the document's own save can write; checked before anything is written.
bool CanSaveAs(const CCoordinateDataDoc& document, const std::string& path) {
    const std::string ext = ToLower(ExtensionOf(path));
    if (ext.empty()) {
        ShowMessage(path + " has no file extension");
        return false;
    }
    if (FindServiceByExtension(document.Services(), ext)) {
        // A folder, a FIFO or a device is never replaced: refused before any output is written.
        if (CanReplaceFile(path)) return true;
        ShowMessage(Format("Can't save %s", path.c_str()));
        return false;
    }
    const bool surface = dynamic_cast<const CSurfaceDoc*>(&document) != nullptr;
    ShowMessage(ext + (surface ? " is not a valid surface file extension"
                               : " is not a valid image file extension"));
    return false;
}

struct Output {
    CCoordinateDataDoc* document;
    std::string path;
    std::string headerFrom;  // entry 1, whose header a foreign format of the same kind keeps
};

// Saves every output with its document's own save, once all were found writable.
int SaveOutputs(const std::vector<Output>& outputs, BatchMessageSink& sink) {
    for (const Output& o : outputs)
        if (o.document && !CanSaveAs(*o.document, o.path)) return kFailed;
    for (const Output& o : outputs) {
        if (!o.document) continue;
        IFileService* service =
            FindServiceByExtension(o.document->Services(), ToLower(ExtensionOf(o.path)));
        sink.SetHeaderFrom(service && !o.headerFrom.empty() &&
                                   service->MatchesExtension(o.headerFrom)
                               ? o.headerFrom
                               : std::string());
        if (!o.document->DoSave(o.path)) return kFailed;
    }
    return kOk;
}

bool HasValidPixel(const Surface& surface) {
    for (int r = 0; r < surface.Rows(); ++r)
        for (int c = 0; c < surface.Cols(); ++c)
            if (!surface.IsInvalid(r, c)) return true;
    return false;
}

bool MakesOverlayMaps(bool images, const std::string& command, const BatchAnswers& answers) {
    return command == "stitch" || (!images && command == "average" && !answers.propagate);
}

}  // namespace

int RunListBatch(const BatchSource& source, const std::string& command, const std::string& out,
                 const BatchAnswers& answers) {
    const bool fromFile = !source.listPath.empty();
    const bool images = fromFile ? IsImageList(source.listPath) : source.images;
    SurfaceCommand surfaceCommand = nullptr;
    ImageCommand imageCommand = nullptr;
    for (const SurfaceCommandName& c : kSurfaceCommands)
        if (!images && command == c.name) surfaceCommand = c.run;
    for (const ImageCommandName& c : kImageCommands)
        if (images && command == c.name) imageCommand = c.run;
    std::optional<StreamedBatch> streamed;
    for (const StreamedCommandName& c : kStreamedCommands)
        if (images && command == c.name) streamed = c.command;
    if (!surfaceCommand && !imageCommand)
        throw UsageError{images ? "an image list's commands are modulation, phase-modulation, "
                                  "maximum, minimum, median, shift, wrapped, unwrapped, surface "
                                  "and stitch"
                                : "a surface list's commands are add, subtract, maximum, "
                                  "minimum, average and stitch"};
    if ((!answers.rmsPath.empty() || !answers.pvPath.empty()) &&
        !MakesOverlayMaps(images, command, answers))
        throw UsageError{"--rms and --pv go with stitch, and with average without --propagate"};

    CMask mask;
    if (!answers.maskPath.empty() && !ReadMaskFile(answers.maskPath, mask)) return kFailed;
    BatchMessageSink sink(answers.propagate);
    ScopedMessageSink sinkScope(sink);
    BatchUiRequests requests(answers, mask);
    ScopedUiRequests requestsScope(requests);
    ScopedTemplateFileChooser chooser(
        [&sink](const std::string&) -> std::optional<std::string> { return sink.HeaderFrom(); });
    ConsoleStatusBar statusBar;
    COrvaneApp app;

    const DocumentKind kind = images ? DocumentKind::ImageList : DocumentKind::SurfaceList;
    CListDoc* list = nullptr;
    std::string listName = source.listPath;
    if (fromFile && streamed) {
        // The list is read, its entries are not: the command reads them one at a time.
        auto* imageList = dynamic_cast<CImageListDoc*>(app.CreateDocument(kind, "", false));
        if (!imageList || !imageList->OpenListOnly(source.listPath)) return kFailed;
        list = imageList;
    } else if (fromFile) {
        list = dynamic_cast<CListDoc*>(app.Template(kind).OpenDocumentFile(source.listPath, false));
        if (!list) return kFailed;
    } else {
        list = dynamic_cast<CListDoc*>(app.CreateDocument(kind, "", false));
        if (!list) return kFailed;
        std::string text;
        for (const std::string& file : source.files) text += file + "\r\n";
        list->SetListText(text);
        listName = JoinPaths(source.files);
        list->SetSourceName(listName);
    }
    if (!CheckEntryLines(*list, listName)) return kFailed;
    const std::string first = list->Entries().empty() ? std::string() : list->Entries().front();

    std::vector<Output> outputs;
    if (auto* surfaces = dynamic_cast<CSurfaceListDoc*>(list)) {
        if (surfaces->Entries().size() < 2) {
            ShowMessage(Format("%s names fewer than 2 surfaces", listName.c_str()));
            return kFailed;
        }
        SurfaceBatchResult result = surfaceCommand(*surfaces, answers);
        for (const std::string& path : result.leftOut)
            std::fprintf(stderr, "%s does not overlap the stitched map; left out\n", path.c_str());
        if (!result.result || !result.complete) return kFailed;
        // A pixel-wise result is valid only where the entries' valid data meet: said, as the
        // stitch says what it left out, rather than written as an empty map without a word.
        if (!HasValidPixel(result.result->GetSurface()))
            ShowMessage(
                "Warning: no pixel of the result is valid: the valid data of the inputs "
                "do not overlap",
                MessageKind::Warning);
        outputs = {{result.result, out, first},
                   {result.rms, answers.rmsPath, {}},
                   {result.pv, answers.pvPath, {}}};
    } else {
        auto* imageList = dynamic_cast<CImageListDoc*>(list);
        ImageBatchResult result;
        if (streamed) {
            result = imageList->StreamBatch(*streamed);
        } else {
            if (!fromFile) imageList->LoadAllImages(nullptr);
            imageList->WaitForLoaders();
            RunPendingUiTasks();
            result = (imageList->*imageCommand)();
        }
        if (!result.result || !result.complete) return kFailed;
        outputs = {{result.result, out, first},
                   {result.rms, answers.rmsPath, {}},
                   {result.pv, answers.pvPath, {}}};
    }
    return SaveOutputs(outputs, sink);
}

namespace {

// Options a command asks nothing for are mistakes in a script: they are refused.
struct CommandOptions {
    bool images;
    const char* command;
    std::vector<std::string> options;
};

const CommandOptions kCommandOptions[] = {
    {false, "average", {"--propagate", "--terms", "--radius", "--points", "--rms", "--pv"}},
    {false, "stitch", {"--terms", "--radius", "--points", "--rms", "--pv"}},
    {true, "wrapped", {"--intensity", "--modulation"}},
    {true, "unwrapped", {"--intensity", "--modulation", "--mask"}},
    {true, "surface", {"--intensity", "--modulation", "--mask", "--wavelength", "--wedge"}},
    {true, "stitch", {"--rms", "--pv"}},
};

const char* const kAnswerOptions[] = {"--propagate", "--terms",      "--radius",     "--points",
                                      "--intensity", "--modulation", "--wavelength", "--wedge",
                                      "--mask",      "--rms",        "--pv"};

void CheckOptionsFit(const std::vector<std::string>& raw, bool images, const std::string& command,
                     bool propagate) {
    std::vector<std::string> allowed;
    for (const CommandOptions& c : kCommandOptions)
        if (c.images == images && command == c.command) allowed = c.options;
    // The average that propagates invalid pixels asks nothing more.
    if (!images && command == "average" && propagate) allowed = {"--propagate"};
    for (const char* option : kAnswerOptions) {
        if (std::find(raw.begin(), raw.end(), option) == raw.end()) continue;
        if (std::find(allowed.begin(), allowed.end(), option) == allowed.end())
            throw UsageError{std::string(option) + " does not go with " + command +
                             (propagate && command == "average" ? " --propagate" : "")};
    }
}

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    BatchAnswers answers;
    answers.propagate = args.Flag("--propagate");
    ReadStitchAnswers(args, answers);
    ReadPhaseAnswers(args, answers);
    const std::vector<std::string> words = args.Positional();
    if (words.size() != 3) throw UsageError{"batch takes LIST, COMMAND and OUT"};
    BatchSource source;
    source.listPath = words[0];
    CheckOptionsFit(raw, IsImageList(source.listPath), words[1], answers.propagate);
    return RunListBatch(source, words[1], words[2], answers);
}

Registrar batch({"batch",
                 "batch LIST COMMAND OUT [--rms FILE] [--pv FILE] [--propagate] [--terms N] "
                 "[--radius R] [--points N] [--intensity T] [--modulation T] [--wavelength NM] "
                 "[--wedge W] [--mask FILE.msk]",
                 "a list's batch command: add, subtract, maximum, minimum, average or stitch of "
                 "a surface list (.sls); modulation, phase-modulation, maximum, minimum, median, "
                 "shift, wrapped, unwrapped, surface or stitch of an image list (.ils)",
                 Run});

}  // namespace
}  // namespace orvane::cli
