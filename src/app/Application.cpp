// The application object: templates, the Open and New commands, recent files, the font.
#include "app/Application.h"

#include <algorithm>

#include "app/Document.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Set by the constructor and cleared by the destructor only while it still points at that
// application; Instance, SurfaceFileServices and ImageFileServices all read it.
COrvaneApp* theApp = nullptr;

constexpr char kFontSection[] = "Main Options";

// Each template gets a captureless lambda that default-constructs its document class; the template
// calls it whenever it needs a new document.
template <class Doc>
CDocTemplate::Factory FactoryOf() {
    return [] { return std::make_unique<Doc>(); };
}

}  // namespace

// With an application running, this returns the list it selected from its own registry at
// construction. Without one, it filters the process-wide registry again on every call.
FileServiceList SurfaceFileServices() {
    if (theApp) return theApp->SurfaceServices();
    return FileServiceRegistry::Instance().SelectServices(
        [](const IFileService& s) { return s.IsSurfaceFormat(); });
}

FileServiceList ImageFileServices() {
    if (theApp) return theApp->ImageServices();
    return FileServiceRegistry::Instance().SelectServices(
        [](const IFileService& s) { return s.IsImageFormat(); });
}

// The application registers itself as theApp first. The surface and image service lists are
// selected once, here, and handed to the templates below.
COrvaneApp::COrvaneApp(FileServiceRegistry& registry) : registry_(registry) {
    theApp = this;
    surfaceServices_ =
        registry_.SelectServices([](const IFileService& s) { return s.IsSurfaceFormat(); });
    imageServices_ =
        registry_.SelectServices([](const IFileService& s) { return s.IsImageFormat(); });
    // There are four templates in a fixed order: surface, surface list, image, image list.
    // Template(kind) falls back to the first one, so the surface template is the default. Only the
    // surface and image templates receive service lists.
    templates_.push_back(std::make_unique<CDocTemplate>(
        1505, DocumentKind::Surface,
        "\nSurface\nSurface\nSurfaces (*.srf; *.saf; *.dat)\n.srf\nOrvane.surface\nOrvane Surface",
        FactoryOf<CSurfaceDoc>(), surfaceServices_));
    templates_.push_back(std::make_unique<CDocTemplate>(
        1502, DocumentKind::SurfaceList,
        "\nSurfaceList\nSurface List\nSurface Lists (*.sls)\n.sls\nSurface_List\nSurface List",
        FactoryOf<CSurfaceListDoc>()));
    templates_.push_back(std::make_unique<CDocTemplate>(
        1514, DocumentKind::Image,
        "\nImage\nImage\nImages (*.eif; *.bmp; *.jpg)\n.eif;.jpg\nOrvane.image\nOrvane Image",
        FactoryOf<CImageDoc>(), imageServices_));
    templates_.push_back(std::make_unique<CDocTemplate>(
        1508, DocumentKind::ImageList,
        "\nImageList\nImage List\nImage Lists (*.ils)\n.ils\nImage_List\nImage List",
        FactoryOf<CImageListDoc>()));
    // The recent-file list is read here and written back in the destructor.
    recentFiles_.ReadList();
}

COrvaneApp::~COrvaneApp() {
    recentFiles_.WriteList();
    // Documents go before the templates and the services they use.
    CloseAllDocuments();
    templates_.clear();
    // The check keeps a later application that has replaced theApp registered.
    if (theApp == this) theApp = nullptr;
}

COrvaneApp* COrvaneApp::Instance() {
    return theApp;
}

// The entries appear in this order: surface files (only if a surface service exists), surface
// lists, image files (only if an image service exists), image lists. The closing "|" ends the
// whole filter.
std::string COrvaneApp::OpenFilter() const {
    std::string filter;
    if (!surfaceServices_.empty()) filter += BuildOpenFilter(surfaceServices_, "Surface Files");
    filter += "Surface List Files (*.sls)|*.sls|";
    if (!imageServices_.empty()) filter += BuildOpenFilter(imageServices_, "Image Files");
    filter += "Image List Files (*.ils)|*.ils|";
    return filter + "|";
}

OpenFileRequest COrvaneApp::OpenRequest() const {
    OpenFileRequest request;
    request.title = "Open";
    request.filter = OpenFilter();
    // A remembered index outside 1..4 starts the dialog on entry 1.
    request.filterIndex = lastFilterIndex_ >= 1 && lastFilterIndex_ <= 4 ? lastFilterIndex_ : 1;
    return request;
}

// The first template is always taken at first, even if it answers Foreign. A later template
// replaces it only on strictly greater confidence, so ties go to the earlier template. When every
// template answers Foreign, the surface template still tries to open the path.
CDocument* COrvaneApp::OpenDocumentFile(const std::string& path) {
    if (path.empty()) return nullptr;
    CDocTemplate* best = nullptr;
    MatchConfidence bestConfidence = MatchConfidence::Foreign;
    CDocument* open = nullptr;
    for (const auto& t : templates_) {
        CDocument* candidate = nullptr;
        MatchConfidence confidence = t->MatchDocType(path, &candidate);
        if (!best || confidence > bestConfidence) {
            best = t.get();
            bestConfidence = confidence;
            open = candidate;
        }
    }
    if (!best) return nullptr;
    // An already-open document is only activated and returned; the remembered filter index stays
    // as it was.
    if (bestConfidence == MatchConfidence::AlreadyOpen) {
        if (frameHost_) frameHost_->ActivateDocument(*open);
        return open;
    }
    CDocument* document = best->OpenDocumentFile(path);
    // Only a successful open stores the template's kind as an integer. OpenRequest then starts the
    // next Open on that entry, clamping values outside 1..4 to 1.
    if (document) lastFilterIndex_ = static_cast<int>(best->Kind());
    return document;
}

