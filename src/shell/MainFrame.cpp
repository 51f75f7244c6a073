// The main window: documents and their view windows, the commands of the frame, dispatch to the
// active document and view.
#include "shell/MainFrame.h"
#include "shell/MainFrameEntry.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "app/DataDoc.h"
#include "app/Document.h"
#include "app/ListDoc.h"
#include "app/View.h"
#include "display/PlotModel.h"
#include "display/StatusReadout.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "display/qt/Plot2DView.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/AboutDialog.h"
#include "shell/ApplicationLook.h"
#include "shell/CommandIds.h"
#include "shell/DocumentArea.h"
#include "shell/NewDocumentDialog.h"
#include "shell/TipDialog.h"
#include "shell/WindowListDialog.h"
#include "views/qt/ZernikeFitView.h"

namespace orvane {
namespace {

// The cursor readout and other status texts, shown in the status bar's first pane.
class StatusTextReadout : public IStatusReadout {
public:
    explicit StatusTextReadout(QLabel* pane) : pane_(pane) {}
    void ShowReadout(const std::string& text) override {
        if (pane_) pane_->setText(ToQString(text));
    }
    void ShowIdle() override {
        if (pane_) pane_->setText(QString::fromLatin1(kIdleStatusText));
    }

private:
    QPointer<QLabel> pane_;
};

// The menu text without its mnemonic and shortcut ("&Copy\tCtrl+C" → "Copy").
QString PlainText(const QString& text) {
    QString plain = text.section(u'\t', 0, 0);
    plain.remove(u'&');
    return plain.trimmed();
}

}  // namespace

DisplayFont DisplayFontOf(const QFont& font, uint32_t color) {
    DisplayFont d;
    d.name = FromQString(font.family());
    int pixels = font.pixelSize();
    if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    d.size = -std::max(1, pixels);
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
    look_ = ValidLook(CurrentSettings().GetInt(kWorkspaceSection, kLookKey, kDefaultLook));
    ApplyLook(look_);

    area_ = new CDocumentArea(this);
    setCentralWidget(area_);
    connect(area_, &CDocumentArea::activeFrameChanged, this, &CMainFrame::ActiveFrameChanged);
    connect(area_, &CDocumentArea::closeRequested, this,
            [this](CChildFrame* frame) { CloseFrame(frame); });

    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this, &CMainFrame::UpdateUi);

    openDialog_ = [](const OpenFileRequest& request, QWidget*) {
        return CurrentUiRequests().OpenFileNames(request);
    };
    newKindDialog_ = [this](QWidget* owner) { return AskNewDocumentKind(app_, owner); };

    // Paste follows what the clipboard holds, whoever put it there.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::ScheduleUpdate);

    CreateStandardActions();
    CreateToolbars();
    LayOutToolbars();
    CreateStatusBar();
    CreateMenus();
    RebuildMenuBar();

    readout_ = std::make_unique<StatusTextReadout>(statusText_);
    previousReadout_ = SetStatusReadout(readout_.get());
    app_.SetFrameHost(this);
    UpdateUi();
}

CMainFrame::~CMainFrame() {
    if (app_.FrameHost() == this) app_.SetFrameHost(nullptr);
    SetStatusReadout(previousReadout_);
    // The views go before the documents they show; documents outlive this window.
    for (auto& [document, entry] : documents_) {
        entry->document.RemoveView(entry.get());
        for (auto& hidden : entry->hidden) delete hidden.data();
    }
    for (CChildFrame* frame : area_->Frames()) delete frame;
    documents_.clear();
}

void CMainFrame::SetFirstViewFactory(DocumentKind kind, FirstViewFactory factory) {
    firstViews_[kind] = std::move(factory);
}

void CMainFrame::SetViewFactory(ViewKind kind, FurtherViewFactory factory) {
    furtherViews_[kind] = std::move(factory);
}

void CMainFrame::SetCommandProvider(DocumentKind kind, CommandProvider provider) {
    providers_[kind] = std::move(provider);
}

