// The clipboard texts of coordinate data: the Coordinate_Data XML document (notes, coordinate
// system, fiducials, surface heights) and the plain "Csv" fiducial list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/CoordinateData.h"
#include "platform/LongOperation.h"
#include "platform/Xml.h"

namespace orvane {

class ISurface;

// Which fiducials a copy writes.
enum class FiducialScope {
    None,
    AllGroups,    // every group
    OneGroup,     // group `group`
    OneFiducial,  // point `point` of group `group`
};

// The sections of a Coordinate_Data text. For a copy, `group` and `point` pick what the
// fiducial scope names (an index out of range throws std::out_of_range). For a paste, any
// scope other than None asks for the fiducials, whatever shape the text holds them in.
struct CoordinateDataSections {
    bool notes = false;
    bool coordinateSystem = false;
    FiducialScope fiducials = FiducialScope::None;
    size_t group = 0;
    size_t point = 0;
    bool heights = false;  // Surface_Height; only a surface has heights

    static CoordinateDataSections All() {
        return {true, true, FiducialScope::AllGroups, 0, 0, true};
    }
};

// What a paste applied. A section counts as applied when it was asked for and its element was
// in the text (and, for heights, the target is a surface).
struct CoordinateDataPasteResult {
    bool notes = false;
    bool coordinateSystem = false;
    bool fiducials = false;
    bool heights = false;
    // The transforms differ from what they were before the paste.
    bool coordinateSystemChanged = false;
    // The grid was replaced (size, heights and statistics).
    bool heightsChanged = false;

    bool Applied() const { return notes || coordinateSystem || fiducials || heights; }
};

// The XML form used on the clipboard. Root `Coordinate_Data`; children, each only when
// requested, in the order `Notes`, `Coord_System`, `Fiducials`, `Surface_Height`.
//
// Fiducials travel in intrinsic coordinates ("%.15G") and come back through this data's own
// transform, so they land on the same physical positions of another grid. Heights travel in
// intrinsic height units (stored value ÷ intrinsicScale, "%.15G" followed by a blank per value,
// "B " for an invalid pixel) and come back multiplied by the intrinsicScale in force after the
// coordinate system of the same paste was applied.
class CoordinateDataXml {
public:
    // The whole text, lines ending in CR LF. Writing heights reports "Copying Data..." and a
    // percentage per row; heights are skipped when `data` is not a surface.
    static std::string Write(ICoordinateData& data, const CoordinateDataSections& sections,
                             ILongOperation& op);

    // Applies the requested sections of `text` in the order Coord_System, Fiducials,
    // Surface_Height, Notes (notes are appended). Text that is not XML with a Coordinate_Data
    // root changes nothing and applies nothing. Missing children leave their values; numbers
    // that do not convert read 0. Heights report "Loading Data..." per row, replace the grid of
    // a surface and rebuild its statistics in row-major order. A size declared beyond what the
    // text holds is bounded by it: rows by the data_row elements present, columns by the most
    // values the longest data_row could hold; cells without a value read 0.0, and values that
    // are not finite numbers read as invalid pixels.
    static CoordinateDataPasteResult Paste(ICoordinateData& data, std::string_view text,
                                           const CoordinateDataSections& sections,
                                           ILongOperation& op);

    // The sections a text carries (for presetting a paste dialog); all false when the text is
    // not a Coordinate_Data document. `fiducials` is AllGroups when a Fiducials element is there.
    static CoordinateDataSections SectionsIn(std::string_view text);

    // Parses a Coordinate_Data text (element names such as `a[0]` included, which plain XML
    // parsers refuse); false when it is not XML or its root is not Coordinate_Data.
    static bool Parse(std::string_view text, XmlDocument& doc);

    // The element-level forms, for other XML documents and dialogs that carry them.
    static void WriteTransform2D(XmlElement parent, const Transform2D& t);
    static void WriteTransform1D(XmlElement parent, const Transform1D& t);
    // Read one element's children into the members they name (no checks); ReadTransform2D
    // does not recompute the inverse: the caller does, once all elements are read.
    static void ReadTransform2D(XmlElement element, Transform2D& t);
    static void ReadTransform1D(XmlElement element, Transform1D& t);
    // Reads one Fiducials element into `data` (points through data's ToPixel); true when it
    // added or extended a group.
    static bool ReadFiducials(XmlElement fiducials, ICoordinateData& data);
};

// The "Csv" fiducial list: one point per line as "%.15G, %.15G" in interpreted coordinates
// (ToIntrinsic, then × xScale and × yScale), CR LF between lines and none after the last.
class CsvFiducialText {
public:
    // Scope as for the XML copy (None gives an empty text); an index out of range throws
    // std::out_of_range.
    static std::string Write(ICoordinateData& data, FiducialScope scope, size_t group = 0,
                             size_t point = 0);

    // Reads every LF-terminated line as "x,y" into two single-precision numbers; text after
    // the last LF is ignored, and lines that do not give two finite numbers, or that are longer
    // than 79 characters, are skipped. Each pair is divided by xScale and yScale and taken to
    // pixels with ToPixel. The points go to `targetGroup` when given (out of range throws
    // std::out_of_range), else to a new group "added" (not hidden); nothing is added when no
    // line gives a point. Returns the number of points added.
    static size_t Paste(ICoordinateData& data, std::string_view text,
                        std::optional<size_t> targetGroup = std::nullopt);
};

}  // namespace orvane
