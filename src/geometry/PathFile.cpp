// Path files: the XML document, the binary fallback and the load command.
#include "geometry/PathFile.h"

#include <cstring>
#include <fstream>

#include "geometry/CompressedText.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Xml.h"

namespace orvane {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>";

std::unique_ptr<CPath> CreateForType(const char* type) {
    if (std::strcmp(type, "Arc_Path") == 0) return std::make_unique<CPathArc>();
    if (std::strcmp(type, "Eccentric_Path") == 0) return std::make_unique<CPathEccentric>();
    if (std::strcmp(type, "Points_Path") == 0) return std::make_unique<CPathPoints>();
    return nullptr;
}

void AppendFromDocument(const XmlDocument& doc, CPathList& paths) {
    XmlElement root = doc.child("Path_List");
    if (!root) return;
    for (XmlElement element : root.children("Path")) {
        pugi::xml_attribute type = element.attribute("type");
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
    for (const auto& p : paths.Paths()) p->XmlStore(root);
    return WriteXml(doc, kDeclaration);
}

bool PathsFromXml(std::string_view text, CPathList& paths) {
    XmlDocument doc;
    if (!ParseXml(text, doc)) return false;
    AppendFromDocument(doc, paths);
    return true;
}

bool ReadPathFile(const std::string& path, CPathList& paths) {
    // Read into a list of its own, so that a failed read leaves nothing behind.
    CPathList read;
    std::string bytes;
    bool ok = false;
    if (ReadPossiblyCompressedFile(path, bytes)) {
        ok = PathsFromXml(bytes, read);
        if (!ok) {
            // Not XML: an older file in the binary list form.
            try {
                Archive ar = Archive::ForLoading(bytes);
                read.Load(ar);
                ok = true;
            } catch (const ArchiveError&) {
            }
        }
    }
    if (!ok) {
        ShowMessage(Format("Can't read %s", path.c_str()));
        return false;
    }
    paths.AppendAll(std::move(read));
    return true;
}

bool WritePathFile(const std::string& path, const CPathList& paths) {
    const std::string text = PathsToXml(paths);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (out) return true;
    }
    ShowMessage("File could not be opened");
    return false;
}

bool LoadPathsWithQuestion(const std::string& path, CPathList& paths) {
    bool cleared = false;
    if (!paths.IsEmpty()) {
        const Answer answer = AskQuestion("Discard current paths?", Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return false;
        if (answer == Answer::Yes) {
            paths.Clear();
            cleared = true;
        }
    }
    const size_t before = paths.Count();
    ReadPathFile(path, paths);
    return cleared || paths.Count() != before;
}

}  // namespace orvane
