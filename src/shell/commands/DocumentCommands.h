// The command tables of the surface and image documents: menus "&Edit", "&Surface" or "&Image",
// and "&Analysis" (surfaces). Each command asks what its dialogs ask and hands the answers to
// the document's method; the main window builds menus and toolbar buttons from the table.
#pragma once

#include "display/CommandIds.h"
#include "display/qt/CommandTable.h"

class QWidget;

namespace orvane {

class CSurfaceDoc;
class CImageDoc;

// The document commands that no toolbar shows have ids from 34001 onwards, in table order; the
// others have the ids of display/CommandIds.h.
namespace ids {
inline constexpr int kFirstOwn = 34001;
}  // namespace ids

// The dialogs open over `parent`. The documents must outlive the tables.
CommandList SurfaceDocCommands(CSurfaceDoc& doc, QWidget* parent);
CommandList ImageDocCommands(CImageDoc& doc, QWidget* parent);

}  // namespace orvane
