// The main window: documents and their view windows, the commands of the window itself, and the
// parts it is made of (command routing, menus, toolbars, status panes).
#include "shell/MainFrame.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "app/Document.h"
#include "app/ListDoc.h"
#include "app/View.h"
#include "display/CommandIds.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "shell/AboutDialog.h"
#include "shell/ApplicationLook.h"
#include "shell/DocumentArea.h"
#include "shell/FrameCommands.h"
#include "shell/FrameMenus.h"
#include "shell/NewDocumentDialog.h"
#include "shell/StatusPanes.h"
#include "shell/TipDialog.h"
#include "shell/ToolbarLayout.h"
#include "shell/commands/CommandRouter.h"

namespace orvane {
namespace {

// Settings key, in the workspace section, for the window geometry bytes; SaveLayout writes it and
// RestoreLayout reads it.
constexpr char kGeometryKey[] = "MainFrameGeometry";
constexpr char kStateKey[] = "MainFrameState";
// saveState embeds this number in the stored toolbar state, and the same number is handed back
// when that state is restored, so both sides must agree on it.
constexpr int kStateVersion = 1;

}  // namespace

// The window's side of one open document: it is told of every change of the document (and
// brings the window's states up to date), and holds the windows made before the document is
// shown.
class CMainFrame::DocumentWatch : public IView {
public:
    // Registering the watch as a view of the document routes every document update to the frame.
    // The destructor unregisters it, so erasing the entry from documents_ is enough to stop the
    // updates.
    DocumentWatch(CMainFrame& frame, CDocument& document) : frame_(frame), document_(document) {
        document_.AddView(this);
    }
    ~DocumentWatch() override { document_.RemoveView(this); }
    // The sender and hint are ignored: any change only schedules a single deferred UpdateUi.
    void OnUpdate(IView*, int) override { frame_.ScheduleUpdate(); }
    void OnTitleChanged() override { frame_.ScheduleUpdate(); }

    // Set by BuildCommands on its first call, so the provider runs at most once for each watch. A
    // document whose watch was erased starts again from false.
    bool commandsBuilt = false;
    // Frames made by DocumentCreated with visible false, waiting for ShowDocument. They are
    // QPointers, so a frame deleted elsewhere reads as null here.
    std::vector<QPointer<CChildFrame>> hidden;

private:
    CMainFrame& frame_;
    CDocument& document_;
};

DisplayFont DisplayFontOf(const QFont& font, uint32_t color) {
    DisplayFont d;
    d.name = FromQString(font.family());
    int pixels = font.pixelSize();
    // pixelSize is not positive for fonts sized in points, so points are converted at 96 pixels
    // per inch. For example, 10 pt gives 13.33, which rounds to 13.
    if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    // The height is stored negated. max(1, ...) keeps a zero or rounding-down size at -1 instead
    // of 0.
    d.size = -std::max(1, pixels);
    // The weight is forced into 100..1000 whatever Qt reports.
    d.weight = std::clamp(static_cast<int>(font.weight()), 100, 1000);
    d.italic = font.italic();
    d.underline = font.underline();
    d.color = color;
    return d;
}

CMainFrame::CMainFrame(COrvaneApp& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Orvane"));
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // The look comes from the stored settings and is applied before any child widget is made.
    look_ = StoredLook(CurrentSettings());
    ApplyLook(look_);

    area_ = new CDocumentArea(this);
    setCentralWidget(area_);
    // Every change of the area's active frame goes through ActiveFrameChanged, which re-points the
    // router and rebuilds the menus.
    connect(area_, &CDocumentArea::activeFrameChanged, this, &CMainFrame::ActiveFrameChanged);
    connect(area_, &CDocumentArea::closeRequested, this,
            [this](CChildFrame* frame) { CloseFrame(frame); });

    // A single-shot timer with zero interval: ScheduleUpdate starts it only when it is idle, so
    // any number of changes in one event-loop pass cost one UpdateUi.
    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this, &CMainFrame::UpdateUi);

    // The default dialog ignores the owner widget it is given.
    openDialog_ = [](const OpenFileRequest& request, QWidget*) {
        return CurrentUiRequests().OpenFileNames(request);
    };
    newKindDialog_ = [this](QWidget* owner) { return AskNewDocumentKind(app_, owner); };

