// Message boxes and questions of the desktop program as QMessageBox dialogs.
#pragma once

#include "platform/Messages.h"

namespace orvane {

// Shows every message as a modal box over the active window, titled "Orvane". Texts are bytes:
// UTF-8 where valid, Latin-1 otherwise. Messages from other threads (image-list loaders) are
// passed to the user-interface thread and shown there; questions are asked on that thread only.
class QtMessageSink : public IMessageSink {
public:
    void Show(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, const std::string& title, Buttons buttons) override;
};

}  // namespace orvane