CDocument* COrvaneApp::NewDocument(DocumentKind kind) {
    return Template(kind).CreateNewDocument(true);
}

CDocument* COrvaneApp::CreateDocument(DocumentKind kind, const std::string& title, bool visible) {
    return Template(kind).CreateNewDocument(visible, title);
}

void COrvaneApp::ShowDocument(CDocument& document) {
    if (frameHost_) frameHost_->ShowDocument(document);
}

// The order is: save question, the document's own close handling, telling the windows, and finally
// removal from its template. The result is false only when the user cancels the question.
bool COrvaneApp::CloseDocument(CDocument& document, bool ask) {
    if (ask && !document.SaveModified()) return false;
    document.OnCloseDocument();
    if (frameHost_) frameHost_->DocumentClosing(document);
    if (CDocTemplate* t = document.GetDocTemplate()) t->RemoveDocument(&document);
    return true;
}

// Documents() returns a snapshot, so each CloseDocument can remove documents from their templates
// while this loop still walks the copy.
void COrvaneApp::CloseAllDocuments() {
    for (CDocument* document : Documents()) CloseDocument(*document, false);
}

// The first cancel stops the loop; documents after it are never asked.
bool COrvaneApp::SaveAllModified() {
    for (CDocument* document : Documents())
        if (!document->SaveModified()) return false;
    return true;
}

void COrvaneApp::OpenView(CDocument& document, ViewKind kind) {
    if (frameHost_) frameHost_->OpenView(document, kind);
}

bool COrvaneApp::CanOpenView(ViewKind kind) const {
    return frameHost_ && frameHost_->CanOpenView(kind);
}

CDocTemplate& COrvaneApp::Template(DocumentKind kind) {
    for (const auto& t : templates_)
        if (t->Kind() == kind) return *t;
    return *templates_.front();
}

// Documents are concatenated in template order: surfaces, surface lists, images, image lists.
std::vector<CDocument*> COrvaneApp::Documents() const {
    std::vector<CDocument*> all;
    for (const auto& t : templates_)
        for (CDocument* d : t->Documents()) all.push_back(d);
    return all;
}

// Size 0 or beyond ±400 becomes -13, and a weight of 0 or less, or above 1000, becomes 400. For
// example, a stored size of 5000 reads as -13. The name, italic, underline and colour are taken as
// stored.
DisplayFont ReadFontKeys(const ISettings& s, const std::string& section, uint32_t defaultColor) {
    // Beyond 400 pixels (300 points) no plot has room for a single label.
    constexpr int kLargestFontPixels = 400;
    constexpr int kDefaultSize = -13, kDefaultWeight = 400;
    DisplayFont font;
    font.name = s.GetString(section, "Font name", "Arial");
    font.size = s.GetInt(section, "Font size", kDefaultSize);
    font.weight = s.GetInt(section, "Font weight", kDefaultWeight);
    font.italic = s.GetInt(section, "Font italic", 0) != 0;
    font.underline = s.GetInt(section, "Font underline", 0) != 0;
    font.color =
        static_cast<uint32_t>(s.GetInt(section, "Font color", static_cast<int>(defaultColor)));
    if (font.weight <= 0 || font.weight > 1000) font.weight = kDefaultWeight;
    if (font.size == 0 || font.size < -kLargestFontPixels || font.size > kLargestFontPixels)
        font.size = kDefaultSize;
    return font;
}

void WriteFontKeys(ISettings& s, const std::string& section, const DisplayFont& font) {
    s.SetString(section, "Font name", font.name);
    s.SetInt(section, "Font size", font.size);
    s.SetInt(section, "Font weight", font.weight);
    s.SetInt(section, "Font italic", font.italic ? 1 : 0);
    s.SetInt(section, "Font underline", font.underline ? 1 : 0);
    s.SetInt(section, "Font color", static_cast<int>(font.color));
}

void COrvaneApp::ReadFontSettings(uint32_t defaultColor) {
    ISettings& settings = CurrentSettings();
    font_ = ReadFontKeys(settings, kFontSection, defaultColor);
    // A stored size or weight that fell back to its default is written back sane, so that the
    // store stops holding a font no window can use.
    if (settings.GetInt(kFontSection, "Font size", font_.size) != font_.size)
        settings.SetInt(kFontSection, "Font size", font_.size);
    // The default passed in is the already sanitized value, so an absent key reads back equal and
    // nothing is written. Only a stored value that was replaced, such as weight 0 read back as
    // 400, is rewritten.
    if (settings.GetInt(kFontSection, "Font weight", font_.weight) != font_.weight)
        settings.SetInt(kFontSection, "Font weight", font_.weight);
}

void COrvaneApp::WriteFontSettings() const {
    WriteFontKeys(CurrentSettings(), kFontSection, font_);
}

// Without a frame host, only the views of `document` are updated.
void COrvaneApp::SetFont(const DisplayFont& font, CDocument* document) {
    font_ = font;
    if (frameHost_) frameHost_->RedrawAll();
    if (document) document->UpdateAllViews(nullptr, 0);
}

// Without a frame host, creation is not reported anywhere.
void COrvaneApp::DocumentCreated(CDocument& document, bool visible) {
    if (frameHost_) frameHost_->DocumentCreated(document, visible);
}

}  // namespace orvane
