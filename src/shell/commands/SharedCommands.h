// The commands that several documents and views handle, or that a toolbar or the status bar
// shows: declared once here with their texts, prompts and icons, and run through the active
// view's or document's handler of the same id.
#pragma once

#include "display/qt/CommandTable.h"

namespace orvane {

// The standard clipboard and undo commands, the mask and path tools, acquisition, and the
// surface, image, list and view commands of the toolbars. No entry has a handler of its own.
CommandList SharedCommands();

}  // namespace orvane
