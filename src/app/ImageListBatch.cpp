// The batch commands of the image list: modulation, maximum, minimum, median, the phase
// results and stitching, on the images the list has loaded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <new>
#include <optional>

#include "app/Application.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/UiRequests.h"
#include "operations/FrameSampler.h"
#include "operations/ImageCombine.h"
#include "operations/ImageStitch.h"
#include "operations/PhaseExtraction.h"
#include "operations/PhaseResults.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using ImageListOperation = bool (*)(const std::vector<const IImage*>&, IImage&, ILongOperation&);

// At least `minimum` images; otherwise the message is shown.
bool EnoughImages(int count, int minimum, const std::string& tooFew) {
    // For example, with minimum 2, a count of 1 shows tooFew and returns false.
    if (count >= minimum) return true;
    ShowMessage(tooFew, MessageKind::Error);
    return false;
}

// Every entry loaded and at least `minimum` images; otherwise the message is shown.
bool ReadyFor(const CImageListDoc& list, int minimum, const std::string& tooFew) {
    // AllImagesLoaded already shows its own message naming the missing entries, so the
    // short-circuit keeps the too-few message from being shown as well.
    return list.AllImagesLoaded() && EnoughImages(list.LoadedImageCount(), minimum, tooFew);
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
    // The note is appended to the notes already there, not put in their place.
    data.SetNotes(data.GetNotes() + note);
}

// Runs the operation under a cancellable "Please wait..."; an exception is shown with its
// own message. False when it was cancelled or failed.
bool RunCancellable(const std::function<bool(ILongOperation&)>& work) {
    // Exceptions are caught here so that a failed operation ends like a cancelled one, with false,
    // and the caller closes its hidden document.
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
    // The document is shown first, then the note is appended and all views are updated with the
    // modified flag set.
    Show({&document});
    AppendNote(document.Data(), note);
    MarkChanged(&document);
    ImageBatchResult result;
    result.result = &document;
    result.count = count;
    result.complete = true;
    return result;
}

// title names the new document; note is a Format pattern that takes the entry count and then the
// list's source name.
struct ListImageCommand {
    const char* title;
    const char* what;  // in the message about too few images
    ImageListOperation operation;
    const char* note;
};

const ListImageCommand kMaximum{"Maximum", "maximum", ListMaximum,
                                "\r\nMaximum of %i images in %s\r\n"};
const ListImageCommand kMinimum{"Minimum", "minimum", ListMinimum,
                                "\r\nMinimum of %i images in %s\r\n"};
const ListImageCommand kMedian{"Median", "median", ListMedian, "\r\nMedian of %i images in %s\r\n"};

std::string TooFewImagesMessage(const ListImageCommand& command) {
    return Format("At least 2 images are required for %s", command.what);
}

// "Ma&ximum", "&Minimum", "&Median" on `images`, which stand for `count` entries.
ImageBatchResult ListImageOn(CImageListDoc& list, const ListImageCommand& command,
                             const std::vector<const IImage*>& images, int count) {
    // The check uses count, not images.size(): in a streamed batch, images holds the kept frames
    // plus the extreme images, while count is the number of entries.
    if (!EnoughImages(count, 2, TooFewImagesMessage(command))) return {};
    CImageDoc* document = CreateHidden<CImageDoc>(DocumentKind::Image, command.title);
    if (!document) return {};
    // The operation writes into the hidden document's image; on cancel or failure that document is
    // closed and nothing is shown.
    if (!RunCancellable([&](ILongOperation& op) {
            return command.operation(images, document->GetImage(), op);
        })) {
        Close({document});
        return {};
    }
    // With count 5, the note reads "Maximum of 5 images in " followed by the list's source name,
    // between CR LF pairs.
    return Publish(*document, count, Format(command.note, count, list.SourceName().c_str()));
}

ImageBatchResult RunListImage(CImageListDoc& list, const ListImageCommand& command) {
    if (!list.AllImagesLoaded()) return {};
    const std::vector<const IImage*> images = list.LoadedImages();
    return ListImageOn(list, command, images, static_cast<int>(images.size()));
}

