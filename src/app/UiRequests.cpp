// The process-wide dialog requests and the overwrite question.
#include "app/UiRequests.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using Installed = ProcessWide<IUiRequests, PresetUiRequests>;

}  // namespace

IUiRequests& CurrentUiRequests() {
    return Installed::Current();
}

IUiRequests* SetUiRequests(IUiRequests* requests) {
    return Installed::Install(requests);
}

std::string OverwriteQuestionText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    std::string text = Format("%s already exists:\n", path.c_str());
    text += Format("Size: %llu bytes  ", static_cast<unsigned long long>(st.st_size));
    // The time of the last change of the file: what a user comparing versions wants to see.
    std::tm local{};
    time_t when = st.st_mtime;
    localtime_r(&when, &local);
    char stamp[128];
    std::strftime(stamp, sizeof stamp, "Last Accessed: %x %X\n", &local);
    text += stamp;
    text += "Do you want to replace it?";
    return text;
}

bool ConfirmOverwrite(const std::string& path) {
    const std::string question = OverwriteQuestionText(path);
    return question.empty() || AskQuestion(question, Buttons::YesNo) == Answer::Yes;
}

}  // namespace orvane
