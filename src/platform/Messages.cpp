// Message sink registry and the console and recording sinks.
#include "platform/Messages.h"

#include <cstdio>

namespace orvane {
namespace {

// Without a sink installed, questions get their safest answer.
struct DefaultSink : ConsoleMessageSink {
    // Cancel goes through Ask's fallbacks. An Ok box gives Ok, OkCancel and YesNoCancel give
    // Cancel, and YesNo gives No.
    DefaultSink() : ConsoleMessageSink(Answer::Cancel) {}
};

using Installed = ProcessWide<IMessageSink, DefaultSink>;

IMessageSink& Current() {
    return Installed::Current();
}

}  // namespace

void ShowMessage(const std::string& text, MessageKind kind) {
    Current().Show(text, kind);
}

Answer AskQuestion(const std::string& text, Buttons buttons, const std::string& title) {
    // Ask takes the title before the buttons, the reverse of this function's order.
    return Current().Ask(text, title, buttons);
}

IMessageSink* SetMessageSink(IMessageSink* sink) {
    return Installed::Install(sink);
}

void ConsoleMessageSink::Show(const std::string& text, MessageKind kind) {
    // Only errors get a prefix; information and warnings print the bare text.
    const char* prefix = kind == MessageKind::Error ? "error: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

Answer ConsoleMessageSink::Ask(const std::string& text, const std::string& title, Buttons buttons) {
    // A fixed Yes asked with OkCancel becomes Cancel, and the default No asked with Ok becomes Ok.
    // A YesNoCancel box returns the fixed answer unchanged, even Ok.
    Answer answer = answer_;
    // An answer the box does not offer falls back to the safest one it does.
    if (buttons == Buttons::Ok) answer = Answer::Ok;
    if (buttons == Buttons::OkCancel && answer != Answer::Ok) answer = Answer::Cancel;
    if (buttons == Buttons::YesNo && answer != Answer::Yes) answer = Answer::No;
    return answer;
}

// Installs itself and keeps the sink it replaced for the destructor to restore, so recording sinks
// must end in the reverse order of their creation.
RecordingMessageSink::RecordingMessageSink() : previous_(SetMessageSink(this)) {}

RecordingMessageSink::~RecordingMessageSink() {
    SetMessageSink(previous_);
}

void RecordingMessageSink::Show(const std::string& text, MessageKind) {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
}

Answer RecordingMessageSink::Ask(const std::string& text, const std::string&, Buttons) {
    std::lock_guard lock(mutex_);
    questions_.push_back(text);
    // The question is recorded whether the answer comes from the script or from the fallback.
    if (script_.empty()) return fallback_;
    Answer answer = script_.front();
    script_.pop_front();
    return answer;
}

// Replaces whatever remained of an earlier script.
void RecordingMessageSink::Script(std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    script_.assign(answers.begin(), answers.end());
}

std::vector<std::string> RecordingMessageSink::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> RecordingMessageSink::Questions() const {
    std::lock_guard lock(mutex_);
    return questions_;
}

std::string RecordingMessageSink::Last() const {
    std::lock_guard lock(mutex_);
    return messages_.empty() ? std::string() : messages_.back();
}

// Leaves the script and the fallback answer as they are.
void RecordingMessageSink::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    questions_.clear();
}

}  // namespace orvane
