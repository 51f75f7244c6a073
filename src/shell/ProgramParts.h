// What the dialog and list libraries add to the main window: the command tables of the four
// documents, the list views and the status-bar progress of long operations.
#pragma once

namespace orvane {

class CMainFrame;

void WireProgramParts(CMainFrame& frame);

}  // namespace orvane
