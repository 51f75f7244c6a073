// Coordinate_Data XML and the Csv fiducial list: writing and tolerant reading.
#include "core/CoordinateDataXml.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "core/Surface.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Parse refuses a document whose root element has any other name, so Write and every reader depend
// on this one spelling.
constexpr const char* kRoot = "Coordinate_Data";
// WriteTransform2D writes these as element names; entry i names coefficient t.a[i].
constexpr const char* kCoefficientNames[6] = {"a[0]", "a[1]", "a[2]", "a[3]", "a[4]", "a[5]"};
// The same names after Parse has made them acceptable to the XML parser (see MakeNamesParseable).
constexpr const char* kParsedCoefficientNames[6] = {"a-0-", "a-1-", "a-2-", "a-3-", "a-4-", "a-5-"};

// Up to this many cells a pasted grid is allocated as declared (rows or values missing from
// the text read 0.0); beyond it the text itself must hold two bytes per cell.
constexpr int64_t kFreeCells = int64_t{1} << 20;

// compare looks at no more than prefix.size() bytes from `at`, so a slice cut short by the end of
// text compares unequal instead of reading past it. Callers keep `at` below text.size().
bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Element names like "a[0]" are what the coefficients are called on the clipboard, but brackets
// are not name characters for the XML parser. Rewrites '[' and ']' inside tag names to '-' and
// copies everything else (texts, attribute values, comments, CDATA) unchanged.
std::string MakeNamesParseable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The read position, shared with copyThrough.
    size_t i = 0;
    // Copies from i through the end of the terminator and moves i past it. When the terminator is
    // absent, the rest of the text is copied, so an unclosed comment or CDATA section ends the
    // scan with nothing rewritten.
    auto copyThrough = [&](std::string_view terminator) {
        size_t end = text.find(terminator, i);
        end = end == std::string_view::npos ? text.size() : end + terminator.size();
        out.append(text.substr(i, end - i));
        i = end;
    };
    while (i < text.size()) {
        char ch = text[i];
        // Bytes between tags are copied as they are. Only bytes inside a tag name can change.
        if (ch != '<') {
            out += ch;
            ++i;
        } else if (StartsWith(text, i, "<!--")) {
            copyThrough("-->");
        } else if (StartsWith(text, i, "<![CDATA[")) {
            copyThrough("]]>");
        } else if (StartsWith(text, i, "<?") || StartsWith(text, i, "<!")) {
            out.append(text.substr(i, 2));
            i += 2;
        } else {
            out += '<';
            ++i;
            // A closing tag keeps its slash, so '</a[0]>' becomes '</a-0->' and still matches its
            // opening tag.
            if (i < text.size() && text[i] == '/') out += text[i++];
            for (; i < text.size(); ++i) {
                char c = text[i];
                // A name ends at white space, '/' or '>'. For example, '<a[2]/>' stops at '/'
                // after emitting '<a-2-', and the loop below copies '/>'.
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>') break;
                out += (c == '[' || c == ']') ? '-' : c;
            }
            // The rest of the tag, with quoted attribute values kept whole.
            char quote = 0;
            // Copies the rest of the tag up to and including its '>'. A '>' inside a quoted
            // attribute value does not end the tag, and brackets in values are left alone.
            for (; i < text.size(); ++i) {
                char c = text[i];
                out += c;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    ++i;
                    break;
                }
            }
        }
    }
    return out;
}

const char* Attribute(XmlElement e, const char* name) {
    return e.attribute(name).value();
}

void SetAttribute(XmlElement e, const char* name, const std::string& value) {
    e.append_attribute(name).set_value(value.c_str());
}

// Stores the point in intrinsic coordinates, so a reader maps it through its own transform.
// '%.15G' keeps 15 significant digits.
void AddFiducial(XmlElement parent, const Transform2D& t, const XYPoint& pixel) {
    XYPoint p = t.ToIntrinsic(pixel);
    XmlElement f = parent.append_child("fiducial");
    SetAttribute(f, "X", Format("%.15G", p.x));
    SetAttribute(f, "Y", Format("%.15G", p.y));
}

