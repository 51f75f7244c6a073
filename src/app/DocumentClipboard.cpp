// Coordinate data on the clipboard: the XML text and the Csv fiducial list of a copy, and their
// paste.
#include "app/DocumentClipboard.h"

#include <string>

#include "core/Surface.h"

namespace orvane {
namespace {

CoordinateDataSections SectionsOf(const ClipboardParts& parts) {
    CoordinateDataSections sections;
    sections.notes = parts.notes;
    sections.coordinateSystem = parts.coordinateSystem;
    // Fiducials are copied and pasted as all groups or none, and the pixel data maps onto the
    // height section.
    sections.fiducials = parts.fiducials ? FiducialScope::AllGroups : FiducialScope::None;
    sections.heights = parts.pixelData;
    return sections;
}

bool IsCoordinateDataText(const std::string& text) {
    XmlDocument doc;
    // The parse only tests whether the text is coordinate-data XML; the parsed document is thrown
    // away.
    return CoordinateDataXml::Parse(text, doc);
}

}  // namespace

ClipboardFormats CoordinateDataFormats(ICoordinateData& data, const ClipboardParts& parts,
                                       ILongOperation& op) {
    ClipboardFormats formats;
    // Heights count only for a surface, so asking for just the pixel data of an image gives no
    // formats at all.
    const bool heights = parts.pixelData && dynamic_cast<ISurface*>(&data) != nullptr;
    if (!parts.coordinateSystem && !parts.fiducials && !parts.notes && !heights) return formats;
    formats[kClipboardText] = CoordinateDataXml::Write(data, SectionsOf(parts), op);
    // The Csv fiducial list is put beside the XML text whenever fiducials are asked for.
    if (parts.fiducials)
        formats[kClipboardCsv] = CsvFiducialText::Write(data, FiducialScope::AllGroups);
    return formats;
}

ClipboardParts CoordinateDataOnClipboard() {
    ClipboardParts parts;
    std::string text;
    // The XML text, when present, decides every part; otherwise a Csv list can offer only
    // fiducials.
    if (GetClipboardData(kClipboardText, text) && IsCoordinateDataText(text)) {
        const CoordinateDataSections sections = CoordinateDataXml::SectionsIn(text);
        parts.coordinateSystem = sections.coordinateSystem;
        parts.fiducials = sections.fiducials != FiducialScope::None;
        parts.notes = sections.notes;
        parts.pixelData = sections.heights;
    } else {
        parts.fiducials = ClipboardHasFormat(kClipboardCsv);
    }
    return parts;
}

bool ClipboardHasCoordinateData() {
    std::string text;
    return (GetClipboardData(kClipboardText, text) && IsCoordinateDataText(text)) ||
           ClipboardHasFormat(kClipboardCsv);
}

CoordinateDataPasteResult PasteCoordinateData(ICoordinateData& data, const ClipboardParts& parts,
                                              ILongOperation& op) {
    CoordinateDataPasteResult result;
    std::string text;
    // The XML paste's result is returned as it stands, and the Csv list is not looked at then.
    if (GetClipboardData(kClipboardText, text) && IsCoordinateDataText(text))
        return CoordinateDataXml::Paste(data, text, SectionsOf(parts), op);
    std::string csv;
    if (parts.fiducials && GetClipboardData(kClipboardCsv, csv))
        result.fiducials = CsvFiducialText::Paste(data, csv) > 0;
    return result;
}

}  // namespace orvane