    // Paste follows what the clipboard holds, whoever put it there.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::ScheduleUpdate);

    // The router runs every command through RunGuarded, so an exception becomes a message box and
    // states are refreshed afterwards.
    router_ =
        new CCommandRouter(this, [this](const std::function<void()>& work) { RunGuarded(work); });
    // The window's own table is handed to the router before the toolbars, status panes and menus
    // are made with that router.
    router_->SetFrameCommands(FrameCommands(*this));
    toolbars_ = new CToolbarLayout(*this, *router_);
    panes_ = new CStatusPanes(*statusBar(), *router_);
    menus_ = new CFrameMenus(*this, *router_);
    // The first menu bar is built with no active view or document scope.
    menus_->Rebuild(nullptr, nullptr);

    app_.SetFrameHost(this);
    // Called directly rather than scheduled, so the title and states are right before the first
    // event-loop pass.
    UpdateUi();
}

CMainFrame::~CMainFrame() {
    // The host is cleared only while it is still this frame, so a host installed later is left in
    // place.
    if (app_.FrameHost() == this) app_.SetFrameHost(nullptr);
    // The views go before the tables and watches that refer to them.
    for (CChildFrame* frame : area_->Frames()) delete frame;
    // Hidden frames were never added to the area, so they must be deleted here. Deleting a null
    // QPointer's data does nothing.
    for (auto& [document, watch] : documents_)
        for (auto& hidden : watch->hidden) delete hidden.data();
    // Destroying the watches unregisters them from their documents.
    documents_.clear();
}

void CMainFrame::SetCommandProvider(DocumentKind kind, CommandProvider provider) {
    // This replaces any earlier provider for the kind. Documents whose table was already built
    // keep it, because commandsBuilt stays true.
    providers_[kind] = std::move(provider);
}

void CMainFrame::SetStatusBarHook(StatusBarHook hook) {
    statusBarHook_ = std::move(hook);
    // A non-empty hook is called at once with the bar and the status text pane. An empty hook is
    // stored without any call.
    if (statusBarHook_) statusBarHook_(*statusBar(), *panes_->StatusText());
}

void CMainFrame::SetHardwareNames(std::vector<std::string> framegrabbers,
                                  std::vector<std::string> controllers) {
    framegrabbers_ = std::move(framegrabbers);
    controllers_ = std::move(controllers);
}

// --- Documents and their windows ---

CMainFrame::DocumentWatch& CMainFrame::WatchOf(CDocument& document) {
    // operator[] inserts an empty pointer for an unseen document, so any call creates that
    // document's watch.
    auto& slot = documents_[&document];
    if (!slot) slot = std::make_unique<DocumentWatch>(*this, document);
    return *slot;
}

void CMainFrame::BuildCommands(CDocument& document) {
    DocumentWatch& watch = WatchOf(document);
    if (watch.commandsBuilt) return;
    watch.commandsBuilt = true;
    CDocTemplate* t = document.GetDocTemplate();
    // With no template, no provider for the kind, or an empty provider, the document gets no
    // scope. Since commandsBuilt is already true, it is not tried again even if a provider is set
    // later.
    auto provider = t ? providers_.find(t->Kind()) : providers_.end();
    if (provider == providers_.end() || !provider->second) return;
    // The provider receives the frame as the parent for any dialogs it opens.
    router_->AddScope(&document, provider->second(document, this));
}

QAction* CMainFrame::DocumentAction(const CDocument& document, int id) const {
    return router_->ScopeAction(&document, id);
}

CChildFrame* CMainFrame::MakeFrame(CDocument& document, const ViewDescriptor* descriptor) {
    // A null descriptor, or one without a create function, gives no view, and then no frame.
    QWidget* view =
        descriptor && descriptor->create ? descriptor->create(document, nullptr) : nullptr;
    if (!view) return nullptr;
    auto* frame = new CChildFrame(document, descriptor, view);
    // Only views that offer commands get a router scope of their own; the view is both the scope
    // key and its third argument.
    if (auto* source = dynamic_cast<ICommandSource*>(view)) {
        router_->AddScope(view, source->Commands(), view);
        source->OnCommandStatesChanged([this] { ScheduleUpdate(); });
        // The scope and the menus are dropped whenever the view is destroyed, whichever path
        // deletes it.
        connect(view, &QObject::destroyed, this, [this, view] {
            router_->RemoveScope(view);
            menus_->Forget(view);
        });
    }
    return frame;
}

