// The batch commands of the surface list: sum, difference, maximum, minimum, average and
// stitching of every listed surface into new surface documents.
#include <exception>
#include <functional>
#include <new>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "app/ProgressWnd.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiRequests.h"
#include "numerics/ZernikeFit.h"
#include "operations/PixelOverlay.h"
#include "operations/SurfaceCombine.h"
#include "operations/SurfaceStitch.h"
#include "operations/ZernikeOperations.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Merges one read entry into the result; false when it could not (the message was shown).
using EntryCombine = std::function<bool(Surface& result, const Surface& entry,
                                        const std::string& path, ILongOperation& op)>;
using PairwiseOperation = void (*)(Surface&, const Surface&, ILongOperation&);

struct CommandTexts {
    const char* title;
    const char* message;  // the progress window's text, with the list's title
    const char* note;     // with the count and the list's name
};

const CommandTexts kAdd{"Sum", "Adding %s...\n\n", "Sum of %i surfaces in %s\r\n"};
const CommandTexts kSubtract{"Difference", "Subtracting %s...\n\n",
                             "Difference of %i surfaces in %s\r\n"};
const CommandTexts kMaximum{"Maximum", "Maximizing %s...\n\n", "Maximum of %i surfaces in %s\r\n"};
const CommandTexts kMinimum{"Minimum", "Minimizing %s...\n\n", "Minimum of %i surfaces in %s\r\n"};

// The surface format of an entry, chosen by its extension. Throws CFileTypeException for an
// extension that no surface format accepts, which ends the whole command.
IFileService& ServiceOfEntry(const FileServiceList& services, const std::string& path) {
    const std::string ext = ToLower(ExtensionOf(path));
    IFileService* service = FindServiceByExtension(services, ext);
    if (!service) throw CFileTypeException(ext + " is not a valid surface file extension");
    return *service;
}

// Runs `work`; an exception is shown with its own message and counts as a failure.
template <class Work>
bool ShowingErrors(Work work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of memory.");
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    return false;
}

bool UnitsMatch(const Surface& result, const Surface& entry) {
    if (result.Transform().intrinsicUnits == entry.Transform().intrinsicUnits) return true;
    ShowMessage("Error: Intrinsic units don't match");
    return false;
}

CSurfaceDoc* CreateResult(const char* title) {
    COrvaneApp* app = COrvaneApp::Instance();
    if (!app) return nullptr;
    return dynamic_cast<CSurfaceDoc*>(app->CreateDocument(DocumentKind::Surface, title, true));
}

// A document holding data that no file holds yet: its views show the data and closing it
// asks the save question.
void MarkChanged(CSurfaceDoc* document) {
    if (!document) return;
    document->UpdateAllViews(nullptr, kHintEverything);
    document->SetModifiedFlag(true);
}

void MarkAllChanged(const SurfaceBatchResult& result) {
    MarkChanged(result.rms);
    MarkChanged(result.pv);
    MarkChanged(result.result);
}

// Entry 1 into the result document (heights, coordinate data and notes). False when the read
// failed (messages shown); throws CFileTypeException for a refused extension.
bool ReadFirstEntry(const FileServiceList& services, const std::string& path,
                    CSurfaceDoc& document) {
    IFileService& service = ServiceOfEntry(services, path);
    Surface first;
    CLongOperation op(false, "Please wait...");
    if (!ShowingErrors([&] { return LoadThroughService(service, first, path, op); })) return false;
    document.GetSurface() = std::move(first);
    return true;
}

// Entries 2 … n into `target` under the progress window, in order. A failed entry stops the
// loop, or with `skipFailures` is left out. False when an extension was refused: the command
// then ends without its note.
bool CombineEntries(const CSurfaceListDoc& list, const std::vector<std::string>& entries,
                    const char* message, bool skipFailures, const EntryCombine& combine,
                    Surface& target, SurfaceBatchResult& result) {
    CProgressWnd progress;
    progress.SetRange(0, 100);
    const std::string text = Format(message, list.GetTitle().c_str());
    progress.SetText(text);
    progress.Show();
    const size_t n = entries.size();
    for (size_t k = 2; k <= n; ++k) {
        progress.SetPos(
            static_cast<int>(100.0 * static_cast<double>(k - 1) / static_cast<double>(n - 1)));
        progress.PeekAndPump();
        if (progress.Cancelled()) {
            ShowMessage("Progress Cancelled", MessageKind::Information);
            break;
        }
        const std::string& path = entries[k - 1];
        IFileService* service = nullptr;
        try {
            service = &ServiceOfEntry(list.Services(), path);
        } catch (const CFileTypeException& e) {
            ShowMessage(e.what());
            return false;
        }
        progress.SetText(text + path);
        Surface entry;
        CLongOperation op(false, "Please wait...");
        const bool combined = ShowingErrors([&] {
            return LoadThroughService(*service, entry, path, op) &&
                   combine(target, entry, path, op);
        });
        if (combined) {
            ++result.count;
        } else if (!skipFailures) {
            break;
        }
    }
    return true;
}

