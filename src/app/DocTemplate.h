// Document templates: which document type opens which file, and the documents of each type.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filetypes/FileService.h"

namespace orvane {

class CDocument;

// The four document types, numbered as the Open dialog's filter entries.
enum class DocumentKind { Surface = 1, SurfaceList = 2, Image = 3, ImageList = 4 };

// The fields of a document string, separated by line feeds: window title, document name,
// new-file name, filter name, filter extension, file type id, file type name.
struct DocString {
    std::string windowTitle;
    std::string docName;
    std::string newFileName;
    std::string filterName;
    std::string filterExtension;
    std::string fileTypeId;
    std::string fileTypeName;
    static DocString Parse(const std::string& text);
};

// How well a template claims a path; the highest wins, the first registered among equals.
enum class MatchConfidence { Foreign = 0, Native = 1, AlreadyOpen = 2 };

// One document type: its resource id (the menu and toolbar set of its views), its document
// string and, for the surface and image templates, the file services it opens. The template
// owns its documents.
class CDocTemplate {
public:
    using Factory = std::function<std::unique_ptr<CDocument>()>;
    // `services` non-empty makes a dynamic template that claims the extensions of its services;
    // otherwise the filter extension of the document string decides.
    CDocTemplate(int resourceId, DocumentKind kind, const std::string& docString, Factory factory,
                 FileServiceList services = {});
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int ResourceId() const { return resourceId_; }
    DocumentKind Kind() const { return kind_; }
    const DocString& Strings() const { return strings_; }
    const FileServiceList& Services() const { return services_; }

    // Rates `path`; `open` receives the document that already has it (AlreadyOpen).
    MatchConfidence MatchDocType(const std::string& path, CDocument** open = nullptr) const;

    // A new document titled "<document name><n>", or `title` when given, not modified.
    // `visible` asks the frame host for a shown window.
    CDocument* CreateNewDocument(bool visible = true, const std::string& title = {});
    // Opens `path` into a new document; nullptr (messages shown, nothing left behind) on
    // failure. Errors that travel as exceptions are shown here.
    CDocument* OpenDocumentFile(const std::string& path, bool visible = true);
    // Destroys a document of this template (after its OnCloseDocument).
    void RemoveDocument(CDocument* document);

    std::vector<CDocument*> Documents() const;

private:
    CDocument* Adopt(std::unique_ptr<CDocument> document);
    void Discard(CDocument* document);

    int resourceId_;
    DocumentKind kind_;
    DocString strings_;
    Factory factory_;
    FileServiceList services_;
    int untitledCount_ = 0;
    std::vector<std::unique_ptr<CDocument>> documents_;
};

// Whether two paths name the same file: the same file on disk when both exist, else the same
// absolute, normalised path.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace orvane
