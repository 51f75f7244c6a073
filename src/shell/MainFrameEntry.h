// The main window's record of one open document, shared by the files of CMainFrame.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <vector>

#include "app/View.h"
#include "shell/CommandTable.h"
#include "shell/DocumentArea.h"
#include "shell/MainFrame.h"

namespace orvane {

// The frame's side of one document: its command table and actions, the menus made from it, and
// a view of the document that only tells the frame to bring its states up to date.
struct CMainFrame::DocumentEntry : public IView {
    DocumentEntry(CMainFrame& f, CDocument& d) : frame(f), document(d) {}
    ~DocumentEntry() override {
        for (QMenu* menu : menus) delete menu;
    }
    void OnUpdate(IView*, int) override { frame.ScheduleUpdate(); }

    CMainFrame& frame;
    CDocument& document;
    bool built = false;
    CommandList commands;
    std::vector<QAction*> actions;              // one per command, in table order
    QObject owner;                              // parent of the actions
    std::vector<QMenu*> menus;                  // the document's own top-level menus
    std::vector<QPointer<CChildFrame>> hidden;  // windows made before the document is shown
};

}  // namespace orvane