void AddGroup(XmlElement parent, const Transform2D& t, const XYPointSet& points,
              const FiducialLabel& label) {
    XmlElement g = parent.append_child("Group");
    SetAttribute(g, "name", label.name);
    SetAttribute(g, "hidden", Format("%i", label.hidden ? 1 : 0));
    SetAttribute(g, "size", Format("%i", static_cast<int>(points.size())));
    // The fiducials go to `parent` rather than into the Group element, so they follow the Group as
    // its siblings. ReadFiducials collects each group's points from the siblings after its Group,
    // up to the next Group.
    for (const XYPoint& p : points) AddFiducial(parent, t, p);
}

FiducialLabel LabelOf(ICoordinateData& data, size_t group) {
    auto& labels = data.GetFiducialLabels();
    // There can be more groups than labels. A group without a label is written with a default
    // FiducialLabel instead of reading past the label list.
    return group < labels.size() ? labels[group] : FiducialLabel{};
}

void WriteFiducials(XmlElement root, ICoordinateData& data, const CoordinateDataSections& s) {
    const Transform2D& t = data.GetTransform2D();
    auto& groups = data.GetFiducialGroups();
    XmlElement f = root.append_child("Fiducials");
    // The size attribute tells the reader the shape: the number of Group elements, 1 for a single
    // group, or 0 for a lone fiducial with no Group element around it.
    switch (s.fiducials) {
        case FiducialScope::None:
            break;
        case FiducialScope::AllGroups:
            SetAttribute(f, "size", Format("%i", static_cast<int>(groups.size())));
            for (size_t g = 0; g < groups.size(); ++g) AddGroup(f, t, groups[g], LabelOf(data, g));
            break;
        case FiducialScope::OneGroup:
            SetAttribute(f, "size", "1");
            // at() throws std::out_of_range for a group or point index outside the data.
            AddGroup(f, t, groups.at(s.group), LabelOf(data, s.group));
            break;
        case FiducialScope::OneFiducial:
            SetAttribute(f, "size", "0");
            AddFiducial(f, t, groups.at(s.group).at(s.point));
            break;
    }
}

void WriteHeights(XmlElement root, ISurface& surface, ILongOperation& op) {
    op.SetText("Copying Data...");
    GridSize size = surface.GetSize();
    // Negative sizes are written as zero, which gives an empty Surface_Height with no data_row.
    int rows = std::max(size.height, 0), cols = std::max(size.width, 0);
    double scale = surface.GetTransform1D().intrinsicScale;
    XmlElement h = root.append_child("Surface_Height");
    SetAttribute(h, "_rows", Format("%li", static_cast<long>(rows)));
    SetAttribute(h, "_cols", Format("%li", static_cast<long>(cols)));
    std::string text;
    for (int r = 0; r < rows; ++r) {
        text.clear();
        for (int c = 0; c < cols; ++c) {
            if (surface.IsInvalid(r, c))
                text += "B ";
            else
                AppendFormat(text, "%.15G ", surface.Get(r, c) / scale);
        }
        AddChild(h, "data_row", text);
        op.SetProgress(UnitPercent(r, rows));
    }
}

// The next sibling named `name` after `from` (exclusive), stopping at an element named `stop`.
XmlElement NextNamed(XmlElement from, const char* name, const char* stop = nullptr) {
    for (XmlElement e = from.next_sibling(); e; e = e.next_sibling()) {
        // Text and comment nodes between elements are skipped, so they neither match nor stop the
        // search.
        if (e.type() != pugi::node_element) continue;
        if (std::string_view(e.name()) == name) return e;
        if (stop && std::string_view(e.name()) == stop) return {};
    }
    return {};
}

XmlElement FirstNamed(XmlElement parent, const char* name, const char* stop = nullptr) {
    // Same walk as NextNamed, but it starts at the first child of `parent` and includes that
    // child.
    for (XmlElement e = parent.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        if (std::string_view(e.name()) == name) return e;
        if (stop && std::string_view(e.name()) == stop) return {};
    }
    return {};
}

