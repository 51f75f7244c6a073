// The commands of the surface and image lists: adding files, the batch commands and the
// animation, as the menus and toolbars show them.
#pragma once

#include "display/qt/CommandTable.h"

class QWidget;

namespace orvane {

class CImageListDoc;
class CSurfaceListDoc;

// Menu "&List": "A&dd File(s)..." (32857), "Re&move File(s)" (32856, always disabled: entries are
// removed by editing the text), then the batch commands; menu "&Analysis": "A&nimate" (33001).
// The batch commands ask their questions through the message sink and the dialog requests while
// they run; a cancelled question leaves every document as it was. `parent` is the window the
// commands belong to (kept for the dialogs they open).
CommandList SurfaceListCommands(CSurfaceListDoc& doc, QWidget* parent);
// As above with the image-list batch commands; the phase commands sit in "&Analysis" ▸ "&Phase".
CommandList ImageListCommands(CImageListDoc& doc, QWidget* parent);

}  // namespace orvane