// "M&odulation" and the phase commands on `images`, which stand for `count` entries.
ImageBatchResult PhaseOn(CImageListDoc& list, PhaseResult which,
                         const std::vector<const IImage*>& images, int count) {
    // The minimum number of frames and its message both depend on the phase result.
    if (!EnoughImages(count, MinimumFrames(which), TooFewFramesMessage(which))) return {};
    // Modulation yields an image document; every other phase result yields a surface document.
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
    // Only the wrapped and unwrapped results ask for options; the others run with a default
    // PhaseOptions.
    if (which == PhaseResult::WrappedPhase || unwrapping) {
        // The OPD scale is offered only for the unwrapped surface, and the calculation mask only
        // when unwrapping.
        request.opdScale = which == PhaseResult::UnwrappedSurface;
        request.calculationMask = unwrapping;
        // The mask is drawn on the fringe contrast of the whole list.
        Image modulation;
        if (unwrapping) {
            // This pass cannot be cancelled; if it fails, request.modulation stays null and the
            // dialog gets no contrast picture.
            CLongOperation op(false, "Please wait...");
            if (ModulationImage(images, modulation, op)) request.modulation = &modulation;
        }
        const bool accepted = CurrentUiRequests().PhaseOptions(request);
        // modulation is local to this block, so the pointer is cleared before the block ends.
        request.modulation = nullptr;
        if (!accepted) {
            Close({document});
            return {};
        }
        options.intensityThreshold = request.intensityThreshold;
        options.modulationThreshold = request.modulationThreshold;
        options.wavelength = request.wavelength;
        options.wedge = request.wedge;
        // The mask stays in request, which lives to the end of the function, so the pointer
        // remains valid while the operation runs.
        if (unwrapping) options.mask = &request.mask;
    }
    // The static casts match the kind chosen above: modulation always has an image document, every
    // other result a surface document.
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
    return Publish(*document, count, PhaseNote(which, count, list.SourceName(), options));
}

ImageBatchResult RunPhase(CImageListDoc& list, PhaseResult which) {
    if (!list.AllImagesLoaded()) return {};
    const std::vector<const IImage*> images = list.LoadedImages();
    return PhaseOn(list, which, images, static_cast<int>(images.size()));
}

// Per channel, the largest and smallest intensities of the frames folded in so far, sampled on
// the first frame's grid as the list operations sample them (`outside` where a frame does not
// reach), held by images on that grid whose pixels give back exactly those intensities: a
// 24-bit image of bytes for the frames whose intensities are bytes ÷ 255 (1, 4, 8, 24 and 32
// bits), a 16-bit image of 5-bit fields for 16-bit frames (fields ÷ 31). An operation that
// looks only at each pixel's largest and smallest intensity finds, over the first frame and
// these images, exactly what it finds over every frame.
class FrameExtremes {
public:
    // first_ is held by reference, so the first frame must outlive this object; size_ is its grid,
    // and every extreme image uses it.
    FrameExtremes(const IImage& first, double outside)
        : first_(first), outside_(outside), size_(first.GetSize()) {}

    // Folds a frame in (may throw std::bad_alloc when the extremes' images are first made).
    void Add(const IImage& frame) {
        // 16-bit frames fold into fields_ and all others into bytes_, so a list that mixes both
        // fills two pairs of images.
        const bool fields = frame.Bitmap().BitsPerPixel() == 16;
        Extremes& e = fields ? fields_ : bytes_;
        // The first fold of a pair makes its images and copies the frame's codes instead of
        // comparing them with blank pixels.
        const bool first = !e.made;
        if (first) Make(e, fields ? 16 : 24);
        const size_t w = static_cast<size_t>(size_.width);
        const double levels = fields ? 31.0 : 255.0;
        std::vector<uint8_t> codes(3 * w);  // red, green, blue of each pixel
        std::vector<double> values(w);
        // A frame is read directly only when it is not 16-bit and shares the first frame's grid;
        // any other frame is resampled per channel, with outside_ where it does not reach.
        const bool direct = !fields && SameGrid(frame, first_);
        std::vector<FrameSampler> samplers;
        if (!direct)
            for (Channel ch : kChannels)
                samplers.emplace_back(frame, first_.Transform(), size_, ch, outside_);
        for (int r = 0; r < size_.height; ++r) {
            if (direct) {
                frame.Bitmap().ReadRgbBytes(r, codes.data());
            } else {
                for (size_t k = 0; k < 3; ++k) {
                    samplers[k].Read(r, values.data());
                    for (size_t c = 0; c < w; ++c)
                        codes[3 * c + k] = static_cast<uint8_t>(std::lround(values[c] * levels));
                }
            }
            if (fields) {
                FoldFields(e, r, codes.data(), w, first);
            } else {
                FoldBytes(e, r, codes.data(), w, first);
            }
        }
    }