XYPoint PixelOf(XmlElement fiducial, const Transform2D& t) {
    // A missing element gives (0, 0) directly and is not mapped through the transform.
    if (!fiducial) return {0.0, 0.0};
    return t.ToPixel(
        {ParseDouble(Attribute(fiducial, "X")), ParseDouble(Attribute(fiducial, "Y"))});
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads one Surface_Height element into the surface; false when its declared size cannot come
// from the text it holds.
bool ReadHeights(XmlElement element, ISurface& surface, ILongOperation& op) {
    // The rows are collected once so they can be indexed. The declared _rows is then clamped to
    // how many exist, so _rows=1000 over 3 data_row elements gives 3 rows.
    std::vector<XmlElement> rowElements;
    for (XmlElement e = element.child("data_row"); e; e = e.next_sibling("data_row"))
        rowElements.push_back(e);
    int rows = std::clamp(ParseInt(Attribute(element, "_rows")), 0,
                          static_cast<int>(std::min<size_t>(rowElements.size(), INT32_MAX)));
    int64_t longest = 0, capacity = 0;
    for (int r = 0; r < rows; ++r) {
        int64_t length =
            static_cast<int64_t>(std::string_view(rowElements[r].child_value()).size());
        longest = std::max(longest, length);
        // A value takes at least one character plus a separator, so a row of length L holds at
        // most (L+1)/2 values. For example, '1 2 3' has length 5 and room for 3 values. capacity
        // adds this up over the rows.
        capacity += (length + 1) / 2;
    }
    // _cols is clamped to what the longest row could hold. If the longest row has 9 characters, at
    // most 5 columns fit, so _cols=100 becomes 5.
    int cols = static_cast<int>(
        std::clamp<int64_t>(ParseInt(Attribute(element, "_cols")), 0, (longest + 1) / 2));
    int64_t cells = static_cast<int64_t>(rows) * cols;
    // A grid is refused only when it exceeds both 1 048 576 cells and what the text could supply.
    // The refusal happens before anything on the surface changes, so a false return leaves the old
    // grid, size and statistics as they were.
    if (cells > std::max(kFreeCells, capacity)) return false;

    op.SetText("Loading Data...");
    // This is the scale in force after any Coord_System of the same paste, because Paste reads
    // coordinate systems before heights.
    double scale = surface.GetTransform1D().intrinsicScale;
    surface.SetSize(rows, cols);
    // Clearing storage before resizing to the new size makes every cell start at 0.0. Without it,
    // a row the text leaves short could keep a height from the old grid.
    surface.ResizeStorage(0, 0);  // every cell not in the text must read 0.0, not an old height
    surface.ResizeStorage(rows, cols);
    Stats& stats = surface.GetStats();
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        std::string_view text = rowElements[r].child_value();
        double* row = surface.RowPtr(r);
        size_t i = 0;
        for (int c = 0; c < cols; ++c) {
            while (i < text.size() && IsSeparator(text[i])) ++i;
            // A row with fewer values than cols stops here, and its remaining cells keep the 0.0
            // from the fresh storage. Values beyond cols are never read.
            if (i >= text.size()) break;
            size_t end = i;
            while (end < text.size() && !IsSeparator(text[end])) ++end;
            std::string_view token = text.substr(i, end - i);
            i = end;
            double value = InvalidPixelValue;
            if (token != "B") {
                value = ParseDouble(token) * scale;
                // A value that scales to infinity or NaN, for example a huge number times a large
                // scale, is stored as an invalid pixel, just like a 'B'.
                if (!std::isfinite(value)) value = InvalidPixelValue;
            }
            row[c] = value;
        }
        // The statistics were reset above and are rebuilt one complete row at a time in row-major
        // order. Each row counts all cols cells, including any 0.0 cells the text did not fill.
        stats.AddValid(row, cols, InvalidPixelValue);
        op.SetProgress(UnitPercent(r, rows));
    }
    return true;
}

}  // namespace

void CoordinateDataXml::WriteTransform2D(XmlElement parent, const Transform2D& t) {
    XmlElement e = parent.append_child("Transform2D");
    // The bracketed names written here are the reason Parse has to rewrite element names before
    // any parser can read the text back.
    for (int i = 0; i < 6; ++i) AddChild(e, kCoefficientNames[i], Format("%.15g", t.a[i]));
    AddChild(e, "XY_intrin_units", t.intrinsicUnits);
    AddChild(e, "X_interpret_scale", Format("%.15g", t.xScale));
    AddChild(e, "X_interp_units", t.xUnits);
    AddChild(e, "Y_interpret_scale", Format("%.15g", t.yScale));
    AddChild(e, "Y_interp_units", t.yUnits);
}