void CMainFrame::DocumentCreated(CDocument& document, bool visible) {
    DocumentWatch& watch = WatchOf(document);
    const ViewDescriptor* first = nullptr;
    // The document's first window uses the first registered view of its kind.
    if (CDocTemplate* t = document.GetDocTemplate()) first = views_.FirstViewOf(t->Kind());
    CChildFrame* frame = MakeFrame(document, first);
    if (!frame) {
        // A document kind without a view: a read-only text of what the document holds.
        auto* text = new QPlainTextEdit;
        text->setReadOnly(true);
        text->setAcceptDrops(false);
        // Only list documents have text to show; the window for any other document stays empty.
        if (auto* list = dynamic_cast<CListDoc*>(&document))
            text->setPlainText(ToQString(list->ListText()));
        frame = new CChildFrame(document, nullptr, text);
    }
    // An invisible document keeps its frame in the watch until ShowDocument adds it to the area.
    if (visible) {
        area_->AddFrame(frame, true);
    } else {
        watch.hidden.push_back(frame);
    }
    ScheduleUpdate();
}

void CMainFrame::ShowDocument(CDocument& document) {
    DocumentWatch& watch = WatchOf(document);
    CChildFrame* last = nullptr;
    // Null entries are frames deleted while they were waiting; they are skipped.
    for (auto& hidden : watch.hidden) {
        if (!hidden) continue;
        area_->AddFrame(hidden, true);
        last = hidden;
    }
    watch.hidden.clear();
    // When no waiting frame was shown, the document's first existing frame is activated instead.
    if (!last) ActivateDocument(document);
}

void CMainFrame::ActivateDocument(CDocument& document) {
    const std::vector<CChildFrame*> frames = FramesOf(document);
    if (!frames.empty()) area_->Activate(frames.front());
}

void CMainFrame::OpenView(CDocument& document, ViewKind kind) {
    CChildFrame* frame = MakeFrame(document, views_.Find(kind));
    // Views whose windows this build does not have yet open nothing.
    if (!frame) return;
    // Makes sure a watch exists, so updates of the document reach the frame even when the document
    // was never created through DocumentCreated.
    WatchOf(document);
    area_->AddFrame(frame, true);
}

// The order matters: waiting frames are deleted first, then shown frames leave the area and are
// deleted, then the scope and menus go, and then the watch is erased, which unregisters it from
// the document.
void CMainFrame::DocumentClosing(CDocument& document) {
    auto it = documents_.find(&document);
    if (it != documents_.end())
        for (auto& hidden : it->second->hidden) delete hidden.data();
    for (CChildFrame* frame : FramesOf(document)) {
        area_->RemoveFrame(frame);
        delete frame;
    }
    router_->RemoveScope(&document);
    menus_->Forget(&document);
    if (it != documents_.end()) documents_.erase(it);
    // The router and menus are re-pointed at whatever frame the area made active; that frame may
    // be null.
    ActiveFrameChanged(area_->ActiveFrame());
}

void CMainFrame::RedrawAll() {
    for (CChildFrame* frame : area_->Frames()) {
        QWidget* view = frame->View();
        if (!view) continue;
        const ViewDescriptor* kind = frame->Descriptor();
        // Only views whose kind takes the font and which implement the font interface hear of the
        // change, but every view repaints.
        if (kind && kind->Can(kViewTakesFont))
            if (auto* fontView = dynamic_cast<IDisplayFontView*>(view))
                fontView->DisplayFontChanged();
        view->update();
    }
    update();
}

std::vector<CChildFrame*> CMainFrame::FramesOf(const CDocument& document) const {
    std::vector<CChildFrame*> frames;
    for (CChildFrame* frame : area_->Frames())
        if (&frame->Document() == &document) frames.push_back(frame);
    return frames;
}

