// The main window's command table: its own commands, and the commands that several documents and
// views handle or that a toolbar or the status bar shows.
#pragma once

#include "display/qt/CommandTable.h"

namespace orvane {

class CMainFrame;

// The main window's own commands, which run `frame`'s methods, then the shared ones
// (SharedCommands), which run only through the active view's or document's handler of the same
// id and are disabled without one.
CommandList FrameCommands(CMainFrame& frame);

}  // namespace orvane
