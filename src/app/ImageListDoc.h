// The image list document (".ils"): a text naming image files, every entry loaded in the
// background, and the batch commands on the loaded images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ImageLoader.h"
#include "app/ListDoc.h"

namespace orvane {

class IView;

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

private:
    struct Notifier;
    void RenewNotifier();
    void StartLoad(size_t index, IView* sender);

    std::vector<std::unique_ptr<ImageSlot>> slots_;
    CImageLoaderPool loaders_;
    std::shared_ptr<Notifier> notifier_;
    bool reloadPending_ = false;
};

}  // namespace orvane