bool CMainFrame::CloseFrame(CChildFrame* frame) {
    if (!frame) return false;
    CDocument& document = frame->Document();
    // A document that still has another window loses only this one. Closing its last window goes
    // to the application, which may ask to save and may refuse.
    if (FramesOf(document).size() > 1) {
        area_->RemoveFrame(frame);
        delete frame;
        ScheduleUpdate();
        return true;
    }
    bool closed = false;
    // An exception leaves closed at false, so the caller sees the close as not done.
    RunGuarded([&] { closed = app_.CloseDocument(document, true); });
    return closed;
}

std::vector<CChildFrame*> CMainFrame::Windows() const {
    return area_->Frames();
}

void CMainFrame::ActivateWindow(CChildFrame* window) {
    area_->Activate(window);
}

bool CMainFrame::SaveWindow(CChildFrame* window) {
    // FileSave works on the active document, so the window is activated first.
    area_->Activate(window);
    return FileSave();
}

CChildFrame* CMainFrame::ActiveFrame() const {
    return area_->ActiveFrame();
}

CDocument* CMainFrame::ActiveDocument() const {
    CChildFrame* frame = area_->ActiveFrame();
    return frame ? &frame->Document() : nullptr;
}

QWidget* CMainFrame::ActiveView() const {
    CChildFrame* frame = area_->ActiveFrame();
    return frame ? frame->View() : nullptr;
}

IPrintableView* CMainFrame::ActivePrintableView() const {
    CChildFrame* frame = area_->ActiveFrame();
    // Both conditions are needed: the descriptor must have the print capability and the view must
    // implement IPrintableView.
    if (!frame || !frame->Descriptor() || !frame->Descriptor()->Can(kViewPrints)) return nullptr;
    return dynamic_cast<IPrintableView*>(frame->View());
}

void CMainFrame::ActiveFrameChanged(CChildFrame* frame) {
    // The same non-null frame returns early. A null frame is always processed, so closing the last
    // window clears the scopes and menus.
    if (frame == activeFrame_ && frame) return;
    activeFrame_ = frame;
    QWidget* view = ActiveView();
    CDocument* document = ActiveDocument();
    panes_->SetActiveView(view);
    if (document) BuildCommands(*document);
    // A view without its own router scope gives a null view scope, leaving the document and then
    // the window to handle commands.
    const void* viewScope = view && router_->HasScope(view) ? view : nullptr;
    router_->SetActive(viewScope, document);
    menus_->Rebuild(viewScope, document);
    UpdateUi();
}

void CMainFrame::RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of memory.");
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    ScheduleUpdate();
}

void CMainFrame::ScheduleUpdate() {
    // The null check covers calls made before the constructor creates the timer.
    if (updateTimer_ && !updateTimer_->isActive()) updateTimer_->start();
}

void CMainFrame::UpdateUi() {
    CDocument* document = ActiveDocument();
    // For example, a document titled "scan1" gives "Orvane - scan1".
    const QString title = document ? QStringLiteral("Orvane - ") + ToQString(document->GetTitle())
                                   : QStringLiteral("Orvane");
    // The title is set only when it differs, which avoids a needless title change on every update.
    if (windowTitle() != title) setWindowTitle(title);
    area_->UpdateTitles();
    router_->UpdateStates();
    panes_->ShowDocument(document);
}

// --- Parts ---

std::vector<QToolBar*> CMainFrame::Toolbars() const {
    return toolbars_->Toolbars();
}

QToolBar* CMainFrame::Toolbar(const QString& name) const {
    return toolbars_->Toolbar(name);
}

QAction* CMainFrame::FrameAction(int id) const {
    return router_->Action(id);
}

std::vector<ToolbarCommand> CMainFrame::ToolbarCommands() const {
    return toolbars_->Commands();
}

std::vector<ToolbarEntry> CMainFrame::ToolbarArrangement() const {
    return toolbars_->Arrangement();
}

void CMainFrame::CustomizeToolbars(const QString& toolbar) {
    toolbars_->Customize(toolbar);
    ScheduleUpdate();
}

QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    // The base returns null when there are no toolbars or docks to list; a fresh menu parented to
    // the frame is used then.
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(FrameAction(ids::kToolbarCustomize));
    return menu;
}

QMenu* CMainFrame::RecentFilesMenu() const {
    return menus_->FileMenu();
}

QLabel* CMainFrame::StatusTextPane() const {
    return panes_->StatusText();
}

QLabel* CMainFrame::PixelPane() const {
    return panes_->PixelPane();
}