void CMainFrame::SetStatusBarHook(StatusBarHook hook) {
    statusBarHook_ = std::move(hook);
    if (statusBarHook_ && statusText_) statusBarHook_(*statusBar(), *statusText_);
}

void CMainFrame::SetHardwareNames(std::vector<std::string> framegrabbers,
                                  std::vector<std::string> controllers) {
    framegrabbers_ = std::move(framegrabbers);
    controllers_ = std::move(controllers);
}

// --- Documents and their windows ---

CMainFrame::DocumentEntry& CMainFrame::EntryOf(CDocument& document) {
    auto& slot = documents_[&document];
    if (!slot) {
        slot = std::make_unique<DocumentEntry>(*this, document);
        document.AddView(slot.get());
    }
    return *slot;
}

CMainFrame::DocumentEntry* CMainFrame::FindEntry(const CDocument& document) const {
    auto it = documents_.find(&document);
    return it == documents_.end() ? nullptr : it->second.get();
}

void CMainFrame::BuildCommands(DocumentEntry& entry) {
    if (entry.built) return;
    entry.built = true;
    CDocTemplate* t = entry.document.GetDocTemplate();
    if (!t) return;
    auto provider = providers_.find(t->Kind());
    if (provider == providers_.end() || !provider->second) return;
    entry.commands = provider->second(entry.document, this);
    for (const CommandEntry& command : entry.commands) {
        auto* action = new QAction(command.text, &entry.owner);
        const QString shortcut = command.text.section(u'\t', 1);
        if (!shortcut.isEmpty()) {
            const QKeySequence keys(shortcut.simplified().remove(u' '));
            if (!keys.isEmpty()) action->setShortcut(keys);
        }
        action->setStatusTip(command.prompt.section(u'\n', 0, 0));
        const QString tip = command.prompt.section(u'\n', 1);
        action->setToolTip(tip.isEmpty() ? PlainText(command.text) : tip);
        action->setCheckable(static_cast<bool>(command.checked));
        action->setProperty("commandId", command.id);
        connect(action, &QAction::triggered, this, [this, run = command.run] {
            if (run) RunGuarded(run);
        });
        entry.actions.push_back(action);
    }
}

QAction* CMainFrame::DocumentAction(const CDocument& document, int id) const {
    if (id == 0) return nullptr;
    DocumentEntry* entry = FindEntry(document);
    if (!entry) return nullptr;
    for (size_t i = 0; i < entry->commands.size(); ++i)
        if (entry->commands[i].id == id) return entry->actions[i];
    return nullptr;
}

CChildFrame* CMainFrame::MakeFrame(CDocument& document, std::optional<ViewKind> kind) {
    QWidget* view = nullptr;
    if (kind) {
        auto factory = furtherViews_.find(*kind);
        if (factory != furtherViews_.end() && factory->second)
            view = factory->second(document, *kind, nullptr);
    } else if (CDocTemplate* t = document.GetDocTemplate()) {
        auto factory = firstViews_.find(t->Kind());
        if (factory != firstViews_.end() && factory->second)
            view = factory->second(document, nullptr);
    }
    if (!view) return nullptr;
    auto* frame = new CChildFrame(document, kind, view);
    connect(view, &QWidget::windowTitleChanged, area_, &CDocumentArea::UpdateTitles);
    return frame;
}

void CMainFrame::DocumentCreated(CDocument& document, bool visible) {
    DocumentEntry& entry = EntryOf(document);
    CChildFrame* frame = MakeFrame(document, std::nullopt);
    if (!frame) {
        // A document kind without a view: a read-only text of what the document holds.
        auto* text = new QPlainTextEdit;
        text->setReadOnly(true);
        text->setAcceptDrops(false);
        if (auto* list = dynamic_cast<CListDoc*>(&document))
            text->setPlainText(ToQString(list->ListText()));
        frame = new CChildFrame(document, std::nullopt, text);
    }
    if (visible) {
        area_->AddFrame(frame, true);
    } else {
        entry.hidden.push_back(frame);
    }
    ScheduleUpdate();
}

