// The image list document (".ils"): a text naming image files, every entry loaded in the
// background, and the batch commands on the loaded images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ImageLoader.h"
#include "app/ListDoc.h"

namespace orvane {

class CCoordinateDataDoc;
class CImageDoc;
class IView;

// What an image-list batch command left behind. A command that was refused or cancelled
// leaves nothing: the documents it had created are closed again.
struct ImageBatchResult {
    // An image document ("Modulation", "Maximum", "Minimum", "Median", "Stitched") or a
    // surface document ("Phase Modulation", "Phase Shift", "Wrapped Phase", …).
    CCoordinateDataDoc* result = nullptr;
    // "StitchedRMS" and "StitchedPV", when they were asked for.
    CImageDoc* rms = nullptr;
    CImageDoc* pv = nullptr;
    // Images the result was made from.
    int count = 0;
    bool complete = false;
};

// The batch commands that need the frames one at a time, which StreamBatch runs on a list of
// any length.
enum class StreamedBatch { Maximum, Minimum, Modulation, PhaseModulation, PhaseShift };

// Every entry line is an entry (missing files included: they are reported as not loaded).
// Loads run on worker threads; each writes only its own slot and then tells the document, on
// the user-interface thread, through the poster of UiThread.h: the views are updated with hint
// i + 1 for entry i (the view given to LoadAllImages as sender). Everything else runs on the
// user-interface thread.
class CImageListDoc : public CListDoc {
public:
    CImageListDoc();
    ~CImageListDoc() override;

    // StopLoaders, then the entries are rebuilt (every loaded image is discarded).
    void ParseListText() override;
    // The view's edit: as for the surface list, and a reload becomes pending (the view starts
    // it 2 seconds after the last edit with ReloadIfPending).
    void SetListText(const std::string& text) override;
    bool ReloadIfPending(IView* sender);
    bool ReloadPending() const { return reloadPending_; }

    bool OnOpenDocument(const std::string& path) override;
    // Reads the list file as OnOpenDocument does but loads no entry: for StreamBatch, which
    // reads the entries itself.
    bool OpenListOnly(const std::string& path);
    void OnCloseDocument() override;
    // Appends the files and starts loading the new entries only.
    bool AddFiles(const std::vector<std::string>& paths) override;

    // A new notifier (completions of earlier loads are no longer delivered), every slot
    // emptied, and a load started for every entry.
    void LoadAllImages(IView* sender);
    // Stops every loader, waiting for the loads running now, and deletes every image.
    void StopLoaders();
    // Waits until every started load has finished (the command-line tool); the completions are
    // then waiting on the user-interface thread's queue.
    void WaitForLoaders();

    // Slots holding an image.
    int LoadedImageCount() const;
    // True when every entry holds its image; otherwise one error box with a line
    // "%s could not be loaded\r\n" per entry that does not, and false.
    bool AllImagesLoaded() const;
    // The loaded image of entry i, or nullptr (not loaded, failed, or still loading).
    const Image* LoadedImage(size_t i) const;
    // Every entry's image in entry order; only meaningful after AllImagesLoaded.
    std::vector<const IImage*> LoadedImages() const;

    // --- Batch commands (the doing half). Each first requires every entry loaded (else
    // AllImagesLoaded's message) and enough images (else the command's own message, error
    // icon); then creates its result hidden, asks its dialog (Cancel closes the result), and
    // runs its operation on the loaded images in entry order under a cancellable "Please
    // wait...". A cancel closes every document it created; otherwise they are shown, the note
    // (number of images, SourceName()) is appended to the result's notes, and each is updated
    // with kHintEverything and marked modified. ---

    // "M&odulation": image "Modulation", at least 2 images.
    ImageBatchResult BatchModulation();
    // Phase "&Modulation": surface "Phase Modulation", at least 2 images.
    ImageBatchResult BatchPhaseModulation();
    // "Ma&ximum", "&Minimum", "&Median": per channel over all images; at least 2 images.
    ImageBatchResult BatchMaximum();
    ImageBatchResult BatchMinimum();
    ImageBatchResult BatchMedian();
    // "&Shift": surface "Phase Shift" from images 1 … 5, at least 5 images.
    ImageBatchResult BatchPhaseShift();
    // "&Wrapped Phase": the "Calculation Options" sheet with its "Phase" page, then the
    // five-frame wrapped phase.
    ImageBatchResult BatchWrappedPhase();
    // "&Unwrapped Phase": the modulation image is made for the sheet's "Calculation Mask"
    // page; wrapped phase, the drawn mask, unwrapping.
    ImageBatchResult BatchUnwrappedPhase();
    // "Unwrapped Sur&face": as "&Unwrapped Phase" with the "OPD Scale" page, then heights in
    // mm (shown in microns) from the wavelength and wedge factor.
    ImageBatchResult BatchUnwrappedSurface();
    // "&Stitch...": "Stitched", then "Calculate Overlay Statistics" and the overlay images
    // asked for; every image stitched in with one set of overlays.
    ImageBatchResult BatchStitch();

    // The same result as BatchMaximum, BatchMinimum, BatchModulation, BatchPhaseModulation or
    // BatchPhaseShift, with the same messages, for a list of any length: instead of holding
    // every image, the entries are read one at a time in entry order (the next one while the
    // last is taken in) and let go once their intensities are folded into the running
    // per-channel extremes, so memory holds a few frames (the phase shift keeps frames 1 … 5
    // and reads the others only to check them). An entry that cannot be read is reported as
    // AllImagesLoaded reports it, after every entry was tried; running out of memory stops
    // the command with "Out of memory reading %s" naming the entry. Nothing is loaded into
    // the list's slots.
    ImageBatchResult StreamBatch(StreamedBatch command);

private:
    struct Notifier;
    // Reads one entry (on any thread): nullptr, without a message of its own, for an
    // extension no image format accepts or a file that cannot be opened; a format's read
    // errors are shown by the format.
    static std::unique_ptr<Image> LoadEntry(const std::string& path,
                                            const FileServiceList& services);
    // One error box with a line "%s could not be loaded\r\n" per path; true when there is none.
    static bool ReportNotLoaded(const std::vector<std::string>& paths);
    void RenewNotifier();
    void StartLoad(size_t index, IView* sender);

    std::vector<std::unique_ptr<ImageSlot>> slots_;
    CImageLoaderPool loaders_;
    std::shared_ptr<Notifier> notifier_;
    bool reloadPending_ = false;
};

}  // namespace orvane