QLabel* CMainFrame::RmsPane() const {
    return panes_->RmsPane();
}

QToolButton* CMainFrame::ZoomPane() const {
    return panes_->ZoomPane();
}

QSlider* CMainFrame::ZoomSlider() const {
    return panes_->ZoomSlider();
}

bool CMainFrame::ZoomSliderBusy() const {
    return panes_->ZoomSliderBusy();
}

// --- File commands ---

void CMainFrame::FileNew() {
    // A missing dialog or a cancelled choice does nothing.
    const std::optional<DocumentKind> kind = newKindDialog_ ? newKindDialog_(this) : std::nullopt;
    if (!kind) return;
    RunGuarded([&] { app_.NewDocument(*kind); });
}

void CMainFrame::FileOpen() {
    if (!openDialog_) return;
    // Each chosen path is opened in turn, and each failure shows its own message.
    const std::vector<std::string> paths = openDialog_(app_.OpenRequest(), this);
    for (const std::string& path : paths) OpenFile(path);
}

CDocument* CMainFrame::OpenFile(const std::string& path) {
    // A folder has no extension to name a format, and an open without one fails silently;
    // dropped or named on the command line, it is reported as the file layer reports folders.
    std::error_code error;
    // The error_code overload makes an unreadable path count as "not a folder" instead of
    // throwing.
    if (ExtensionOf(path).empty() && std::filesystem::is_directory(path, error)) {
        ShowMessage(Format("Can't read %s", path.c_str()));
        return nullptr;
    }
    CDocument* document = nullptr;
    RunGuarded([&] { document = app_.OpenDocumentFile(path); });
    return document;
}

void CMainFrame::OpenRecentFile(int index) {
    CRecentFileList& recent = app_.RecentFiles();
    // An out-of-range index is ignored.
    if (index < 0 || index >= static_cast<int>(recent.Entries().size())) return;
    // The path is copied because the list is searched again and changed below.
    const std::string path = recent.Entries()[static_cast<size_t>(index)];
    // An entry that no longer opens leaves the list, as it would be chosen again in vain.
    if (!OpenFile(path)) {
        const auto& entries = recent.Entries();
        // The entry is found again by value, so the removal does not rely on it still being at
        // `index`.
        auto it = std::find(entries.begin(), entries.end(), path);
        if (it != entries.end()) recent.Remove(static_cast<size_t>(it - entries.begin()));
    }
}

bool CMainFrame::FileSave() {
    CDocument* document = ActiveDocument();
    if (!document) return false;
    bool saved = false;
    RunGuarded([&] { saved = document->DoFileSave(); });
    return saved;
}

bool CMainFrame::FileSaveAs() {
    CDocument* document = ActiveDocument();
    if (!document) return false;
    bool saved = false;
    RunGuarded([&] { saved = document->DoSave(std::string(), true); });
    return saved;
}

void CMainFrame::FileClose() {
    CloseFrame(ActiveFrame());
}

void CMainFrame::FilePrint() {
    IPrintableView* view = ActivePrintableView();
    if (!view) return;
    // One printer is made on first use and shared by print, preview and page setup, so their
    // settings carry over between them.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    // The active view can change while the dialog is open; nothing is printed unless the same view
    // is still active.
    if (dialog.exec() != QDialog::Accepted || ActivePrintableView() != view) return;
    RunGuarded([&] { view->PrintTo(*printer_); });
}

void CMainFrame::FilePrintPreview() {
    IPrintableView* view = ActivePrintableView();
    if (!view) return;
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintPreviewDialog preview(printer_.get(), this);
    // Preview may ask for pages several times; each time it draws only if the view is still the
    // active one.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, view](QPrinter* printer) {
        if (ActivePrintableView() == view) view->PrintTo(*printer);
    });
    preview.exec();
}

void CMainFrame::FilePrintSetup() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.exec();
}

// --- Looks, font, dialogs ---

void CMainFrame::SetApplicationLook(int id) {
    // The id is passed through ValidLook before it is stored, applied and saved.
    look_ = ValidLook(id);
    ApplyLook(look_);
    CurrentSettings().SetInt(kWorkspaceSection, kLookKey, look_);
    RedrawAll();
    UpdateUi();  // the looks are a radio group: the mark moves at once
}

