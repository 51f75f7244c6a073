// The main window: the tabbed document area with its tab groups, the menu bar, the toolbars and
// the status bar; the documents' windows, the commands of the window itself, the application
// looks and the display font.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DocTemplate.h"
#include "app/FrameHost.h"
#include "app/UiRequests.h"
#include "display/qt/CommandTable.h"
#include "display/qt/ViewRegistry.h"
#include "shell/ToolbarArrangement.h"
#include "shell/WindowListDialog.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QSlider;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace orvane {

class CChildFrame;
class CCommandRouter;
class CDocument;
class CDocumentArea;
class CFrameMenus;
class CStatusPanes;
class CToolbarLayout;

// The command table of a document, asked once for each document when its window is made. The
// handlers may open dialogs parented to `parent`.
using CommandProvider = std::function<CommandList(CDocument&, QWidget* parent)>;
// Where long operations draw: the frame hands over its status bar and the text pane.
using StatusBarHook = std::function<void(QStatusBar& bar, QLabel& statusText)>;
// The Open dialog; by default the process-wide dialog requests' (CurrentUiRequests).
using OpenDialog = std::function<std::vector<std::string>(const OpenFileRequest&, QWidget*)>;
using NewKindDialog = std::function<std::optional<DocumentKind>(QWidget*)>;