    // The images that stand for every frame folded in: first the largest, then the smallest.
    std::vector<const IImage*> Images() const {
        std::vector<const IImage*> images;
        // Bytes come before fields, and all the highs come before all the lows.
        for (const Extremes* e : {&bytes_, &fields_})
            if (e->made) images.push_back(&e->high);
        for (const Extremes* e : {&bytes_, &fields_})
            if (e->made) images.push_back(&e->low);
        return images;
    }

private:
    using Channel = DibRowReader::Channel;
    static constexpr Channel kChannels[3] = {Channel::Red, Channel::Green, Channel::Blue};

    struct Extremes {
        Image high, low;
        bool made = false;
    };

    void Make(Extremes& e, int bits) {
        for (Image* image : {&e.high, &e.low}) {
            // A failed allocation is raised as std::bad_alloc, which StreamBatch catches around
            // Add.
            if (!image->GetDib().CreateBlank(size_.width, size_.height, bits))
                throw std::bad_alloc();
            image->GetTransform2D() = first_.Transform();
        }
        e.made = true;
    }

    // 24 bits: blue, green, red bytes.
    static void FoldBytes(Extremes& e, int r, const uint8_t* rgb, size_t w, bool first) {
        uint8_t* high = e.high.GetDib().Row(r);
        uint8_t* low = e.low.GetDib().Row(r);
        for (size_t c = 0; c < w; ++c) {
            for (size_t k = 0; k < 3; ++k) {
                const uint8_t v = rgb[3 * c + k];
                // rgb is ordered red, green, blue, but the row stores blue, green, red, so channel
                // k goes to byte 2 − k; red (k = 0) lands at 3c + 2.
                uint8_t& h = high[3 * c + 2 - k];
                uint8_t& l = low[3 * c + 2 - k];
                h = first || v > h ? v : h;
                l = first || v < l ? v : l;
            }
        }
    }

    // 16 bits: a little-endian word, red in bits 10–14, green 5–9, blue 0–4.
    static void FoldFields(Extremes& e, int r, const uint8_t* rgb, size_t w, bool first) {
        uint8_t* high = e.high.GetDib().Row(r);
        uint8_t* low = e.low.GetDib().Row(r);
        for (size_t c = 0; c < w; ++c) {
            // On the first fold, high starts at 0 and low at 0x7FFF (all three fields 31), so the
            // max and min simply take the frame's codes.
            const uint16_t h =
                first ? 0 : static_cast<uint16_t>(high[2 * c] | high[2 * c + 1] << 8);
            const uint16_t l =
                first ? 0x7FFF : static_cast<uint16_t>(low[2 * c] | low[2 * c + 1] << 8);
            uint16_t newHigh = 0, newLow = 0;
            for (int k = 0; k < 3; ++k) {
                // The shifts are 10, 5 and 0 for red, green and blue. For example, a stored red
                // field of 20 and a new red code of 25 keep 25 as high and 20 as low.
                const int shift = 10 - 5 * k;
                const int v = rgb[3 * c + static_cast<size_t>(k)];
                newHigh |= static_cast<uint16_t>(std::max(v, (h >> shift) & 31) << shift);
                newLow |= static_cast<uint16_t>(std::min(v, (l >> shift) & 31) << shift);
            }
            // The words are written back low byte first.
            high[2 * c] = static_cast<uint8_t>(newHigh & 0xFF);
            high[2 * c + 1] = static_cast<uint8_t>(newHigh >> 8);
            low[2 * c] = static_cast<uint8_t>(newLow & 0xFF);
            low[2 * c + 1] = static_cast<uint8_t>(newLow >> 8);
        }
    }

    const IImage& first_;
    double outside_;
    GridSize size_;
    Extremes bytes_, fields_;
};

}  // namespace

ImageBatchResult CImageListDoc::BatchModulation() {
    return RunPhase(*this, PhaseResult::Modulation);
}

ImageBatchResult CImageListDoc::BatchPhaseModulation() {
    return RunPhase(*this, PhaseResult::PhaseModulation);
}

ImageBatchResult CImageListDoc::BatchMaximum() {
    return RunListImage(*this, kMaximum);
}

ImageBatchResult CImageListDoc::BatchMinimum() {
    return RunListImage(*this, kMinimum);
}

