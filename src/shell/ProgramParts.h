// What the command and progress libraries add to the main window: the command tables of the four
// documents and the progress of long operations (status bar and progress window).
#pragma once

namespace orvane {

class CMainFrame;

void WireProgramParts(CMainFrame& frame);

}  // namespace orvane
