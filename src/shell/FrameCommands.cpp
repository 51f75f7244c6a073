// The main window's command table.
#include "shell/FrameCommands.h"

#include <QWhatsThis>

#include "display/CommandIds.h"
#include "shell/ApplicationLook.h"
#include "shell/MainFrame.h"
#include "shell/commands/SharedCommands.h"

namespace orvane {
namespace {

using namespace ids;

// The commands the main window runs itself.
void AddOwnCommands(CommandTableBuilder& t, CMainFrame& f) {
    // These predicates serve as `enabled` and are evaluated at each check. They capture the frame
    // by reference, so the frame must outlive the table.
    auto document = [&f] { return f.ActiveDocument() != nullptr; };
    auto printable = [&f] { return f.ActivePrintableView() != nullptr; };
    // Add returns the entry it just added, so the trailing assignment sets that entry's icon.
    t.Add(kFileNew, "&New\tCtrl+N", "Create a new document\nNew", [&f] { f.FileNew(); }).icon =
        "document-new";
    t.Add(kFileOpen, "&Open...\tCtrl+O", "Open an existing document\nOpen", [&f] {
         f.FileOpen();
     }).icon = "document-open";
    // Close needs only an active window, while Save and Save As need an active document.
    t.Add(
        kFileClose, "&Close", "Close the active document\nClose", [&f] { f.FileClose(); },
        [&f] { return f.ActiveFrame() != nullptr; });
    t.Add(
         kFileSave, "&Save\tCtrl+S", "Save the active document\nSave", [&f] { f.FileSave(); },
         document)
        .icon = "document-save";
    t.Add(
        kFileSaveAs, "Save &As...", "Save the active document with a new name\nSave As",
        [&f] { f.FileSaveAs(); }, document);
    // Print and Print Preview are enabled only while the active view can print.
    t.Add(
         kFilePrint, "&Print...\tCtrl+P", "Print the active document\nPrint",
         [&f] { f.FilePrint(); }, printable)
        .icon = "document-print";
    t.Add(
        kFilePrintPreview, "Print Pre&view", "Display full pages\nPrint Preview",
        [&f] { f.FilePrintPreview(); }, printable);
    t.Add(kFilePrintSetup, "P&rint Setup...",
          "Change the printer and printing options\nPrint Setup", [&f] { f.FilePrintSetup(); });
    t.Add(kAppExit, "E&xit", "Quit the application; prompts to save documents\nExit",
          [&f] { f.close(); });
    t.Add(kAppAbout, "&About Orvane...",
          "Display program information, version number and copyright\nAbout",
          [&f] { f.ShowAbout(); })
        .icon = "help-about";
    t.Add(kContextHelp, "&Help", "Display help for clicked on buttons, menus and windows\nHelp",
          [] { QWhatsThis::enterWhatsThisMode(); })
        .icon = "help-contextual";
    // No help files on this platform.
    t.Add(kHelpSearch, "&Search...", "Search the help\nSearch", {});
    t.Add(kTipOfTheDay, "Ti&p of the Day...", "Display a tip of the day\nTip of the Day",
          [&f] { f.ShowTipOfTheDay(); });
    t.Add(kWindowList, "&Windows...", "Manage the open windows\nWindows",
          [&f] { f.ShowWindowList(); });
    t.Add(kDisplayFont, "&Font...", "Specify display font\nFont", [&f] {
         f.ChooseDisplayFont();
     }).icon = "font";
    t.Add(kToolbarCustomize, "&Customize...", "Customize the toolbars\nCustomize",
          [&f] { f.CustomizeToolbars(); });
    // Each look becomes one command that sets the look and shows as checked while it is the
    // frame's current look. The id is captured by value on each pass. The menu text is set after
    // Add, from the look's table.
    for (const LookEntry& look : ApplicationLooks()) {
        CommandEntry& entry = t.Add(look.id, "", "Give the program this look",
                                    [&f, id = look.id] { f.SetApplicationLook(id); });
        entry.text = look.menuText;
        entry.checked = [&f, id = look.id] { return f.ApplicationLook() == id; };
    }
}

}  // namespace

// The frame's own commands come first, and the shared ones are appended after them.
CommandList FrameCommands(CMainFrame& frame) {
    CommandTableBuilder t;
    AddOwnCommands(t, frame);
    CommandList commands = t.Take();
    for (CommandEntry& shared : SharedCommands()) commands.push_back(std::move(shared));
    return commands;
}

}  // namespace orvane