ImageBatchResult CImageListDoc::BatchMedian() {
    return RunListImage(*this, kMedian);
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

ImageBatchResult CImageListDoc::StreamBatch(StreamedBatch command) {
    const bool shift = command == StreamedBatch::PhaseShift;
    // The list images read white where a frame does not reach, the phase results 0.
    const bool listImage = command == StreamedBatch::Maximum || command == StreamedBatch::Minimum;
    // Phase shift keeps the first five frames and folds nothing more; every other command keeps
    // the first frame and folds the rest into extremes.
    const size_t keep = shift ? 5 : 1;
    std::vector<std::unique_ptr<Image>> kept;
    std::optional<FrameExtremes> extremes;
    std::vector<std::string> missing;
    const FileServiceList services = Services();
    // The services are copied into the reader, so the reading thread uses its own list.
    auto read = [services](const std::string& path) { return LoadEntry(path, services); };
    std::future<std::unique_ptr<Image>> next;
    // Each entry is read on another thread while the one before it is handled, so only the kept
    // frames, the extremes and about two frames are held at once.
    if (!entries_.empty()) next = std::async(std::launch::async, read, entries_.front());
    for (size_t i = 0; i < entries_.size(); ++i) {
        try {
            // get() rethrows anything LoadEntry threw; only std::bad_alloc is caught below.
            std::unique_ptr<Image> frame = next.get();
            if (i + 1 < entries_.size())
                next = std::async(std::launch::async, read, entries_[i + 1]);
            if (!frame) {
                missing.push_back(entries_[i]);
            } else if (!missing.empty()) {
                // The command will not run: the other entries are read only to report them.
            } else if (kept.size() < keep) {
                kept.push_back(std::move(frame));
            } else if (!shift) {
                // The extremes are made at the first frame past the kept ones, with white (1.0)
                // outside the frame for maximum and minimum and 0 for the phase results.
                if (!extremes) extremes.emplace(*kept.front(), listImage ? 1.0 : 0.0);
                extremes->Add(*frame);
            }
        } catch (const std::bad_alloc&) {
            // The pending read is waited for before the message is shown and the batch gives up.
            if (next.valid()) next.wait();
            ShowMessage(Format("Out of memory reading %s", entries_[i].c_str()));
            return {};
        }
    }
    // All missing entries are reported together, and then no command runs.
    if (!ReportNotLoaded(missing)) return {};
    std::vector<const IImage*> frames;
    for (const auto& frame : kept) frames.push_back(frame.get());
    if (extremes)
        for (const IImage* image : extremes->Images()) frames.push_back(image);
    // The count is the number of entries. For example, ten 24-bit entries for Maximum give three
    // frames (the first frame, the high image and the low image), with count 10.
    const int count = static_cast<int>(entries_.size());
    switch (command) {
        case StreamedBatch::Maximum:
            return ListImageOn(*this, kMaximum, frames, count);
        case StreamedBatch::Minimum:
            return ListImageOn(*this, kMinimum, frames, count);
        case StreamedBatch::Modulation:
            return PhaseOn(*this, PhaseResult::Modulation, frames, count);
        case StreamedBatch::PhaseModulation:
            return PhaseOn(*this, PhaseResult::PhaseModulation, frames, count);
        case StreamedBatch::PhaseShift:
            return PhaseOn(*this, PhaseResult::PhaseShift, frames, count);
    }
    return {};
}

ImageBatchResult CImageListDoc::BatchStitch() {
    // Every entry must be loaded, and there must be at least two images.
    if (!ReadyFor(*this, 2, "At least 2 images are required for stitching")) return {};
    const std::vector<const IImage*> images = LoadedImages();
    CImageDoc* stitched = CreateHidden<CImageDoc>(DocumentKind::Image, "Stitched");
    if (!stitched) return {};
    OverlayStatisticsRequest maps;
    // A cancelled overlay dialog closes the hidden stitched document.
    if (!CurrentUiRequests().OverlayStatistics(maps)) {
        Close({stitched});
        return {};
    }
    CImageDoc* rms =
        maps.rms ? CreateHidden<CImageDoc>(DocumentKind::Image, "StitchedRMS") : nullptr;
    CImageDoc* pv = maps.pv ? CreateHidden<CImageDoc>(DocumentKind::Image, "StitchedPV") : nullptr;
    // The three overlays collect the stitching per channel; fill turns them into the RMS and P-V
    // pictures.
    PixelOverlay red, green, blue;
    if (!RunCancellable([&](ILongOperation& op) {
            return StitchImageList(stitched->GetImage(), images, red, green, blue, op);
        })) {
        // A cancel or failure closes whichever of the three documents were made.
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
