// The image list document: entries, background loads and their completion notices.
#include "app/ImageListDoc.h"

#include <algorithm>
#include <thread>

#include "app/Application.h"
#include "app/UiThread.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

int LoaderThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 2 ? 2 : static_cast<int>(cores);
}

}  // namespace

// An extension no image format accepts, or a file that cannot be opened, leaves the slot empty
// (the commands report the entry as not loaded).
std::unique_ptr<Image> CImageListDoc::LoadEntry(const std::string& path,
                                                const FileServiceList& services) {
    IFileService* service = FindServiceByExtension(services, ToLower(ExtensionOf(path)));
    if (!service || !CanOpenForReading(path)) return nullptr;
    auto image = std::make_unique<Image>();
    // The status bar belongs to the user-interface thread: a worker shows no progress.
    NullLongOperation op;
    if (!LoadThroughService(*service, *image, path, op)) return nullptr;
    return image;
}

// The receiver of the loaders' completions: the posted notices check `alive` on the
// user-interface thread, so a notifier that was replaced (or a document that was closed)
// receives nothing more.
struct CImageListDoc::Notifier {
    CImageListDoc* document;
    bool alive = true;
};

CImageListDoc::CImageListDoc()
    : CListDoc(ImageFileServices(), "Image Files",
               "Image Lists (*.ils)|*.ils|All Files (*.*)|*.*||", ".ils"),
      loaders_(LoaderThreads()) {}

CImageListDoc::~CImageListDoc() {
    if (notifier_) notifier_->alive = false;
    StopLoaders();
}

void CImageListDoc::RenewNotifier() {
    if (notifier_) notifier_->alive = false;
    notifier_ = std::make_shared<Notifier>(Notifier{this});
}

void CImageListDoc::ParseListText() {
    StopLoaders();
    CListDoc::ParseListText();
}

void CImageListDoc::SetListText(const std::string& text) {
    CListDoc::SetListText(text);
    reloadPending_ = true;
}

bool CImageListDoc::ReloadIfPending(IView* sender) {
    if (!reloadPending_) return false;
    reloadPending_ = false;
    LoadAllImages(sender);
    return true;
}

bool CImageListDoc::OnOpenDocument(const std::string& path) {
    if (!CListDoc::OnOpenDocument(path)) return false;
    LoadAllImages(nullptr);
    return true;
}

bool CImageListDoc::OpenListOnly(const std::string& path) {
    return CListDoc::OnOpenDocument(path);
}

void CImageListDoc::OnCloseDocument() {
    if (notifier_) notifier_->alive = false;
    notifier_.reset();
}

void CImageListDoc::StartLoad(size_t index, IView* sender) {
    ImageSlot* slot = slots_[index].get();
    std::shared_ptr<Notifier> notifier = notifier_;
    loaders_.Start([slot, notifier, index, sender, path = entries_[index], services = Services()] {
        slot->image = LoadEntry(path, services);
        slot->finished.store(true, std::memory_order_release);
        CurrentUiPoster().Post([notifier, index, sender] {
            if (notifier->alive)
                notifier->document->UpdateAllViews(sender, static_cast<int>(index) + 1);
        });
    });
}

void CImageListDoc::LoadAllImages(IView* sender) {
    RenewNotifier();
    // Running loads write into the slots they were given: stop them before the slots go.
    StopLoaders();
    for (size_t i = 0; i < entries_.size(); ++i) slots_.push_back(std::make_unique<ImageSlot>());
    for (size_t i = 0; i < entries_.size(); ++i) StartLoad(i, sender);
}

bool CImageListDoc::AddFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return false;
    RenewNotifier();
    const size_t first = entries_.size();
    AppendFiles(paths);
    while (slots_.size() < entries_.size()) slots_.push_back(std::make_unique<ImageSlot>());
    for (size_t i = first; i < entries_.size(); ++i) StartLoad(i, nullptr);
    return true;
}

void CImageListDoc::StopLoaders() {
    loaders_.Stop();
    slots_.clear();
}

void CImageListDoc::WaitForLoaders() {
    loaders_.Wait();
}

int CImageListDoc::LoadedImageCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const auto& s) { return s->Loaded() != nullptr; }));
}

const Image* CImageListDoc::LoadedImage(size_t i) const {
    return i < slots_.size() ? slots_[i]->Loaded() : nullptr;
}

bool CImageListDoc::AllImagesLoaded() const {
    std::vector<std::string> missing;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!LoadedImage(i)) missing.push_back(entries_[i]);
    return ReportNotLoaded(missing);
}

bool CImageListDoc::ReportNotLoaded(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += Format("%s could not be loaded\r\n", path.c_str());
    if (text.empty()) return true;
    ShowMessage(text, MessageKind::Error);
    return false;
}

std::vector<const IImage*> CImageListDoc::LoadedImages() const {
    std::vector<const IImage*> images;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (const Image* image = LoadedImage(i)) images.push_back(image);
    return images;
}

}  // namespace orvane