void CMainFrame::ShowDocument(CDocument& document) {
    DocumentEntry& entry = EntryOf(document);
    CChildFrame* last = nullptr;
    for (auto& hidden : entry.hidden) {
        if (!hidden) continue;
        area_->AddFrame(hidden, true);
        last = hidden;
    }
    entry.hidden.clear();
    if (!last) ActivateDocument(document);
}

void CMainFrame::ActivateDocument(CDocument& document) {
    const std::vector<CChildFrame*> frames = FramesOf(document);
    if (!frames.empty()) area_->Activate(frames.front());
}

void CMainFrame::OpenView(CDocument& document, ViewKind kind) {
    CChildFrame* frame = MakeFrame(document, kind);
    // Views whose windows this build does not have yet open nothing.
    if (!frame) return;
    EntryOf(document);
    area_->AddFrame(frame, true);
}

void CMainFrame::DocumentClosing(CDocument& document) {
    auto it = documents_.find(&document);
    if (it != documents_.end()) {
        document.RemoveView(it->second.get());
        for (auto& hidden : it->second->hidden) delete hidden.data();
    }
    for (CChildFrame* frame : FramesOf(document)) {
        area_->RemoveFrame(frame);
        delete frame;
    }
    if (it != documents_.end()) documents_.erase(it);
    ActiveFrameChanged(area_->ActiveFrame());
}

