// The main window: tabbed document area with tab groups, menu bar, six toolbars and the status
// bar with the cursor readout, pixel panes and zoom controls; the application looks and the
// display font.
#pragma once

#include <QMainWindow>
#include <QMetaObject>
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
#include "shell/CommandTable.h"
#include "shell/ToolbarArrangement.h"

class QAction;
class QActionGroup;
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
class CDocument;
class CDocumentArea;
class CPlot2DView;
class IStatusReadout;

// A view of a document's template (the first view) or of a further view kind; the frame takes
// ownership of the widget it returns (nullptr: no view of that kind exists).
using FirstViewFactory = std::function<QWidget*(CDocument&, QWidget* parent)>;
using FurtherViewFactory = std::function<QWidget*(CDocument&, ViewKind, QWidget* parent)>;
// The command table of a document, asked once for each document when its window is made. The
// handlers may open dialogs parented to `parent`.
using CommandProvider = std::function<CommandList(CDocument&, QWidget* parent)>;
// Where long operations draw: the frame hands over its status bar and the text pane once both
// exist (at once when they already do).
using StatusBarHook = std::function<void(QStatusBar& bar, QLabel& statusText)>;
// The Open dialog; by default the process-wide dialog requests' (CurrentUiRequests).
using OpenDialog = std::function<std::vector<std::string>(const OpenFileRequest&, QWidget*)>;
using NewKindDialog = std::function<std::optional<DocumentKind>(QWidget*)>;

// Names of the toolbars, in the order they are created.
inline constexpr const char* kToolbarNames[] = {"Standard", "Mask", "Acquire",
                                                "Modify",   "Path", "Analysis"};