EntryCombine Pairwise(PairwiseOperation operation) {
    return
        [operation](Surface& result, const Surface& entry, const std::string&, ILongOperation& op) {
            if (!UnitsMatch(result, entry)) return false;
            operation(result, entry, op);
            return true;
        };
}

// Stitches each entry into the result with one overlay for the whole command. An entry that
// does not overlap with an automatic radius changes nothing but counts as combined.
EntryCombine StitchInto(const std::vector<int>& terms, double radius, int sampleTarget,
                        PixelOverlay& overlay, std::vector<std::string>& leftOut) {
    return [&terms, radius, sampleTarget, &overlay, &leftOut](
               Surface& result, const Surface& entry, const std::string& path, ILongOperation& op) {
        if (!UnitsMatch(result, entry)) return false;
        switch (StitchSurface(result, entry, terms, radius, sampleTarget, overlay, op).status) {
            case StitchStatus::Stitched:
                return true;
            case StitchStatus::NoOverlap:
                leftOut.push_back(path);
                return true;
            case StitchStatus::BadHeightUnits:
                ShowMessage("Error: " + path + " has no usable height scale");
                return false;
            case StitchStatus::TooLarge:
                ShowMessage("Error: stitching " + path + " would make the map too large");
                return false;
        }
        return false;
    };
}

// The "Adjust Aberration" sheet preset for the surface that the entries are stitched into.
AberrationRequest AdjustAberrationRequest(const Surface& surface) {
    AberrationRequest request;
    request.title = "Adjust Aberration";
    request.highestTerm = 2;
    const Transform2D& t = surface.Transform();
    request.radius = DefaultNormalizationRadius(surface) * t.xScale;
    request.radiusUnits = t.xUnits;
    request.sampleTarget = DefaultSampleTarget;
    return request;
}

// The adjusted terms of a stitch note: "Z1 Z2 " …, or "No aberrations ".
std::string AdjustedTerms(const std::vector<int>& terms) {
    if (terms.empty()) return "No aberrations ";
    std::string out;
    for (int t : terms) out += Format("Z%i ", t);
    return out;
}

void AppendNote(Surface& surface, const std::string& note) {
    surface.SetNotes(surface.GetNotes() + note);
}

// The RMS and P-V maps of the overlay, asked for as documents, with their notes. An overlay
// that no stitch has filled yet (every further entry failed) holds the result's own heights.
void FillOverlayMaps(PixelOverlay& overlay, Surface& result, const SurfaceBatchResult& batch,
                     const std::string& source) {
    if (!batch.rms && !batch.pv) return;
    ShowingErrors([&] {
        if (overlay.IsEmpty()) {
            overlay.Reset(result.Rows(), result.Cols());
            const double scale = result.HeightUnits().intrinsicScale;
            for (int r = 0; r < result.Rows(); ++r)
                for (int c = 0; c < result.Cols(); ++c)
                    if (!result.IsInvalid(r, c)) overlay.Add(r, c, result.Get(r, c) / scale);
        }
        if (batch.rms) {
            Surface& rms = batch.rms->GetSurface();
            rms.CopyCoordinateData(result);
            OverlayRms(overlay, rms);
            rms.SetNotes(Format("RMS of pixel overlay in %s\r\n", source.c_str()));
        }
        if (batch.pv) {
            Surface& pv = batch.pv->GetSurface();
            pv.CopyCoordinateData(result);
            OverlayPv(overlay, pv);
            pv.SetNotes(Format("P-V of pixel overlay in %s\r\n", source.c_str()));
        }
        return true;
    });
}

// "&Add", "S&ubtract", "Ma&ximum", "&Minimum".
SurfaceBatchResult RunPairwise(CSurfaceListDoc& list, const CommandTexts& texts,
                               PairwiseOperation operation) {
    SurfaceBatchResult result;
    if (list.Entries().size() < 2) return result;
    // The progress window lets events through between entries: work on the entries as they
    // were when the command started.
    const std::vector<std::string> entries = list.Entries();
    result.result = CreateResult(texts.title);
    if (!result.result) return result;
    Surface& target = result.result->GetSurface();
    try {
        if (!ReadFirstEntry(list.Services(), entries[0], *result.result)) return result;
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return result;
    }
    result.count = 1;
    if (!CombineEntries(list, entries, texts.message, false, Pairwise(operation), target, result)) {
        MarkChanged(result.result);
        return result;
    }
    AppendNote(target, Format(texts.note, result.count, list.SourceName().c_str()));
    MarkAllChanged(result);
    result.complete = result.count == static_cast<int>(entries.size());
    return result;
}

}  // namespace

SurfaceBatchResult CSurfaceListDoc::BatchAdd() {
    return RunPairwise(*this, kAdd, AddSurface);
}

SurfaceBatchResult CSurfaceListDoc::BatchSubtract() {
    return RunPairwise(*this, kSubtract, SubtractSurface);
}