void CMainFrame::ChooseDisplayFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(app_.Font()), this);
    if (ok) ApplyDisplayFont(chosen);
}

void CMainFrame::ApplyDisplayFont(const QFont& font) {
    app_.SetFont(DisplayFontOf(font, app_.Font().color));
}

void CMainFrame::ShowWindowList() {
    CWindowListDialog dialog(*this, this);
    dialog.exec();
    ScheduleUpdate();
}

void CMainFrame::ShowAbout() {
    CAboutDialog dialog(framegrabbers_, controllers_, this);
    dialog.exec();
}

void CMainFrame::ShowTipOfTheDay() {
    // The dialog is not modal and deletes itself when closed.
    auto* tip = new CTipDialog(this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->show();
}

// --- Saved layout ---

void CMainFrame::RestoreLayout() {
    const ISettings& settings = CurrentSettings();
    std::string placement;
    // Placed only when the bytes exist and restoreGeometry accepts them.
    bool placed =
        settings.GetBinary(kWorkspaceSection, kGeometryKey, placement) &&
        restoreGeometry(QByteArray(placement.data(), static_cast<qsizetype>(placement.size())));
    if (placed) {
        // A window that lies on no screen now (a monitor was removed) comes back where it can
        // be seen.
        const QRect frame = frameGeometry().isValid() ? frameGeometry() : geometry();
        placed = false;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect seen = screen->availableGeometry().intersected(frame);
            // At least 100 by 50 pixels visible on any screen counts as placed. For example, a
            // window at x = 3000 with only one 1920-wide screen fails this test and gets the
            // default layout.
            if (seen.width() >= 100 && seen.height() >= 50) placed = true;
        }
    }
    if (!placed) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, a 1280 by 800 area is assumed.
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        // The size is 90% of the available area, capped at 1280 by 800. A 1920 by 1080 area gives
        // 1280 by 800; a 1024 by 768 area gives 921 by 691.
        const QSize size(std::min(1280, available.width() * 9 / 10),
                         std::min(800, available.height() * 9 / 10));
        // Clears any maximized or minimized state left by the restore before the explicit size and
        // position are applied.
        setWindowState(Qt::WindowNoState);
        resize(size);
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }

    std::string stored;
    // Without stored toolbar state, the toolbars keep the arrangement they were built with.
    if (settings.GetBinary(kWorkspaceSection, kStateKey, stored))
        toolbars_->RestoreState(QByteArray(stored.data(), static_cast<qsizetype>(stored.size())),
                                kStateVersion);
}

void CMainFrame::SaveLayout() const {
    ISettings& settings = CurrentSettings();
    // Geometry and state are stored as raw bytes held in strings.
    const QByteArray placement = saveGeometry();
    settings.SetBinary(kWorkspaceSection, kGeometryKey,
                       std::string(placement.constData(), static_cast<size_t>(placement.size())));
    const QByteArray state = saveState(kStateVersion);
    settings.SetBinary(kWorkspaceSection, kStateKey,
                       std::string(state.constData(), static_cast<size_t>(state.size())));
}

// --- Closing and dropping ---

void CMainFrame::closeEvent(QCloseEvent* event) {
    bool saved = false;
    // Refusing to save, or an exception, leaves saved false and keeps the window open. The layout
    // and font are written before the documents close.
    RunGuarded([&] { saved = app_.SaveAllModified(); });
    if (!saved) {
        event->ignore();
        return;
    }
    SaveLayout();
    app_.WriteFontSettings();
    app_.CloseAllDocuments();
    event->accept();
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The event is consumed here so the base class does not show the tip over the panes.
        panes_->ShowTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    // The drag is accepted only when at least one URL is a local file; otherwise it is refused.
    if (!mime->hasUrls()) return;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Opened after the drop has finished, so that a message box does not run inside the
    // platform's drag-and-drop loop.
    std::vector<std::string> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) {
            // The local path is turned into the file system's own byte encoding.
            const QByteArray bytes = QFile::encodeName(url.toLocalFile());
            paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
    // The paths are captured by copy. activateWindow brings the window forward before the files
    // open.
    QTimer::singleShot(0, this, [this, paths] {
        activateWindow();
        for (const std::string& path : paths) OpenFile(path);
    });
}

}  // namespace orvane