// The single top-level window. Every command is an entry of a command table (FrameCommands for
// the window's own and shared ones, a table per document kind, a table per view): menus and
// toolbar buttons are made from the tables and run a command by its id through the active view,
// then the active document, then the window (CCommandRouter). States are brought up to date
// after every command, activation and document update. Views are made from the registry of view
// kinds (Views()); what a view can do beyond commands it offers through IPrintableView and
// IDisplayFontView.
class CMainFrame : public QMainWindow, public IFrameHost, public IWindowList {
    Q_OBJECT
public:
    // Reads the look from the settings and applies it, makes the bars; installs itself as the
    // application's frame host and the status readout (both undone by the destructor).
    explicit CMainFrame(COrvaneApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The kinds of view this window makes (empty until the program registers them).
    ViewRegistry& Views() { return views_; }
    void SetCommandProvider(DocumentKind kind, CommandProvider provider);
    void SetStatusBarHook(StatusBarHook hook);
    void SetOpenDialog(OpenDialog dialog) { openDialog_ = std::move(dialog); }
    void SetNewKindDialog(NewKindDialog dialog) { newKindDialog_ = std::move(dialog); }
    // Names shown in the about box (the loaded framegrabbers and motion controllers).
    void SetHardwareNames(std::vector<std::string> framegrabbers,
                          std::vector<std::string> controllers);

    // Window geometry and toolbar layout from the settings ("Workspace"): state that cannot be
    // read, that names none of our toolbars, or a window lying off every screen gives the
    // default layout and size. SaveLayout writes both back.
    void RestoreLayout();
    void SaveLayout() const;

    // --- Commands of the frame ---
    void FileNew();
    void FileOpen();
    // Opens `path` as the Open command does (a file already open is activated); nullptr when it
    // failed (the format's message was shown).
    CDocument* OpenFile(const std::string& path);
    void OpenRecentFile(int index);
    bool FileSave();
    bool FileSaveAs();
    void FileClose();
    void FilePrint();
    void FilePrintPreview();
    void FilePrintSetup();
    void SetApplicationLook(int id);
    int ApplicationLook() const { return look_; }
    void ChooseDisplayFont();
    // The display font becomes `font` (colour kept): every view takes it and redraws.
    void ApplyDisplayFont(const QFont& font);
    void ShowWindowList();
    void ShowAbout();
    void ShowTipOfTheDay();
    // Toolbar customisation, with `toolbar` chosen first: OK rebuilds the toolbars and keeps
    // their arrangement in the settings ("Toolbars"), Cancel changes nothing.
    void CustomizeToolbars(const QString& toolbar = QString());
    // Closes a view window; the last window of a document closes the document (save question
    // first). False when the user cancelled.
    bool CloseFrame(CChildFrame* frame);

    // --- What is active ---
    CDocument* ActiveDocument() const;
    QWidget* ActiveView() const;
    CChildFrame* ActiveFrame() const;
    // The active view when its kind prints; nullptr otherwise.
    IPrintableView* ActivePrintableView() const;
    CDocumentArea& DocumentArea() const { return *area_; }
    std::vector<CChildFrame*> FramesOf(const CDocument& document) const;

    // --- Parts, for the program's wiring and for tests ---
    COrvaneApp& App() const { return app_; }
    CCommandRouter& Commands() const { return *router_; }
    CToolbarLayout& ToolbarLayout() const { return *toolbars_; }
    // The six built-in toolbars, then the user's own ones.
    std::vector<QToolBar*> Toolbars() const;
    QToolBar* Toolbar(const QString& name) const;
    // The window's action of command `id` (its menus, toolbar and status-bar buttons show it);
    // nullptr when the window's table has no such command.
    QAction* FrameAction(int id) const;
    QAction* ToolbarAction(int id) const { return FrameAction(id); }
    // What toolbars may show; the toolbars' arrangement now and by default.
    std::vector<ToolbarCommand> ToolbarCommands() const;
    std::vector<ToolbarEntry> ToolbarArrangement() const;
    // The action a document's table shows for `id`; nullptr when the table has no such entry.
    QAction* DocumentAction(const CDocument& document, int id) const;
    QMenu* RecentFilesMenu() const;
    QLabel* StatusTextPane() const;
    QLabel* PixelPane() const;
    QLabel* RmsPane() const;
    QToolButton* ZoomPane() const;
    QSlider* ZoomSlider() const;
    bool ZoomSliderBusy() const;

    // Brings command states, panes and titles up to date now (otherwise done right after the
    // event that changed them).
    void UpdateUi();
    void ScheduleUpdate();

    // --- IFrameHost ---
    void DocumentCreated(CDocument& document, bool visible) override;
    void ShowDocument(CDocument& document) override;
    void ActivateDocument(CDocument& document) override;
    void OpenView(CDocument& document, ViewKind kind) override;
    bool CanOpenView(ViewKind kind) const override { return views_.Find(kind) != nullptr; }
    void DocumentClosing(CDocument& document) override;
    void RedrawAll() override;

    // --- IWindowList ---
    std::vector<CChildFrame*> Windows() const override;
    CChildFrame* ActiveWindow() const override { return ActiveFrame(); }
    void ActivateWindow(CChildFrame* window) override;
    bool SaveWindow(CChildFrame* window) override;
    bool CloseWindow(CChildFrame* window) override { return CloseFrame(window); }

    // The menu of the toolbar area: the toolbars to show or hide, then "Customize...".
    QMenu* createPopupMenu() override;

protected:
    // Status tips go to the status text (CStatusPanes::ShowTip), not over the panes.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class DocumentWatch;

    // The document's command table, asked once.
    void BuildCommands(CDocument& document);
    DocumentWatch& WatchOf(CDocument& document);
    CChildFrame* MakeFrame(CDocument& document, const ViewDescriptor* descriptor);
    void ActiveFrameChanged(CChildFrame* frame);
    void RunGuarded(const std::function<void()>& work);

    COrvaneApp& app_;
    CDocumentArea* area_ = nullptr;
    CCommandRouter* router_ = nullptr;
    CToolbarLayout* toolbars_ = nullptr;
    CStatusPanes* panes_ = nullptr;
    CFrameMenus* menus_ = nullptr;
    ViewRegistry views_;
    std::map<DocumentKind, CommandProvider> providers_;
    std::map<const CDocument*, std::unique_ptr<DocumentWatch>> documents_;
    StatusBarHook statusBarHook_;
    OpenDialog openDialog_;
    NewKindDialog newKindDialog_;
    std::vector<std::string> framegrabbers_;
    std::vector<std::string> controllers_;
    int look_ = 0;
    std::unique_ptr<QPrinter> printer_;
    QTimer* updateTimer_ = nullptr;
    QPointer<CChildFrame> activeFrame_;
};

// The display font of a Qt font: the face, the character height in pixels (negative), the
// weight, italic and underline; the colour stays `color`.
DisplayFont DisplayFontOf(const QFont& font, uint32_t color);

}  // namespace orvane
