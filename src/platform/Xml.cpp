// pugixml parsing with verbatim texts, and the house XML writer.
#include "platform/Xml.h"

#include <cstdint>
#include <cstring>

#include "platform/ReadableFile.h"

namespace orvane {
namespace {

constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;

void Escape(std::string& out, const char* text, bool attribute) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                out += *p;
                break;
            case '\'':
                if (attribute) {
                    out += "&apos;";
                    break;
                }
                out += *p;
                break;
            default:
                out += *p;
        }
    }
}

void WriteElement(std::string& out, const pugi::xml_node& node) {
    out += '<';
    out += node.name();
    for (const pugi::xml_attribute& a : node.attributes()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        Escape(out, a.value(), true);
        out += '"';
    }
    bool hasElements = false;
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            hasElements = true;
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    if (!hasElements && text.empty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    Escape(out, text.c_str(), false);
    if (hasElements) {
        out += "\r\n";
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) WriteElement(out, child);
    }
    out += "</";
    out += node.name();
    out += ">\r\n";
}

}  // namespace

bool ParseXml(std::string_view text, XmlDocument& doc) {
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseFlags);
    return static_cast<bool>(result) && doc.document_element();
}

bool ParseXmlFile(const std::string& path, XmlDocument& doc) {
    // Only a regular file is read: a FIFO or a device named here would block or never end.
    std::string text;
    if (ReadWholeRegularFile(path, text, SIZE_MAX) != WholeFileRead::Read) return false;
    return ParseXml(text, doc);
}

std::string WriteXml(const XmlDocument& doc, std::string_view declaration) {
    std::string out;
    if (!declaration.empty()) {
        out += declaration;
        out += "\r\n";
    }
    for (const pugi::xml_node& child : doc.children())
        if (child.type() == pugi::node_element) WriteElement(out, child);
    return out;
}

XmlElement AddChild(XmlElement parent, const char* name, std::string_view text) {
    XmlElement child = parent.append_child(name);
    if (!text.empty()) child.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return child;
}

const char* ChildText(XmlElement parent, const char* name) {
    XmlElement child = parent.child(name);
    return child ? child.child_value() : nullptr;
}

}  // namespace orvane
