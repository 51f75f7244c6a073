// The parts of the main window that other libraries provide.
#include "shell/ProgramParts.h"

#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include <QMenu>

#include "shell/MainFrame.h"
#include "shell/dialogs/DocumentCommands.h"
#include "shell/lists/ListCommands.h"
#include "shell/lists/ListView.h"
#include "shell/lists/ProgressWindow.h"
#include "shell/lists/StatusProgress.h"
#include "views/qt/ZernikeFitView.h"

namespace orvane {

void WireProgramParts(CMainFrame& frame) {
    frame.SetCommandProvider(DocumentKind::Surface, [](CDocument& d, QWidget* parent) {
        return SurfaceDocCommands(dynamic_cast<CSurfaceDoc&>(d), parent);
    });
    frame.SetCommandProvider(DocumentKind::Image, [](CDocument& d, QWidget* parent) {
        return ImageDocCommands(dynamic_cast<CImageDoc&>(d), parent);
    });
    frame.SetCommandProvider(DocumentKind::SurfaceList, [](CDocument& d, QWidget* parent) {
        return SurfaceListCommands(dynamic_cast<CSurfaceListDoc&>(d), parent);
    });
    frame.SetCommandProvider(DocumentKind::ImageList, [](CDocument& d, QWidget* parent) {
        return ImageListCommands(dynamic_cast<CImageListDoc&>(d), parent);
    });
    auto listView = [](CDocument& d, QWidget* parent) -> QWidget* {
        return new CListView(dynamic_cast<CListDoc&>(d), parent);
    };
    frame.SetFirstViewFactory(DocumentKind::SurfaceList, listView);
    frame.SetFirstViewFactory(DocumentKind::ImageList, listView);
    // The fit views put their commands in the View menu, the calculation options as a submenu.
    auto zernikeView = [](CDocument& d, ViewKind kind, QWidget* parent) -> QWidget* {
        auto* view = new CZernikeFitView(dynamic_cast<CSurfaceDoc&>(d),
                                         kind == ViewKind::MaskedZernikeFit, parent);
        QMenu* optionsMenu = view->CreateOptionsMenu(view);
        const QList<QAction*> options = optionsMenu->actions();
        for (QAction* action : view->Commands())
            if (!options.contains(action)) view->addAction(action);
        view->addAction(optionsMenu->menuAction());
        return view;
    };
    frame.SetViewFactory(ViewKind::ZernikeFit, zernikeView);
    frame.SetViewFactory(ViewKind::MaskedZernikeFit, zernikeView);
    InstallProgressWindowFactory(&frame);
    frame.SetStatusBarHook(
        [](QStatusBar& bar, QLabel& text) { InstallStatusProgress(&bar, &text); });
}

}  // namespace orvane