SurfaceBatchResult CSurfaceListDoc::BatchMaximum() {
    // Files deleted since the list was read drop out here. A list left with fewer than 2
    // entries does nothing, as any list that short does (and one left empty has no entry 1).
    ParseListText();
    return RunPairwise(*this, kMaximum, MaximumSurface);
}

SurfaceBatchResult CSurfaceListDoc::BatchMinimum() {
    return RunPairwise(*this, kMinimum, MinimumSurface);
}

SurfaceBatchResult CSurfaceListDoc::BatchAverage() {
    SurfaceBatchResult result;
    const Answer answer = AskQuestion("Propagate non-valid pixels?", Buttons::YesNoCancel);
    if (answer != Answer::Yes && answer != Answer::No) return result;
    if (entries_.size() < 2) return result;
    const bool propagate = answer == Answer::Yes;
    const std::vector<std::string> entries = entries_;
    if (!propagate) {
        OverlayStatisticsRequest maps;
        if (!CurrentUiRequests().OverlayStatistics(maps)) return result;
        if (maps.rms) result.rms = CreateResult("AverageRMS");
        if (maps.pv) result.pv = CreateResult("AveragePV");
    }
    result.result = CreateResult("Average");
    if (!result.result) return result;
    Surface& average = result.result->GetSurface();

    // An entry that cannot be opened as it stands is tried once more resolved against the
    // list's folder (entries added by "A&dd File(s)..." are kept as they were chosen).
    const std::string retry = ResolveEntryPath(entries[0], GetPathName());
    try {
        const bool direct = retry == entries[0] || CanOpenForReading(entries[0]);
        bool read = direct && ReadFirstEntry(Services(), entries[0], *result.result);
        if (!read && retry != entries[0]) read = ReadFirstEntry(Services(), retry, *result.result);
        if (!read) return result;
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return result;
    }
    result.count = 1;

    AberrationRequest sheet;
    if (!propagate) {
        sheet = AdjustAberrationRequest(average);
        if (!CurrentUiRequests().AdjustAberration(sheet)) {
            MarkChanged(result.result);
            return result;
        }
    }
    PixelOverlay overlay;
    // The sheet's radius is shown in the interpreted lateral unit; the stitch takes it in
    // intrinsic units.
    const EntryCombine combine =
        propagate ? Pairwise(AddSurface)
                  : StitchInto(sheet.terms, sheet.radius / average.Transform().xScale,
                               sheet.sampleTarget, overlay, result.leftOut);
    if (!CombineEntries(*this, entries, "Averaging %s...\n\n", true, combine, average, result)) {
        MarkChanged(result.result);
        return result;
    }
    const std::string source = SourceName();
    AppendNote(average, Format("Average of %i surfaces in %s\r\n", result.count, source.c_str()));
    if (propagate) {
        CLongOperation op(false, "Please wait...");
        ScalePixels(average, 1.0 / result.count, op);
    } else {
        FillOverlayMaps(overlay, average, result, source);
    }
    MarkAllChanged(result);
    result.complete = result.count == static_cast<int>(entries.size());
    return result;
}

SurfaceBatchResult CSurfaceListDoc::BatchStitch(bool sheetRadius) {
    SurfaceBatchResult result;
    if (entries_.size() < 2) return result;
    const std::vector<std::string> entries = entries_;
    OverlayStatisticsRequest maps;
    if (!CurrentUiRequests().OverlayStatistics(maps)) return result;
    if (maps.rms) result.rms = CreateResult("StitchedRMS");
    if (maps.pv) result.pv = CreateResult("StitchedPV");
    result.result = CreateResult("Stitched");
    if (!result.result) return result;
    Surface& stitched = result.result->GetSurface();
    try {
        if (!ReadFirstEntry(Services(), entries[0], *result.result)) return result;
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return result;
    }
    result.count = 1;
    result.result->UpdateAllViews(nullptr, kHintEverything);

    AberrationRequest sheet = AdjustAberrationRequest(stitched);
    if (!CurrentUiRequests().AdjustAberration(sheet)) {
        MarkChanged(result.result);
        return result;
    }
    PixelOverlay overlay;
    // Every pair is fitted at its own automatic radius, as the map grows from entry to entry,
    // unless the sheet's radius was asked for (shown in the interpreted lateral unit).
    const double radius = sheetRadius ? sheet.radius / stitched.Transform().xScale : 0.0;
    if (!CombineEntries(
            *this, entries, "Stitching %s...\n\n", false,
            StitchInto(sheet.terms, radius, sheet.sampleTarget, overlay, result.leftOut), stitched,
            result)) {
        MarkChanged(result.result);
        return result;
    }
    const std::string source = SourceName();
    AppendNote(stitched, Format("Stitch %i surfaces in %s. %sadjusted.\r\n", result.count,
                                source.c_str(), AdjustedTerms(sheet.terms).c_str()));
    FillOverlayMaps(overlay, stitched, result, source);
    MarkAllChanged(result);
    result.complete = result.count == static_cast<int>(entries.size());
    return result;
}

}  // namespace orvane