// The single top-level window. Commands reach the active document through its command table
// (menus and toolbar buttons, matched by CommandEntry::id) and the active view through its own
// actions: a 2D plot view's zoom, limit, profile and options commands, or any action of another
// view that carries its id in the dynamic property "commandId". Buttons with no such command
// are disabled. States are brought up to date after every command, activation and document
// update. "&Font..." reaches a 2D plot view through CPlot2DView::DisplayFontChanged and any other
// view through a slot of that name when it has one.
class CMainFrame : public QMainWindow, public IFrameHost {
    Q_OBJECT
public:
    // Reads the look from the settings and applies it, makes the bars; installs itself as the
    // application's frame host and the status readout (both undone by the destructor).
    explicit CMainFrame(COrvaneApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void SetFirstViewFactory(DocumentKind kind, FirstViewFactory factory);
    void SetViewFactory(ViewKind kind, FurtherViewFactory factory);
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
    void EditUndo();
    void EditRedo();
    void SetApplicationLook(int id);
    int ApplicationLook() const { return look_; }
    void ChooseDisplayFont();
    // The display font becomes `font` (colour kept): every view takes it and redraws.
    void ApplyDisplayFont(const QFont& font);
    void ShowWindowList();
    void ShowAbout();
    void ShowTipOfTheDay();
    // Toolbar customisation (command 235), with `toolbar` chosen first: OK rebuilds the toolbars
    // and keeps their arrangement in the settings ("Toolbars"), Cancel changes nothing.
    void CustomizeToolbars(const QString& toolbar = QString());
    // Closes a view window; the last window of a document closes the document (save question
    // first). False when the user cancelled.
    bool CloseFrame(CChildFrame* frame);

    // --- What is active ---
    CDocument* ActiveDocument() const;
    QWidget* ActiveView() const;
    CChildFrame* ActiveFrame() const;
    CDocumentArea& DocumentArea() const { return *area_; }
    std::vector<CChildFrame*> FramesOf(const CDocument& document) const;

    // --- Parts, for the program's wiring and for tests ---
    // The six built-in toolbars, then the user's own ones.
    std::vector<QToolBar*> Toolbars() const { return toolbars_; }
    QToolBar* Toolbar(const QString& name) const;
    // The toolbar or status-bar button of command `id`; nullptr when there is none.
    QAction* ToolbarAction(int id) const;
    // The frame's own menu command `id` (standard, look, tab-group, window and help commands).
    QAction* FrameAction(int id) const;
    // What toolbars may show: every command of the built-in toolbars with its tooltip name and
    // icon; the toolbars' arrangement now and by default.
    std::vector<ToolbarCommand> ToolbarCommands() const;
    std::vector<ToolbarEntry> ToolbarArrangement() const;
    static std::vector<ToolbarEntry> DefaultToolbars();
    // The action of command `id` in a document's table; nullptr when absent.
    QAction* DocumentAction(const CDocument& document, int id) const;
    QMenu* RecentFilesMenu() const { return fileMenu_; }
    QLabel* StatusTextPane() const { return statusText_; }
    QLabel* PixelPane() const { return pixelPane_; }
    QLabel* RmsPane() const { return rmsPane_; }
    QToolButton* ZoomPane() const { return zoomPane_; }
    QSlider* ZoomSlider() const { return zoomSlider_; }
    bool ZoomSliderBusy() const { return zoomBusy_; }

    // Brings command states, panes and titles up to date now (otherwise done right after the
    // event that changed them).
    void UpdateUi();

    // --- IFrameHost ---
    void DocumentCreated(CDocument& document, bool visible) override;
    void ShowDocument(CDocument& document) override;
    void ActivateDocument(CDocument& document) override;
    void OpenView(CDocument& document, ViewKind kind) override;
    void DocumentClosing(CDocument& document) override;
    void RedrawAll() override;

    // The menu of the toolbar area: the toolbars to show or hide, then "Customize...".
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct DocumentEntry;

    // Construction (MainFrameBars.cpp, MainFrameMenus.cpp).
    void CreateStandardActions();
    void CreateToolbars();
    // Fills the toolbars as `arrangement` says: user toolbars it no longer names are removed,
    // new ones start a row of their own.
    void ApplyToolbarArrangement(const std::vector<ToolbarEntry>& arrangement);
    QAction* ToolbarCommandAction(int id) const;
    void LayOutToolbars();
    void FillToolbarsMenu();
    void CreateStatusBar();
    void CreateMenus();
    QAction* MakeRoutedAction(int id, const QString& tooltip, const QString& icon);

    // Menus that follow the active document and view.
    void RebuildMenuBar();
    void FillFileMenu();
    void FillEditMenu();
    void FillViewMenu();
    void FillWindowMenu();
    QMenu* DocumentMenu(DocumentEntry& entry, const QString& title);
    void AddMergedCommands(QMenu* menu, const char* name);
    // Commands the frame's own menus hold (New, Open, Save, Undo, ...): a table's command of
    // that id is reached through the frame's menu item instead of a second one.
    static bool IsFrameStandardId(int id);

    // Documents and their windows.
    DocumentEntry& EntryOf(CDocument& document);
    DocumentEntry* FindEntry(const CDocument& document) const;
    void BuildCommands(DocumentEntry& entry);
    CChildFrame* MakeFrame(CDocument& document, std::optional<ViewKind> kind);
    void ActiveFrameChanged(CChildFrame* frame);
    void RunGuarded(const std::function<void()>& work);
    void ScheduleUpdate();

    // Routing of toolbar and status-bar buttons to the active document and view.
    QAction* RouteTarget(int id) const;
    CPlot2DView* ActivePlotView() const;
    // What Print prints of the active view (a 2D plot or a fit view); empty for other views.
    std::function<void(QPrinter&)> ActivePrintJob() const;

    // Status panes and zoom.
    void UpdatePanes();
    void ShowZoomLevel(double level);
    void ZoomSliderMoved(int value);
    void ZoomSliderReleased();
    void ZoomPaneClicked();

    COrvaneApp& app_;
    CDocumentArea* area_ = nullptr;
    std::map<DocumentKind, FirstViewFactory> firstViews_;
    std::map<ViewKind, FurtherViewFactory> furtherViews_;
    std::map<DocumentKind, CommandProvider> providers_;
    std::map<const CDocument*, std::unique_ptr<DocumentEntry>> documents_;
    StatusBarHook statusBarHook_;
    OpenDialog openDialog_;
    NewKindDialog newKindDialog_;
    std::vector<std::string> framegrabbers_;
    std::vector<std::string> controllers_;

    std::map<int, QAction*> frameActions_;
    std::map<int, QAction*> routed_;  // toolbar and status-bar buttons by command id
    std::vector<QToolBar*> toolbars_;
    std::vector<ToolbarEntry> arrangement_;
    QActionGroup* lookGroup_ = nullptr;
    int look_ = 0;

    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* measureMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* lookMenu_ = nullptr;
    QMenu* toolbarsMenu_ = nullptr;
    QPointer<QMenu> optionsMenu_;

    QLabel* statusText_ = nullptr;
    QLabel* pixelPane_ = nullptr;
    QLabel* rmsPane_ = nullptr;
    QToolButton* zoomPane_ = nullptr;
    QSlider* zoomSlider_ = nullptr;
    bool zoomBusy_ = false;
    QMetaObject::Connection zoomConnection_;

    std::unique_ptr<IStatusReadout> readout_;
    IStatusReadout* previousReadout_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QTimer* updateTimer_ = nullptr;
    QPointer<CChildFrame> activeFrame_;
};

// The display font of a Qt font: the face, the character height in pixels (negative), the
// weight, italic and underline; the colour stays `color`.
DisplayFont DisplayFontOf(const QFont& font, uint32_t color);

}  // namespace orvane
