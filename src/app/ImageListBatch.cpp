// The batch commands of the image list: modulation, maximum, minimum, median, the phase
// results and stitching, on the images the list has loaded.
#include <exception>
#include <functional>
#include <new>

#include "app/Application.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/UiRequests.h"
#include "operations/ImageCombine.h"
#include "operations/ImageStitch.h"
#include "operations/PhaseExtraction.h"
#include "operations/PhaseResults.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using ImageListOperation = bool (*)(const std::vector<const IImage*>&, IImage&, ILongOperation&);

// Every entry loaded and at least `minimum` images; otherwise the message is shown.
bool ReadyFor(const CImageListDoc& list, int minimum, const std::string& tooFew) {
    if (!list.AllImagesLoaded()) return false;
    if (list.LoadedImageCount() < minimum) {
        ShowMessage(tooFew, MessageKind::Error);
        return false;
    }
    return true;
}

template <class Doc>
Doc* CreateHidden(DocumentKind kind, const char* title) {
    COrvaneApp* app = COrvaneApp::Instance();
    if (!app) return nullptr;
    return dynamic_cast<Doc*>(app->CreateDocument(kind, title, false));
}

void Close(std::initializer_list<CDocument*> documents) {
    COrvaneApp* app = COrvaneApp::Instance();
    for (CDocument* document : documents)
        if (document && app) app->CloseDocument(*document, false);
}

void Show(std::initializer_list<CDocument*> documents) {
    COrvaneApp* app = COrvaneApp::Instance();
    for (CDocument* document : documents)
        if (document && app) app->ShowDocument(*document);
}

void MarkChanged(CDocument* document) {
    if (!document) return;
    document->UpdateAllViews(nullptr, kHintEverything);
    document->SetModifiedFlag(true);
}

void AppendNote(ICoordinateData& data, const std::string& note) {
    data.SetNotes(data.GetNotes() + note);
}

// Runs the operation under a cancellable "Please wait..."; an exception is shown with its
// own message. False when it was cancelled or failed.
bool RunCancellable(const std::function<bool(ILongOperation&)>& work) {
    CLongOperation op(true, "Please wait...");
    try {
        return work(op);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of memory.");
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    return false;
}

// A result shown with its note appended.
ImageBatchResult Publish(CCoordinateDataDoc& document, int count, const std::string& note) {
    Show({&document});
    AppendNote(document.Data(), note);
    MarkChanged(&document);
    ImageBatchResult result;
    result.result = &document;
    result.count = count;
    result.complete = true;
    return result;
}

// "Ma&ximum", "&Minimum", "&Median".
ImageBatchResult RunListImage(CImageListDoc& list, const char* title, const char* what,
                              ImageListOperation operation, const char* note) {
    if (!ReadyFor(list, 2, Format("At least 2 images are required for %s", what))) return {};
    const std::vector<const IImage*> images = list.LoadedImages();
    CImageDoc* document = CreateHidden<CImageDoc>(DocumentKind::Image, title);
    if (!document) return {};
    if (!RunCancellable(
            [&](ILongOperation& op) { return operation(images, document->GetImage(), op); })) {
        Close({document});
        return {};
    }
    const int count = static_cast<int>(images.size());
    return Publish(*document, count, Format(note, count, list.SourceName().c_str()));
}

// "M&odulation" and the phase commands.
ImageBatchResult RunPhase(CImageListDoc& list, PhaseResult which) {
    if (!ReadyFor(list, MinimumFrames(which), TooFewFramesMessage(which))) return {};
    const std::vector<const IImage*> images = list.LoadedImages();
    const bool imageResult = which == PhaseResult::Modulation;
    CCoordinateDataDoc* document =
        imageResult ? static_cast<CCoordinateDataDoc*>(
                          CreateHidden<CImageDoc>(DocumentKind::Image, PhaseResultTitle(which)))
                    : CreateHidden<CSurfaceDoc>(DocumentKind::Surface, PhaseResultTitle(which));
    if (!document) return {};

    PhaseOptions options;
    PhaseOptionsRequest request;
    const bool unwrapping =
        which == PhaseResult::UnwrappedPhase || which == PhaseResult::UnwrappedSurface;
    if (which == PhaseResult::WrappedPhase || unwrapping) {
        request.opdScale = which == PhaseResult::UnwrappedSurface;
        request.calculationMask = unwrapping;
        // The mask is drawn on the fringe contrast of the whole list.
        Image modulation;
        if (unwrapping) {
            CLongOperation op(false, "Please wait...");
            if (ModulationImage(images, modulation, op)) request.modulation = &modulation;
        }
        const bool accepted = CurrentUiRequests().PhaseOptions(request);
        request.modulation = nullptr;
        if (!accepted) {
            Close({document});
            return {};
        }
        options.intensityThreshold = request.intensityThreshold;
        options.modulationThreshold = request.modulationThreshold;
        options.wavelength = request.wavelength;
        options.wedge = request.wedge;
        if (unwrapping) options.mask = &request.mask;
    }
    const bool done = RunCancellable([&](ILongOperation& op) {
        if (imageResult)
            return ModulationImage(images, static_cast<CImageDoc*>(document)->GetImage(), op);
        return ComputePhaseSurface(which, images, options,
                                   static_cast<CSurfaceDoc*>(document)->GetSurface(), op);
    });
    if (!done) {
        Close({document});
        return {};
    }
    const int count = static_cast<int>(images.size());
    return Publish(*document, count, PhaseNote(which, count, list.SourceName(), options));
}

}  // namespace

