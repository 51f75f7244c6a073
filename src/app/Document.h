// The document base of the document/view framework: path name, title with the "*" rule,
// modified flag, the save question, and the views that show the document.
#pragma once

#include <string>
#include <vector>

#include "app/ChangeHint.h"
#include "app/FrameHost.h"
#include "app/UiRequests.h"
#include "app/View.h"

namespace orvane {

class CDocTemplate;

// A document owns its data and is owned by its template. Everything runs on the
// user-interface thread.
class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // The title as shown, a trailing "*" included while modified: the one source of every title
    // that shows the document (its windows' tabs, the main window, the plots). The views are
    // told of every change (IView::OnTitleChanged).
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title);
    // The title without the modified mark.
    std::string PlainTitle() const;
    // The absolute path of the file, empty for a document never saved.
    const std::string& GetPathName() const { return pathName_; }
    // Makes the path absolute, takes its file name as the title (with "*" while modified) and,
    // with `addToRecent`, enters it in the application's recent-files list.
    void SetPathName(const std::string& path, bool addToRecent = true);

    bool IsModified() const { return modified_; }
    // Setting appends "*" to the title, clearing removes a trailing "*".
    void SetModifiedFlag(bool modified = true);

    void AddView(IView* view);
    void RemoveView(IView* view);
    const std::vector<IView*>& Views() const { return views_; }
    // Tells every view but `sender` of a change.
    void UpdateAllViews(IView* sender, int hint);
    // Tells every view to take, restore or re-apply its view-state snapshot; after Undo and
    // Redo a view that keeps none is refreshed as for kHintEverything.
    void NotifyViewState(ViewStateNotice notice);

    CDocTemplate* GetDocTemplate() const { return template_; }
    // Opens a further view of this document ("&Fit", "&Histogram", ...); nothing changes.
    void OpenView(ViewKind kind);
    // Whether the program can show views of `kind` (commands that open them are disabled
    // otherwise).
    bool CanOpenView(ViewKind kind) const;

    // A new, empty document: no path, not modified.
    virtual bool OnNewDocument();
    // Reads the file; on failure the messages were shown and the document is to be discarded.
    virtual bool OnOpenDocument(const std::string& path) = 0;
    // Writes the file; on success the document is no longer modified.
    virtual bool OnSaveDocument(const std::string& path) = 0;
    // Called once before the document is destroyed by its template.
    virtual void OnCloseDocument() {}

    // "&Save": without a path, as "Save &As...".
    bool DoFileSave();
    // Saves to `path`, or, when it is empty, to the path the user chooses in the save dialog.
    // With `replace` the document takes the new path (and enters the recent files) on success;
    // a failed save keeps the old path. Errors that travel as exceptions are shown here.
    bool DoSave(const std::string& path, bool replace = true);
    // The framework's question before a modified document is closed: "Save changes to %s?"
    // (Yes/No/Cancel) with the title without "*". True when closing may go on (saved, or the
    // changes discarded); false on Cancel or a failed save, with the "*" put back.
    bool SaveModified();

    // The save dialog's request for this document.
    virtual SaveFileRequest SaveAsRequest() const = 0;
    // The name a save dialog proposes: the folder of the path name (or of the title without
    // "*") followed by the part of the file name before the first "." of that whole text
    // (nothing when a folder name holds the first ".").
    std::string ProposedSaveName() const;

private:
    friend class CDocTemplate;
    // Tells the views when the title is no longer `before`.
    void TitleChangedFrom(const std::string& before);

    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    std::vector<IView*> views_;
    CDocTemplate* template_ = nullptr;
};

}  // namespace orvane
