// The header question and the process-wide template file chooser.
#include "filetypes/TemplateChooser.h"

#include <mutex>

#include "filetypes/FileService.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Guards only the installed chooser; it is never held while a chooser runs.
std::mutex chooserMutex;

TemplateFileChooser& Chooser() {
    // A function-local static, built empty on first use, so the default chooser behaves as a
    // closed dialog.
    static TemplateFileChooser chooser;
    return chooser;
}

}  // namespace

TemplateFileChooser SetTemplateFileChooser(TemplateFileChooser chooser) {
    std::lock_guard lock(chooserMutex);
    TemplateFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

std::optional<std::string> ChooseTemplateFile(const std::string& filter) {
    TemplateFileChooser chooser;
    {
        std::lock_guard lock(chooserMutex);
        // Copies the chooser under the lock and calls the copy outside it, so a chooser that shows
        // a dialog or installs another chooser does not block or deadlock on this mutex.
        chooser = Chooser();
    }
    if (!chooser) return std::nullopt;
    std::optional<std::string> path = chooser(filter);
    // An empty path counts the same as a closed dialog.
    if (path && path->empty()) return std::nullopt;
    return path;
}

TemplateAnswer AskForTemplate(const IFileService& service) {
    TemplateAnswer answer;
    switch (
        AskQuestion("Do you want to apply the header from another file?", Buttons::YesNoCancel)) {
        case Answer::Yes: {
            std::string filter = service.GetDescription() + " (" + service.GetFilter() + ")|" +
                                 service.GetFilter() + "||";
            std::optional<std::string> path = ChooseTemplateFile(filter);
            // Without a path the choice keeps its default, Cancel.
            if (path) {
                answer.choice = TemplateAnswer::Choice::UseTemplate;
                answer.path = *path;
            }
            break;
        }
        case Answer::No:
            answer.choice = TemplateAnswer::Choice::NoTemplate;
            break;
        // Cancel and any other answer leave the choice at Cancel.
        default:
            break;
    }
    return answer;
}

bool TemplatedFileService::PrepareSave() {
    TemplateAnswer answer = AskForTemplate(*this);
    switch (answer.choice) {
        case TemplateAnswer::Choice::UseTemplate:
            // A template that fails to load cancels the save.
            return LoadTemplate(answer.path);
        case TemplateAnswer::Choice::NoTemplate:
            ResetTemplate();
            return true;
        case TemplateAnswer::Choice::Cancel:
            break;
    }
    return false;
}

}  // namespace orvane
