// Path files: the XML document, the binary fallback and the load command.
#include "geometry/PathFile.h"

#include <cstring>

#include "geometry/GeometryFile.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Xml.h"

namespace orvane {
namespace {

// Each path comes back default-constructed; XmlLoad then replaces only the values whose child
// elements are present.
std::unique_ptr<CPath> CreateForType(const char* type) {
    if (std::strcmp(type, "Arc_Path") == 0) return std::make_unique<CPathArc>();
    if (std::strcmp(type, "Eccentric_Path") == 0) return std::make_unique<CPathEccentric>();
    if (std::strcmp(type, "Points_Path") == 0) return std::make_unique<CPathPoints>();
    return nullptr;
}

void AppendFromDocument(const XmlDocument& doc, CPathList& paths) {
    // Only direct Path children of a Path_List root are read.
    XmlElement root = doc.child("Path_List");
    if (!root) return;
    for (XmlElement element : root.children("Path")) {
        pugi::xml_attribute type = element.attribute("type");
        // A Path element without a type attribute, or with an unknown type, is skipped, and
        // reading goes on with the next one.
        if (!type) continue;
        std::unique_ptr<CPath> path = CreateForType(type.value());
        if (!path) continue;
        path->XmlLoad(element);
        paths.Append(std::move(path));
    }
}

}  // namespace

std::string PathsToXml(const CPathList& paths) {
    XmlDocument doc;
    XmlElement root = doc.append_child("Path_List");
    // The paths are written in list order, so reading the file back appends them in the same
    // order.
    for (const auto& p : paths.Paths()) p->XmlStore(root);
    return WriteXml(doc, kGeometryXmlDeclaration);
}

bool PathsFromXml(std::string_view text, CPathList& paths) {
    XmlDocument doc;
    // When the parse fails, the function returns before anything is appended.
    if (!ParseXml(text, doc)) return false;
    AppendFromDocument(doc, paths);
    return true;
}

bool ReadPathFile(const std::string& path, CPathList& paths) {
    // Read into a list of its own, so that a failed read leaves nothing behind.
    CPathList read;
    // The first callback reads XML text and the second reads the binary list form; both fill only
    // the local list.
    if (!ReadGeometryFile(
            path, [&](std::string_view text) { return PathsFromXml(text, read); },
            [&](Archive& ar) { read.Load(ar); }))
        return false;
    // The paths are handed over only after the whole read has succeeded.
    paths.AppendAll(std::move(read));
    return true;
}

bool WritePathFile(const std::string& path, const CPathList& paths) {
    return WriteGeometryFile(path, PathsToXml(paths));
}

bool LoadPathsWithQuestion(const std::string& path, CPathList& paths) {
    return LoadWithDiscardQuestion("Discard current paths?", paths,
                                   [&] { ReadPathFile(path, paths); });
}

}  // namespace orvane
