// The start-up sequence of the desktop program.
#include "shell/StartUp.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <cstdlib>
#include <ctime>

#include "app/Application.h"
#include "app/Recovery.h"
#include "display/qt/QtConvert.h"
#include "shell/MainFrame.h"
#include "shell/TipDialog.h"
#include "shell/ViewKinds.h"

namespace orvane {

COrvaneProgram::COrvaneProgram(FileServiceRegistry& registry) : registry_(registry) {}

COrvaneProgram::~COrvaneProgram() {
    // The window and its views go before the documents and templates they show.
    frame_.reset();
    app_.reset();
}

bool COrvaneProgram::Start(const std::vector<std::string>& files,
                           const std::function<void(CMainFrame&)>& wire, bool showWindow,
                           const CRecovery* recovery) {
    // No help file, common-control classes or framework initialisation to set up here: the
    // QApplication has done what they stand for.
    // The nine file services and the surface and image lists; the four document templates and
    // the further views (OpenView) come with the application object.
    app_ = std::make_unique<COrvaneApp>(registry_);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // GDI+, OLE, shell registration and class factories have no counterpart on this platform.

    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    app_->ReadFontSettings(FromQColor(windowText));

    frame_ = std::make_unique<CMainFrame>(*app_);
    RegisterViewKinds(frame_->Views());
    if (wire) wire(*frame_);
    frame_->RestoreLayout();

    // The program starts without an empty document; each file named is opened as "&Open..."
    // would (a file given twice is only activated).
    for (const std::string& path : files) frame_->OpenFile(path);

    if (showWindow) frame_->show();
    const bool offersRecovery = recovery && !recovery->PendingRecovery().empty();
    if (files.empty() && showWindow && !offersRecovery && ShowTipsAtStartUp())
        QTimer::singleShot(0, frame_.get(), [frame = frame_.get()] { frame->ShowTipOfTheDay(); });
    return true;
}

}  // namespace orvane
