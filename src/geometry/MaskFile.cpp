// Mask files: the XML document, the binary fallback and the load command.
#include "geometry/MaskFile.h"

#include <cstring>
#include <fstream>

#include "geometry/CompressedText.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Xml.h"

namespace orvane {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>";

std::unique_ptr<CMaskPrimitive> CreateForType(const char* type) {
    if (std::strcmp(type, "Circle_Mask") == 0) return std::make_unique<CMaskCircle>();
    if (std::strcmp(type, "Ellipse_Mask") == 0) return std::make_unique<CMaskEllipse>();
    if (std::strcmp(type, "Rectangle_Mask") == 0) return std::make_unique<CMaskRectangle>();
    return nullptr;
}

void AppendFromDocument(const XmlDocument& doc, CMask& mask) {
    XmlElement root = doc.child("Mask");
    if (!root) return;
    for (XmlElement element : root.children("Mask_Primitive")) {
        pugi::xml_attribute type = element.attribute("type");
        if (!type) continue;
        std::unique_ptr<CMaskPrimitive> primitive = CreateForType(type.value());
        if (!primitive) continue;
        primitive->XmlLoad(element);
        mask.Append(std::move(primitive));
    }
}

}  // namespace

std::string MaskToXml(const CMask& mask) {
    XmlDocument doc;
    XmlElement root = doc.append_child("Mask");
    for (const auto& p : mask.Primitives()) p->XmlStore(root);
    return WriteXml(doc, kDeclaration);
}

bool MaskFromXml(std::string_view text, CMask& mask) {
    XmlDocument doc;
    if (!ParseXml(text, doc)) return false;
    AppendFromDocument(doc, mask);
    return true;
}

bool ReadMaskFile(const std::string& path, CMask& mask) {
    std::string bytes;
    if (ReadPossiblyCompressedFile(path, bytes)) {
        if (MaskFromXml(bytes, mask)) return true;
        // Not XML: an older file in the binary list form.
        try {
            Archive ar = Archive::ForLoading(bytes);
            mask.Load(ar);
            return true;
        } catch (const ArchiveError&) {
        }
    }
    ShowMessage(Format("Can't read %s", path.c_str()));
    return false;
}

bool WriteMaskFile(const std::string& path, const CMask& mask) {
    const std::string text = MaskToXml(mask);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (out) return true;
    }
    ShowMessage("File could not be opened");
    return false;
}

bool LoadMaskWithQuestion(const std::string& path, CMask& mask) {
    bool cleared = false;
    if (!mask.IsEmpty()) {
        const Answer answer = AskQuestion("Discard current mask?", Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return false;
        if (answer == Answer::Yes) {
            mask.Clear();
            cleared = true;
        }
    }
    const size_t before = mask.Count();
    ReadMaskFile(path, mask);
    return cleared || mask.Count() != before;
}

}  // namespace orvane
