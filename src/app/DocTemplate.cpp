// Document templates: rating a path, creating, opening and discarding documents.
#include "app/DocTemplate.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>

#include "app/Application.h"
#include "app/Document.h"
#include "platform/Messages.h"

namespace orvane {

DocString DocString::Parse(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // When no line feed remains, `end` is npos and is passed as the length, which takes the
        // rest of the text as the last field.
        fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Missing fields become empty strings and any beyond the seventh are dropped, so "A\nB" gives
    // window title "A", document name "B" and five empty fields.
    fields.resize(7);
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

bool SamePath(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    // std::filesystem::equivalent needs both files to exist; if it still reports an error, the
    // lexical comparison below decides instead.
    if (fs::exists(a, error) && fs::exists(b, error)) {
        bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    fs::path pa = fs::absolute(a, error).lexically_normal();
    fs::path pb = fs::absolute(b, error).lexically_normal();
    return pa == pb;
}

CDocTemplate::CDocTemplate(int resourceId, DocumentKind kind, const std::string& docString,
                           Factory factory, FileServiceList services)
    : resourceId_(resourceId),
      kind_(kind),
      strings_(DocString::Parse(docString)),
      factory_(std::move(factory)),
      services_(std::move(services)) {}

CDocTemplate::~CDocTemplate() = default;

MatchConfidence CDocTemplate::MatchDocType(const std::string& path, CDocument** open) const {
    // An open document wins over any extension match, so opening a file twice brings back its
    // document; documents never saved have no path and are skipped.
    for (const auto& document : documents_) {
        if (!document->GetPathName().empty() && SamePath(document->GetPathName(), path)) {
            if (open) *open = document.get();
            return MatchConfidence::AlreadyOpen;
        }
    }
    // A dynamic template decides by its services' extensions alone, and its document string's
    // filter extension plays no part.
    if (!services_.empty()) {
        for (IFileService* service : services_)
            if (service->MatchesExtension(path)) return MatchConfidence::Native;
        return MatchConfidence::Foreign;
    }
    const std::string ext = ExtensionOf(path);
    // The extension comes without its dot and is compared case-insensitively: for "a.XYZ" the text
    // ".xyz" must equal the lowered filter extension.
    if (!ext.empty() && ToLower("." + ext) == ToLower(strings_.filterExtension))
        return MatchConfidence::Native;
    return MatchConfidence::Foreign;
}

CDocument* CDocTemplate::Adopt(std::unique_ptr<CDocument> document) {
    // Set before ownership moves, through the friend access to CDocument; the returned pointer
    // stays valid until Discard erases it.
    document->template_ = this;
    documents_.push_back(std::move(document));
    return documents_.back().get();
}

void CDocTemplate::Discard(CDocument* document) {
    // Erasing the unique_ptr destroys the document; a pointer this template does not own changes
    // nothing.
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(),
                                    [document](const auto& d) { return d.get() == document; }),
                     documents_.end());
}

CDocument* CDocTemplate::CreateNewDocument(bool visible, const std::string& title) {
    CDocument* document = Adopt(factory_());
    if (!document->OnNewDocument()) {
        Discard(document);
        return nullptr;
    }
    // The counter advances only for an untitled document that was created, so with document name
    // "Surface" the titles run "Surface1", "Surface2", and a given title uses no number.
    document->SetTitle(title.empty() ? strings_.docName + std::to_string(++untitledCount_) : title);
    if (COrvaneApp* app = COrvaneApp::Instance()) app->DocumentCreated(*document, visible);
    return document;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool visible) {
    CDocument* document = Adopt(factory_());
    bool opened = false;
    // Exceptions are caught here so that the document is discarded whatever failed; std::bad_alloc
    // comes first because it is also a std::exception.
    try {
        opened = document->OnOpenDocument(path);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of memory.");
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    if (!opened) {
        Discard(document);
        return nullptr;
    }
    // Cleared before SetPathName so the title built from the file name gets no "*"; SetPathName
    // also enters the path in the recent files.
    document->SetModifiedFlag(false);
    document->SetPathName(path);
    if (COrvaneApp* app = COrvaneApp::Instance()) app->DocumentCreated(*document, visible);
    return document;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    Discard(document);
}

std::vector<CDocument*> CDocTemplate::Documents() const {
    std::vector<CDocument*> list;
    for (const auto& d : documents_) list.push_back(d.get());
    return list;
}

}  // namespace orvane
