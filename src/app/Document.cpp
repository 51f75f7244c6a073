// The document base: title rule, save question, Save As and the views.
#include "app/Document.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>

#include "app/Application.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {

CDocument::~CDocument() = default;

std::string CDocument::PlainTitle() const {
    // Only one trailing "*" is removed.
    if (!title_.empty() && title_.back() == '*') return title_.substr(0, title_.size() - 1);
    return title_;
}

void CDocument::SetTitle(const std::string& title) {
    const std::string before = title_;
    title_ = title;
    TitleChangedFrom(before);
}

void CDocument::TitleChangedFrom(const std::string& before) {
    if (title_ == before) return;
    // A copy: a view may close (and unregister) while it updates.
    const std::vector<IView*> views = views_;
    for (IView* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->OnTitleChanged();
}

void CDocument::SetPathName(const std::string& path, bool addToRecent) {
    const std::string before = title_;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute it is kept exactly as given.
    pathName_ = error ? path : absolute.lexically_normal().string();
    // Any title set with SetTitle is replaced by the file name, and the "*" is re-added below so
    // the title keeps matching the modified flag.
    title_ = std::filesystem::path(pathName_).filename().string();
    if (modified_) title_ += "*";
    if (addToRecent)
        if (COrvaneApp* app = COrvaneApp::Instance()) app->RecentFiles().Add(pathName_);
    TitleChangedFrom(before);
}

void CDocument::SetModifiedFlag(bool modified) {
    const std::string before = title_;
    // Deciding by the title rather than by modified_ keeps repeated calls from stacking or
    // removing more than one "*".
    const bool marked = !title_.empty() && title_.back() == '*';
    if (modified && !marked) title_ += "*";
    if (!modified && marked) title_.pop_back();
    modified_ = modified;
    TitleChangedFrom(before);
}

void CDocument::AddView(IView* view) {
    // Null pointers and views already registered are ignored, so each view is told of a change
    // once.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CDocument::RemoveView(IView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocument::UpdateAllViews(IView* sender, int hint) {
    // A copy: a view may close (and unregister) while it updates.
    const std::vector<IView*> views = views_;
    for (IView* view : views)
        if (view != sender) view->OnUpdate(sender, hint);
}

void CDocument::NotifyViewState(ViewStateNotice notice) {
    const std::vector<IView*> views = views_;
    for (IView* view : views) {
        const bool handled = view->OnViewState(notice);
        // A Snapshot never refreshes; after Undo or Redo a view that reports it kept no snapshot
        // is redrawn from scratch.
        if (notice != ViewStateNotice::Snapshot && !handled)
            view->OnUpdate(nullptr, kHintEverything);
    }
}

bool CDocument::OnNewDocument() {
    pathName_.clear();
    modified_ = false;
    return true;
}

void CDocument::OpenView(ViewKind kind) {
    if (COrvaneApp* app = COrvaneApp::Instance()) app->OpenView(*this, kind);
}

bool CDocument::CanOpenView(ViewKind kind) const {
    const COrvaneApp* app = COrvaneApp::Instance();
    return app && app->CanOpenView(kind);
}

bool CDocument::DoFileSave() {
    return DoSave(pathName_);
}

bool CDocument::DoSave(const std::string& path, bool replace) {
    std::string target = path;
    if (target.empty()) {
        std::optional<std::string> chosen = CurrentUiRequests().SaveFileName(SaveAsRequest());
        // A cancelled dialog or an empty name ends here, before OnSaveDocument runs.
        if (!chosen || chosen->empty()) return false;
        target = *chosen;
    }
    bool saved = false;
    try {
        saved = OnSaveDocument(target);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of memory.");
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    // Without `replace` (saving a copy) the document keeps its path and the recent files are
    // untouched.
    if (saved && replace) SetPathName(target);
    return saved;
}

bool CDocument::SaveModified() {
    if (!modified_) return true;
    const std::string shown = title_;
    // Assigned directly, without TitleChangedFrom, so the views go on showing the old title while
    // the question is open; Cancel puts it back.
    title_ = PlainTitle();
    switch (AskQuestion(Format("Save changes to %s?", title_.c_str()), Buttons::YesNoCancel)) {
        case Answer::Cancel:
            title_ = shown;
            return false;
        case Answer::No:
            return true;
        // Yes falls through to the save.
        default:
            break;
    }
    if (DoFileSave()) return true;
    if (modified_ && (title_.empty() || title_.back() != '*')) title_ += "*";
    return false;
}

std::string CDocument::ProposedSaveName() const {
    const std::string text = pathName_.empty() ? PlainTitle() : pathName_;
    const size_t slash = text.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string proposal = text.substr(0, nameStart);
    // The first "." of the whole text is used: "C:\data\scan.v2.sur" proposes "C:\data\scan",
    // "C:\my.dir\scan" proposes only "C:\my.dir\", and the title "Surface1*" proposes "Surface1".
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        proposal += text.substr(nameStart);
    else if (dot >= nameStart)
        proposal += text.substr(nameStart, dot - nameStart);
    return proposal;
}

}  // namespace orvane
