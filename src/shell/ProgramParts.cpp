// The parts of the main window that other libraries provide.
#include "shell/ProgramParts.h"

#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "shell/MainFrame.h"
#include "shell/commands/DocumentCommands.h"
#include "shell/commands/ListCommands.h"
#include "shell/progress/ProgressWindow.h"
#include "shell/progress/StatusProgress.h"

namespace orvane {
namespace {

// Adapts a table function for one document class into a provider that takes any CDocument. The
// reference dynamic_cast throws std::bad_cast for a document of another class, so each provider
// must be registered under its matching kind.
template <class Doc>
CommandProvider ProviderOf(CommandList (*table)(Doc&, QWidget*)) {
    return [table](CDocument& d, QWidget* parent) { return table(dynamic_cast<Doc&>(d), parent); };
}

}  // namespace

// Registers one provider per document kind, then the progress window factory, then a hook that
// installs status progress on the bar and its text label.
void WireProgramParts(CMainFrame& frame) {
    frame.SetCommandProvider(DocumentKind::Surface, ProviderOf(&SurfaceDocCommands));
    frame.SetCommandProvider(DocumentKind::Image, ProviderOf(&ImageDocCommands));
    frame.SetCommandProvider(DocumentKind::SurfaceList, ProviderOf(&SurfaceListCommands));
    frame.SetCommandProvider(DocumentKind::ImageList, ProviderOf(&ImageListCommands));
    InstallProgressWindowFactory(&frame);
    frame.SetStatusBarHook(
        [](QStatusBar& bar, QLabel& text) { InstallStatusProgress(&bar, &text); });
}

}  // namespace orvane
