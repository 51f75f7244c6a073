// The one path for message boxes and questions: a replaceable sink behind free functions.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ProcessWide.h"

namespace orvane {

enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageKind { Information, Warning, Error };

// Receives every message box and question of the program. The desktop program installs a
// dialog-based sink, the command-line tool a console one, tests a recording one.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void Show(const std::string& text, MessageKind kind) = 0;
    virtual Answer Ask(const std::string& text, const std::string& title, Buttons buttons) = 0;
};

// Shows a message box through the current sink (an error box unless said otherwise).
void ShowMessage(const std::string& text, MessageKind kind = MessageKind::Error);
// Asks a question through the current sink and returns the button chosen.
Answer AskQuestion(const std::string& text, Buttons buttons, const std::string& title = "Orvane");

// Installs a sink for the whole process and returns the previous one; nullptr restores the
// default sink, which writes to stderr and answers every question with its first button.
IMessageSink* SetMessageSink(IMessageSink* sink);

// Installs a sink for the lifetime of the guard.
using ScopedMessageSink = ScopedInstall<IMessageSink, SetMessageSink>;

// Writes messages to stderr; questions get a fixed answer (the command-line tool answers
// without asking).
class ConsoleMessageSink : public IMessageSink {
public:
    explicit ConsoleMessageSink(Answer answer = Answer::No) : answer_(answer) {}
    void Show(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, const std::string& title, Buttons buttons) override;
    void SetAnswer(Answer answer) { answer_ = answer; }

private:
    Answer answer_;
};

// Test double: records every text shown or asked, answers questions from a script.
// Installs itself for its lifetime. Safe to use from loader threads.
class RecordingMessageSink : public IMessageSink {
public:
    RecordingMessageSink();
    ~RecordingMessageSink() override;
    void Show(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, const std::string& title, Buttons buttons) override;

    // Answers given to the next questions, in order; when the script runs out, questions
    // are answered with the fallback.
    void Script(std::vector<Answer> answers);
    void SetFallback(Answer answer) { fallback_ = answer; }

    std::vector<std::string> Messages() const;   // texts shown, in order
    std::vector<std::string> Questions() const;  // texts asked, in order
    std::string Last() const;                    // last text shown, empty when none
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    std::deque<Answer> script_;
    Answer fallback_ = Answer::Cancel;
    IMessageSink* previous_;
};

}  // namespace orvane