void CoordinateDataXml::WriteTransform1D(XmlElement parent, const Transform1D& t) {
    XmlElement e = parent.append_child("Transform1D");
    AddChild(e, "intrinsic_scale", Format("%.15g", t.intrinsicScale));
    AddChild(e, "intrinsic_units", t.intrinsicUnits);
    AddChild(e, "interpret_scale", Format("%.15g", t.interpretScale));
    AddChild(e, "interp_units", t.interpUnits);
}

void CoordinateDataXml::ReadTransform2D(XmlElement element, Transform2D& t) {
    for (int i = 0; i < 6; ++i) {
        // Both spellings: as written (trees built in memory) and as Parse leaves them.
        const char* text = ChildText(element, kParsedCoefficientNames[i]);
        if (!text) text = ChildText(element, kCoefficientNames[i]);
        // A coefficient found under neither spelling keeps its previous value, as do the units and
        // scales below.
        if (text) t.a[i] = ParseDouble(text);
    }
    if (const char* s = ChildText(element, "XY_intrin_units")) t.intrinsicUnits = s;
    if (const char* s = ChildText(element, "X_interpret_scale")) t.xScale = ParseDouble(s);
    if (const char* s = ChildText(element, "X_interp_units")) t.xUnits = s;
    if (const char* s = ChildText(element, "Y_interpret_scale")) t.yScale = ParseDouble(s);
    if (const char* s = ChildText(element, "Y_interp_units")) t.yUnits = s;
}

void CoordinateDataXml::ReadTransform1D(XmlElement element, Transform1D& t) {
    if (const char* s = ChildText(element, "intrinsic_scale")) t.intrinsicScale = ParseDouble(s);
    if (const char* s = ChildText(element, "intrinsic_units")) t.intrinsicUnits = s;
    if (const char* s = ChildText(element, "interpret_scale")) t.interpretScale = ParseDouble(s);
    if (const char* s = ChildText(element, "interp_units")) t.interpUnits = s;
}

bool CoordinateDataXml::ReadFiducials(XmlElement fiducials, ICoordinateData& data) {
    const Transform2D& t = data.GetTransform2D();
    auto& groups = data.GetFiducialGroups();
    auto& labels = data.GetFiducialLabels();
    int n = ParseInt(Attribute(fiducials, "size"));
    // A size of 0 is the lone-fiducial shape written for OneFiducial. The first fiducial element
    // goes onto the last existing group, or starts a new group labelled "added" when there are no
    // groups.
    if (n == 0) {
        XmlElement f = FirstNamed(fiducials, "fiducial");
        if (!f) return false;
        XYPoint p = PixelOf(f, t);
        if (!groups.empty()) {
            groups.back().push_back(p);
        } else {
            groups.push_back({p});
            labels.push_back({"added", false});
        }
        return true;
    }
    // Declared counts are bounded by the elements present, so a lying size cannot make the
    // loops run long or the groups large.
    size_t present = 0;
    // Counts only direct fiducial children of this Fiducials element.
    for (XmlElement e = fiducials.child("fiducial"); e; e = e.next_sibling("fiducial")) ++present;
    bool added = false;
    XmlElement group = FirstNamed(fiducials, "Group");
    // Walks at most n Group elements. A negative n reads none, so the function returns false.
    for (int g = 0; g < n && group; ++g, group = NextNamed(group, "Group")) {
        // The label is pushed together with its point set, which keeps labels and groups growing
        // in step for every group this loop adds.
        labels.push_back({Attribute(group, "name"), ParseInt(Attribute(group, "hidden")) != 0});
        size_t m = static_cast<size_t>(std::max(ParseInt(Attribute(group, "size")), 0));
        m = std::min(m, present);
        // A group's points are the fiducial elements after its Group element; a point whose
        // element is missing stays (0, 0).
        XYPointSet points(m);
        // The search stops at the next Group. A group that declares size 5 but has only 2
        // fiducials before the next Group gets those 2 points and 3 at (0, 0).
        XmlElement f = NextNamed(group, "fiducial", "Group");
        for (size_t j = 0; j < m && f; ++j, f = NextNamed(f, "fiducial", "Group"))
            points[j] = PixelOf(f, t);
        groups.push_back(std::move(points));
        added = true;
    }
    return added;
}

