// Console progress bar for the command-line tool.
#include "platform/LongOperation.h"

#include <unistd.h>
#include <cstdio>

namespace orvane {

ConsoleLongOperation::ConsoleLongOperation(std::string text)
    : text_(std::move(text)), terminal_(isatty(STDERR_FILENO) != 0) {}

ConsoleLongOperation::~ConsoleLongOperation() {
    End();
}

// Restarting ends the running display first, erasing its bar. A percent of -1 means nothing is
// drawn yet.
void ConsoleLongOperation::Begin() {
    if (started_) End();
    started_ = true;
    percent_ = -1;
}

void ConsoleLongOperation::End() {
    if (!started_) return;
    started_ = false;
    // \r goes back to the line start and ESC[K clears the line, only when a bar was drawn on a
    // terminal.
    if (terminal_ && percent_ >= 0) std::fputs("\r\033[K", stderr);
    percent_ = -1;
}

void ConsoleLongOperation::SetProgress(int percent) {
    if (!started_) Begin();
    // A call before Begin starts the display. Negative or unchanged values draw nothing, and
    // values above 100 show as 100.
    if (percent < 0 || percent == percent_) return;
    percent_ = percent > 100 ? 100 : percent;
    Draw();
}

void ConsoleLongOperation::SetText(const std::string& text) {
    text_ = text;
    if (started_ && percent_ >= 0) Draw();
}

void ConsoleLongOperation::Draw() {
    if (!terminal_) return;
    constexpr int width = 30;
    // At 50 percent, %.*s prints 15 of the 30 '#' and %*s pads the other 15 with spaces.
    int filled = percent_ * width / 100;
    std::fprintf(stderr, "\r\033[K%s [%.*s%*s] %3d%%", text_.c_str(), filled,
                 "##############################", width - filled, "", percent_);
    std::fflush(stderr);
}

}  // namespace orvane