void CMainFrame::RedrawAll() {
    for (CChildFrame* frame : area_->Frames()) {
        QWidget* view = frame->View();
        if (!view) continue;
        if (auto* plot = qobject_cast<CPlot2DView*>(view))
            plot->DisplayFontChanged();
        else if (view->metaObject()->indexOfSlot("DisplayFontChanged()") >= 0)
            QMetaObject::invokeMethod(view, "DisplayFontChanged");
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
    if (FramesOf(document).size() > 1) {
        area_->RemoveFrame(frame);
        delete frame;
        ScheduleUpdate();
        return true;
    }
    bool closed = false;
    RunGuarded([&] { closed = app_.CloseDocument(document, true); });
    return closed;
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

CPlot2DView* CMainFrame::ActivePlotView() const {
    return qobject_cast<CPlot2DView*>(ActiveView());
}

void CMainFrame::ActiveFrameChanged(CChildFrame* frame) {
    if (frame == activeFrame_ && frame) return;
    activeFrame_ = frame;
    disconnect(zoomConnection_);
    if (CPlot2DView* plot = ActivePlotView()) {
        zoomConnection_ = connect(plot, &CPlot2DView::zoomLevelChanged, this,
                                  [this](double level) { ShowZoomLevel(level); });
        ShowZoomLevel(plot->ZoomLevel());
    } else {
        ShowZoomLevel(100.0);
    }
    if (frame) BuildCommands(EntryOf(frame->Document()));
    RebuildMenuBar();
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
    if (updateTimer_ && !updateTimer_->isActive()) updateTimer_->start();
}

// --- File commands ---

void CMainFrame::FileNew() {
    const std::optional<DocumentKind> kind = newKindDialog_ ? newKindDialog_(this) : std::nullopt;
    if (!kind) return;
    RunGuarded([&] { app_.NewDocument(*kind); });
}

void CMainFrame::FileOpen() {
    if (!openDialog_) return;
    const std::vector<std::string> paths = openDialog_(app_.OpenRequest(), this);
    for (const std::string& path : paths) OpenFile(path);
}

CDocument* CMainFrame::OpenFile(const std::string& path) {
    // A folder has no extension to name a format, and an open without one fails silently;
    // dropped or named on the command line, it is reported as the file layer reports folders.
    std::error_code error;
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
    if (index < 0 || index >= static_cast<int>(recent.Entries().size())) return;
    const std::string path = recent.Entries()[static_cast<size_t>(index)];
    // An entry that no longer opens leaves the list, as it would be chosen again in vain.
    if (!OpenFile(path)) {
        const auto& entries = recent.Entries();
        auto it = std::find(entries.begin(), entries.end(), path);
        if (it != entries.end()) recent.Remove(static_cast<size_t>(it - entries.begin()));
    }
}

bool CMainFrame::FileSave() {
    CDocument* document = ActiveDocument();
    if (!document) return false;
    if (QAction* own = DocumentAction(*document, ids::kFileSave)) {
        own->trigger();
        return true;
    }
    bool saved = false;
    RunGuarded([&] { saved = document->DoFileSave(); });
    return saved;
}

bool CMainFrame::FileSaveAs() {
    CDocument* document = ActiveDocument();
    if (!document) return false;
    if (QAction* own = DocumentAction(*document, ids::kFileSaveAs)) {
        own->trigger();
        return true;
    }
    bool saved = false;
    RunGuarded([&] { saved = document->DoSave(std::string(), true); });
    return saved;
}

void CMainFrame::FileClose() {
    CloseFrame(ActiveFrame());
}

std::function<void(QPrinter&)> CMainFrame::ActivePrintJob() const {
    QWidget* view = ActiveView();
    if (auto* plot = qobject_cast<CPlot2DView*>(view)) {
        return [target = QPointer<CPlot2DView>(plot)](QPrinter& printer) {
            if (target) target->Plot().PrintTo(printer);
        };
    }
    if (auto* fit = qobject_cast<CZernikeFitView*>(view)) {
        return [target = QPointer<CZernikeFitView>(fit)](QPrinter& printer) {
            if (target) target->PrintTo(printer);
        };
    }
    return {};
}

void CMainFrame::FilePrint() {
    const std::function<void(QPrinter&)> job = ActivePrintJob();
    if (!job) return;
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    RunGuarded([&] { job(*printer_); });
}

void CMainFrame::FilePrintPreview() {
    const std::function<void(QPrinter&)> job = ActivePrintJob();
    if (!job) return;
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintPreviewDialog preview(printer_.get(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [job](QPrinter* printer) { job(*printer); });
    preview.exec();
}

void CMainFrame::FilePrintSetup() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.exec();
}

// --- Edit commands ---

void CMainFrame::EditUndo() {
    CDocument* document = ActiveDocument();
    if (!document) return;
    if (QAction* own = DocumentAction(*document, ids::kEditUndo)) {
        own->trigger();
        return;
    }
    if (auto* dataDoc = dynamic_cast<CCoordinateDataDoc*>(document); dataDoc && dataDoc->CanUndo())
        RunGuarded([dataDoc] { dataDoc->Undo(); });
}

void CMainFrame::EditRedo() {
    CDocument* document = ActiveDocument();
    if (!document) return;
    if (QAction* own = DocumentAction(*document, ids::kEditRedo)) {
        own->trigger();
        return;
    }
    if (auto* dataDoc = dynamic_cast<CCoordinateDataDoc*>(document); dataDoc && dataDoc->CanRedo())
        RunGuarded([dataDoc] { dataDoc->Redo(); });
}

// --- Looks, font, dialogs ---

void CMainFrame::SetApplicationLook(int id) {
    look_ = ValidLook(id);
    ApplyLook(look_);
    CurrentSettings().SetInt(kWorkspaceSection, kLookKey, look_);
    if (QAction* action = FrameAction(look_)) action->setChecked(true);
    RedrawAll();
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
    auto* tip = new CTipDialog(this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->show();
}

// --- Closing and dropping ---

void CMainFrame::closeEvent(QCloseEvent* event) {
    bool saved = false;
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

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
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
            const QByteArray bytes = QFile::encodeName(url.toLocalFile());
            paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
    QTimer::singleShot(0, this, [this, paths] {
        activateWindow();
        for (const std::string& path : paths) OpenFile(path);
    });
}

}  // namespace orvane
