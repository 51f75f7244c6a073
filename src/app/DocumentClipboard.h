// The clipboard exchange of the surface and image documents: what the "Copy" and "Paste"
// dialogs choose, and the coordinate-data texts both documents put on and take from it.
#pragma once

#include "core/CoordinateData.h"
#include "core/CoordinateDataXml.h"
#include "platform/Clipboard.h"
#include "platform/LongOperation.h"

namespace orvane {

// The format of an image's "Pixel Data": a packed device-independent bitmap (PackDib).
inline constexpr char kClipboardBitmap[] = "Bitmap";

// The check boxes of the "Copy" and "Paste" dialogs. "Pixel Data" is a surface's heights
// (Surface_Height in the coordinate-data text) or an image's bitmap.
struct ClipboardParts {
    bool coordinateSystem = false;
    bool fiducials = false;
    bool notes = false;
    bool pixelData = false;

    static ClipboardParts All() { return {true, true, true, true}; }
    bool Any() const { return coordinateSystem || fiducials || notes || pixelData; }
    friend bool operator==(const ClipboardParts&, const ClipboardParts&) = default;
};

// The formats a copy of `data` puts on the clipboard: the Coordinate_Data text of the chosen
// parts under kClipboardText (heights only for a surface with `pixelData`) and, when fiducials
// are chosen, the Csv fiducial list under kClipboardCsv. Nothing when no coordinate-data part
// is chosen (an image's pixel data alone). Writing heights reports "Copying Data...".
ClipboardFormats CoordinateDataFormats(ICoordinateData& data, const ClipboardParts& parts,
                                       ILongOperation& op);

// The parts the clipboard's Coordinate_Data text holds (pixelData: heights); fiducials also
// when there is no such text but a Csv list is there. For presetting the "Paste" dialog.
ClipboardParts CoordinateDataOnClipboard();
// Whether the clipboard holds a Coordinate_Data text or a Csv list.
bool ClipboardHasCoordinateData();

// Pastes the chosen parts of the clipboard into `data`, in the order coordinate system,
// fiducials, heights (surfaces, with `pixelData`), notes (appended). When the clipboard text is
// not a Coordinate_Data document, chosen fiducials come from the Csv list as a new group
// "added". Heights report "Loading Data...".
CoordinateDataPasteResult PasteCoordinateData(ICoordinateData& data, const ClipboardParts& parts,
                                              ILongOperation& op);

}  // namespace orvane
