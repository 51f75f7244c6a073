// The application object: file services, document templates, the Open and New commands, the
// remembered filter index, recent files and the display font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DocTemplate.h"
#include "app/FrameHost.h"
#include "app/RecentFiles.h"
#include "app/UiRequests.h"
#include "filetypes/FileService.h"
#include "platform/Settings.h"

namespace orvane {

class CDocument;

// The face the views and plots draw their texts in ("Main Options" in the settings).
struct DisplayFont {
    std::string name = "Arial";
    int size = -13;  // font height; negative: character height in logical units
    int weight = 400;
    bool italic = false;
    bool underline = false;
    uint32_t color = 0;  // red in bits 0-7, green 8-15, blue 16-23
};

// The six font keys ("Font name", "Font size", "Font weight", "Font italic", "Font underline",
// "Font color") of a settings section; the colour defaults to `defaultColor`. Settings are the
// user's own, but a font of weight 0 or a size of a million pixels would make every plot
// unreadable: such values fall back to the defaults' range.
DisplayFont ReadFontKeys(const ISettings& settings, const std::string& section,
                         uint32_t defaultColor);
void WriteFontKeys(ISettings& settings, const std::string& section, const DisplayFont& font);

// The surface (image) formats of the running application, or of the process-wide registry when
// no application runs.
FileServiceList SurfaceFileServices();
FileServiceList ImageFileServices();

// One per process at a time (the program's, the command-line tool's, or a test's). Everything
// runs on the user-interface thread.
class COrvaneApp {
public:
    // The registry stays owned by the caller and must outlive the application.
    explicit COrvaneApp(FileServiceRegistry& registry = FileServiceRegistry::Instance());
    ~COrvaneApp();
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // The application alive now, or nullptr.
    static COrvaneApp* Instance();

    FileServiceRegistry& Registry() { return registry_; }
    const FileServiceList& SurfaceServices() const { return surfaceServices_; }
    const FileServiceList& ImageServices() const { return imageServices_; }

    // 1 surface, 2 surface list, 3 image, 4 image list: the filter entry the Open dialog starts
    // on (1 after start-up).
    int LastFilterIndex() const { return lastFilterIndex_; }
    // The Open dialog's filter: surface files, surface lists, image files, image lists.
    std::string OpenFilter() const;
    // The Open command's request, starting on the remembered entry.
    OpenFileRequest OpenRequest() const;

    // Opens `path` with the template that claims it best; a path already open only activates
    // its document. Nothing for an empty path; nullptr when the open failed (messages shown).
    CDocument* OpenDocumentFile(const std::string& path);
    // "&New" with the kind the user chose.
    CDocument* NewDocument(DocumentKind kind);
    // A new document for the result of a command, titled `title`.
    CDocument* CreateDocument(DocumentKind kind, const std::string& title, bool visible = true);
    void ShowDocument(CDocument& document);
    // Closes a document: with `ask`, the save question first (false when the user cancels).
    bool CloseDocument(CDocument& document, bool ask = true);
    void CloseAllDocuments();
    // Asks the save question for every modified document; false when the user cancels.
    bool SaveAllModified();
    void OpenView(CDocument& document, ViewKind kind);
    // Whether the windows can show views of `kind`; without windows, no view opens.
    bool CanOpenView(ViewKind kind) const;

    CDocTemplate& Template(DocumentKind kind);
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return templates_; }
    std::vector<CDocument*> Documents() const;

    CRecentFileList& RecentFiles() { return recentFiles_; }

    // The six "Main Options" font keys; the colour defaults to `defaultColor`.
    void ReadFontSettings(uint32_t defaultColor = 0);
    void WriteFontSettings() const;
    DisplayFont& Font() { return font_; }
    const DisplayFont& Font() const { return font_; }
    // A new display font: redraw every window and update the views of `document` (hint 0).
    void SetFont(const DisplayFont& font, CDocument* document = nullptr);

    IFrameHost* FrameHost() const { return frameHost_; }
    void SetFrameHost(IFrameHost* host) { frameHost_ = host; }
    // Called by the templates for every document they create or open.
    void DocumentCreated(CDocument& document, bool visible);

private:
    FileServiceRegistry& registry_;
    FileServiceList surfaceServices_;
    FileServiceList imageServices_;
    int lastFilterIndex_ = 1;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
    CRecentFileList recentFiles_{8};
    DisplayFont font_;
    IFrameHost* frameHost_ = nullptr;
};

}  // namespace orvane
