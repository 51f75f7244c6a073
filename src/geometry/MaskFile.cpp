// Mask files: the XML document, the binary fallback and the load command.
#include "geometry/MaskFile.h"

#include <cstring>

#include "geometry/GeometryFile.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "platform/Xml.h"

namespace orvane {
namespace {

// These strings must stay equal to what each class's XmlType returns, or files written by XmlStore
// will not read back. An unknown type name gives nullptr, which the caller skips.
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
        // An element without a type attribute is skipped silently, like one of unknown type, so
        // one bad element does not stop the others from loading.
        if (!type) continue;
        std::unique_ptr<CMaskPrimitive> primitive = CreateForType(type.value());
        if (!primitive) continue;
        // The primitive starts from its default-constructed values, so any child the element lacks
        // keeps that default. Primitives are then appended in document order.
        primitive->XmlLoad(element);
        mask.Append(std::move(primitive));
    }
}

}  // namespace

std::string MaskToXml(const CMask& mask) {
    XmlDocument doc;
    XmlElement root = doc.append_child("Mask");
    // Each primitive appends its own Mask_Primitive element under the root, in mask order. Reading
    // appends them in that same order, which preserves the overlay sequence.
    for (const auto& p : mask.Primitives()) p->XmlStore(root);
    return WriteXml(doc, kGeometryXmlDeclaration);
}

bool MaskFromXml(std::string_view text, CMask& mask) {
    XmlDocument doc;
    // A parse failure returns before anything is appended, so the binary fallback in ReadMaskFile
    // starts from an unchanged mask.
    if (!ParseXml(text, doc)) return false;
    AppendFromDocument(doc, mask);
    return true;
}

bool ReadMaskFile(const std::string& path, CMask& mask) {
    return ReadGeometryFile(
        path, [&](std::string_view text) { return MaskFromXml(text, mask); },
        [&](Archive& ar) { mask.Load(ar); });
}

bool WriteMaskFile(const std::string& path, const CMask& mask) {
    return WriteGeometryFile(path, MaskToXml(mask));
}

bool LoadMaskWithQuestion(const std::string& path, CMask& mask) {
    // ReadMaskFile's own result is dropped here. The returned value comes from
    // LoadWithDiscardQuestion.
    return LoadWithDiscardQuestion("Discard current mask?", mask,
                                   [&] { ReadMaskFile(path, mask); });
}

}  // namespace orvane