bool CoordinateDataXml::Parse(std::string_view text, XmlDocument& doc) {
    // Parsing the rewritten text leaves names such as 'a-0-' in the tree, which is why
    // ReadTransform2D looks up that spelling first.
    if (!ParseXml(MakeNamesParseable(text), doc)) return false;
    return std::string_view(doc.document_element().name()) == kRoot;
}

std::string CoordinateDataXml::Write(ICoordinateData& data, const CoordinateDataSections& sections,
                                     ILongOperation& op) {
    EndOnExit end(op);
    XmlDocument doc;
    XmlElement root = doc.append_child(kRoot);
    if (sections.notes) AddChild(root, "Notes", data.GetNotes());
    if (sections.coordinateSystem) {
        XmlElement cs = root.append_child("Coord_System");
        WriteTransform2D(cs, data.GetTransform2D());
        WriteTransform1D(cs, data.GetTransform1D());
    }
    if (sections.fiducials != FiducialScope::None) WriteFiducials(root, data, sections);
    if (sections.heights)
        if (auto* surface = dynamic_cast<ISurface*>(&data)) WriteHeights(root, *surface, op);
    return WriteXml(doc);
}

CoordinateDataPasteResult CoordinateDataXml::Paste(ICoordinateData& data, std::string_view text,
                                                   const CoordinateDataSections& sections,
                                                   ILongOperation& op) {
    EndOnExit end(op);
    CoordinateDataPasteResult result;
    XmlDocument doc;
    if (!Parse(text, doc)) return result;
    XmlElement root = doc.document_element();

    if (sections.coordinateSystem) {
        Transform2D& t2 = data.GetTransform2D();
        Transform1D& t1 = data.GetTransform1D();
        const Transform2D before2 = t2;
        // These copies let the result report a change by comparison, however many Coord_System
        // elements are read in turn.
        const Transform1D before1 = t1;
        // Elements are applied in document order, so a later Coord_System or transform overrides
        // values set by an earlier one.
        for (XmlElement cs = root.child("Coord_System"); cs; cs = cs.next_sibling("Coord_System")) {
            result.coordinateSystem = true;
            for (XmlElement e = cs.child("Transform2D"); e; e = e.next_sibling("Transform2D"))
                ReadTransform2D(e, t2);
            for (XmlElement e = cs.child("Transform1D"); e; e = e.next_sibling("Transform1D"))
                ReadTransform1D(e, t1);
        }
        // The inverse is recomputed once, after all elements, because ReadTransform2D leaves it as
        // it was. This must come before the fiducials below, which go through ToPixel.
        if (result.coordinateSystem) t2.UpdateInverse();
        result.coordinateSystemChanged = !(t2 == before2) || !(t1 == before1);
    }
    if (sections.fiducials != FiducialScope::None)
        for (XmlElement f = root.child("Fiducials"); f; f = f.next_sibling("Fiducials"))
            result.fiducials = ReadFiducials(f, data) || result.fiducials;
    if (sections.heights)
        if (auto* surface = dynamic_cast<ISurface*>(&data))
            for (XmlElement h = root.child("Surface_Height"); h;
                 h = h.next_sibling("Surface_Height"))
                if (ReadHeights(h, *surface, op)) result.heights = result.heightsChanged = true;
    if (sections.notes) {
        std::string notes = data.GetNotes();
        for (XmlElement n = root.child("Notes"); n; n = n.next_sibling("Notes")) {
            // Notes texts are appended to the existing notes rather than replacing them. SetNotes
            // runs only when at least one Notes element was found.
            notes += n.child_value();
            result.notes = true;
        }
        if (result.notes) data.SetNotes(notes);
    }
    return result;
}

CoordinateDataSections CoordinateDataXml::SectionsIn(std::string_view text) {
    CoordinateDataSections s;
    XmlDocument doc;
    // When parsing fails, every member keeps its default, so all sections read as absent.
    if (!Parse(text, doc)) return s;
    XmlElement root = doc.document_element();
    s.notes = static_cast<bool>(root.child("Notes"));
    s.coordinateSystem = static_cast<bool>(root.child("Coord_System"));
    // Only direct children of the root are checked. group and point stay 0.
    s.fiducials = root.child("Fiducials") ? FiducialScope::AllGroups : FiducialScope::None;
    s.heights = static_cast<bool>(root.child("Surface_Height"));
    return s;
}

