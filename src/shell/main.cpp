// The desktop program's entry point: the platform's stand-ins, the parts of the window from the
// dialog and list libraries, then the start-up sequence.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <clocale>
#include <string>
#include <vector>

#include "app/Recovery.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "shell/MainFrame.h"
#include "shell/ProgramParts.h"
#include "shell/QtClipboard.h"
#include "shell/QtMessageSink.h"
#include "shell/QtSettings.h"
#include "shell/QtUiPoster.h"
#include "shell/StartUp.h"
#include "shell/dialogs/QtUiRequests.h"
#include "shell/lists/PhaseOptionsSheet.h"
#include "shell/progress/RecoveryTimer.h"

using namespace orvane;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // QApplication takes the user's locale; numbers in files and texts are read and written in
    // the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Morlenso"));
    QApplication::setApplicationName(QStringLiteral("Orvane"));

    QtSettings settings;
    ScopedSettings installedSettings(settings);
    QtMessageSink messages;
    ScopedMessageSink installedMessages(messages);
    QtClipboard clipboard;
    ScopedClipboard installedClipboard(clipboard);
    QtUiRequests requests;
    requests.SetPhaseOptionsDialog([](PhaseOptionsRequest& request, QWidget* parent) {
        return AskPhaseOptions(request, parent);
    });
    ScopedUiRequests installedRequests(requests);
    // Image loaders post their completions to the event loop.
    QtUiPoster poster;
    ScopedUiPoster installedPoster(poster);

    // Every argument Qt left over names a file to open.
    std::vector<std::string> files;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray path = QFile::encodeName(arguments[i]);
        files.emplace_back(path.constData(), static_cast<size_t>(path.size()));
    }

    // Copies of the modified documents are kept while the program runs and offered back after
    // a crash; a clean exit removes them.
    CRecovery recovery(RecoveryDataDirectory());
    const bool quitWhenShown = qEnvironmentVariableIsSet("ORVANE_QUIT_WHEN_SHOWN");

    COrvaneProgram program;
    if (!program.Start(
            files,
            [&requests](CMainFrame& frame) {
                requests.SetParent(&frame);
                WireProgramParts(frame);
            },
            true, quitWhenShown ? nullptr : &recovery))
        return 1;

    // The benchmarks time the start and the open of large files: with ORVANE_QUIT_WHEN_SHOWN
    // set, the program paints its window once (the views of the files opened included) and
    // quits, with no recovery offer in the way.
    if (quitWhenShown) {
        QTimer::singleShot(0, &application, [&program] {
            program.Frame().grab();
            QApplication::quit();
        });
        return application.exec();
    }

    recovery.Start();
    InstallFatalSignalHandlers(recovery);
    OfferRecovery(recovery);
    CRecoveryTimer recoveryTimer(recovery);
    const int result = application.exec();
    if (result == 0) recovery.Clear();
    return result;
}