ImageBatchResult CImageListDoc::BatchModulation() {
    return RunPhase(*this, PhaseResult::Modulation);
}

ImageBatchResult CImageListDoc::BatchPhaseModulation() {
    return RunPhase(*this, PhaseResult::PhaseModulation);
}

ImageBatchResult CImageListDoc::BatchMaximum() {
    return RunListImage(*this, "Maximum", "maximum", ListMaximum,
                        "\r\nMaximum of %i images in %s\r\n");
}

ImageBatchResult CImageListDoc::BatchMinimum() {
    return RunListImage(*this, "Minimum", "minimum", ListMinimum,
                        "\r\nMinimum of %i images in %s\r\n");
}

ImageBatchResult CImageListDoc::BatchMedian() {
    return RunListImage(*this, "Median", "median", ListMedian, "\r\nMedian of %i images in %s\r\n");
}

ImageBatchResult CImageListDoc::BatchPhaseShift() {
    return RunPhase(*this, PhaseResult::PhaseShift);
}

ImageBatchResult CImageListDoc::BatchWrappedPhase() {
    return RunPhase(*this, PhaseResult::WrappedPhase);
}

ImageBatchResult CImageListDoc::BatchUnwrappedPhase() {
    return RunPhase(*this, PhaseResult::UnwrappedPhase);
}

ImageBatchResult CImageListDoc::BatchUnwrappedSurface() {
    return RunPhase(*this, PhaseResult::UnwrappedSurface);
}

ImageBatchResult CImageListDoc::BatchStitch() {
    if (!ReadyFor(*this, 2, "At least 2 images are required for stitching")) return {};
    const std::vector<const IImage*> images = LoadedImages();
    CImageDoc* stitched = CreateHidden<CImageDoc>(DocumentKind::Image, "Stitched");
    if (!stitched) return {};
    OverlayStatisticsRequest maps;
    if (!CurrentUiRequests().OverlayStatistics(maps)) {
        Close({stitched});
        return {};
    }
    CImageDoc* rms =
        maps.rms ? CreateHidden<CImageDoc>(DocumentKind::Image, "StitchedRMS") : nullptr;
    CImageDoc* pv = maps.pv ? CreateHidden<CImageDoc>(DocumentKind::Image, "StitchedPV") : nullptr;
    PixelOverlay red, green, blue;
    if (!RunCancellable([&](ILongOperation& op) {
            return StitchImageList(stitched->GetImage(), images, red, green, blue, op);
        })) {
        Close({stitched, rms, pv});
        return {};
    }
    Show({stitched, rms, pv});
    const int count = static_cast<int>(images.size());
    const std::string source = SourceName();
    Image& map = stitched->GetImage();
    AppendNote(map, Format("Stitch %i surfaces in %s.\r\n", count, source.c_str()));
    MarkChanged(stitched);
    // The overlay pictures of what was stitched, each with the stitched map's coordinates.
    auto fill = [&](CImageDoc* document, auto picture, const char* note) {
        if (!document) return;
        Image& image = document->GetImage();
        try {
            image.CopyCoordinateData(map);
            picture(red, green, blue, image);
        } catch (const std::bad_alloc&) {
            ShowMessage("Out of memory.");
        }
        image.SetNotes(Format(note, source.c_str()));
        MarkChanged(document);
    };
    fill(rms, OverlayRmsImage, "RMS of pixel overlay in %s\r\n");
    fill(pv, OverlayPvImage, "P-V of pixel overlay in %s\r\n");
    ImageBatchResult result;
    result.result = stitched;
    result.rms = rms;
    result.pv = pv;
    result.count = count;
    result.complete = true;
    return result;
}

}  // namespace orvane