namespace {

std::string CsvLine(const Transform2D& t, const XYPoint& pixel) {
    XYPoint p = t.ToIntrinsic(pixel);
    // Interpreted coordinates: intrinsic (2, 3) with xScale 0.5 and yScale 10 gives '1, 30'.
    return Format("%.15G, %.15G", p.x * t.xScale, p.y * t.yScale);
}

locale_t CLocale() {
    // Created once on first use and kept. strtof_l then reads '.' as the decimal point whatever
    // the process locale is.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// The longest line the list reader takes. Longer lines are refused rather than cut: a cut can
// fall inside a number and yield a different point without any sign of it, while a refused
// line is simply one that does not read as a point, like any other stray line. Lines written
// by CsvFiducialText stay far below this.
constexpr size_t kMaxCsvLine = 79;

// "x,y" as the pattern "%f,%f" reads it: white space before each number, the comma right
// after the first one, anything after the second ignored. Single precision, C locale.
bool ScanPair(std::string_view line, float& x, float& y) {
    if (line.size() > kMaxCsvLine) return false;
    char buffer[kMaxCsvLine + 1];
    // The line is a view into a larger text, so it is copied into a buffer and terminated with NUL
    // before strtof_l can read it.
    line.copy(buffer, line.size());
    buffer[line.size()] = '\0';
    char* end = nullptr;
    x = strtof_l(buffer, &end, CLocale());
    // The line is refused when no number is read or the first number is not followed directly by
    // ',' (for example '1 ,2'). strtof_l does skip leading white space before each number.
    if (end == buffer || *end != ',') return false;
    char* second = end + 1;
    y = strtof_l(second, &end, CLocale());
    if (end == second) return false;
    // Refuses 'inf' and 'nan' texts and values that overflow a float, such as '1e39,0'.
    return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

std::string CsvFiducialText::Write(ICoordinateData& data, FiducialScope scope, size_t group,
                                   size_t point) {
    const Transform2D& t = data.GetTransform2D();
    auto& groups = data.GetFiducialGroups();
    std::vector<XYPoint> points;
    switch (scope) {
        case FiducialScope::None:
            break;
        case FiducialScope::AllGroups:
            // Every group is flattened into one list; the text does not keep group boundaries.
            for (const XYPointSet& g : groups) points.insert(points.end(), g.begin(), g.end());
            break;
        case FiducialScope::OneGroup:
            points = groups.at(group);
            break;
        case FiducialScope::OneFiducial:
            points.push_back(groups.at(group).at(point));
            break;
    }
    std::string text;
    for (size_t i = 0; i < points.size(); ++i) {
        // The separator goes only between lines, so one point gives a single line with no CR LF.
        if (i > 0) text += "\r\n";
        text += CsvLine(t, points[i]);
    }
    return text;
}

size_t CsvFiducialText::Paste(ICoordinateData& data, std::string_view text,
                              std::optional<size_t> targetGroup) {
    auto& groups = data.GetFiducialGroups();
    // The target is checked before anything is read, so a bad index throws with the data
    // unchanged.
    if (targetGroup && *targetGroup >= groups.size())
        throw std::out_of_range("fiducial group index");
    const Transform2D& t = data.GetTransform2D();
    XYPointSet points;
    size_t start = 0;
    // Only lines ended by LF are read. Any text after the last LF is not read.
    for (size_t lf = text.find('\n'); lf != std::string_view::npos;
         start = lf + 1, lf = text.find('\n', start)) {
        std::string_view line = text.substr(start, lf - start);
        // Dropping the CR puts CR LF lines under the same 79-character limit as LF lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        float x, y;
        if (!ScanPair(line, x, y)) continue;
        // The reverse of CsvLine: dividing by the scales gives intrinsic coordinates, which
        // ToPixel then maps to pixels.
        points.push_back(t.ToPixel({x / t.xScale, y / t.yScale}));
    }
    // Returning here keeps an empty "added" group from being created when no line gives a point.
    if (points.empty()) return 0;
    if (targetGroup) {
        XYPointSet& g = groups[*targetGroup];
        g.insert(g.end(), points.begin(), points.end());
    } else {
        groups.push_back(points);
        // The new group gets a matching label, so labels keep pace with groups.
        data.GetFiducialLabels().push_back({"added", false});
    }
    return points.size();
}

}  // namespace orvane
