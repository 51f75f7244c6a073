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

// Element names that begin with a digit are not XML names, yet the plot-properties documents
// have always had them ("1DArray", "2DArray", "3DArray"), and pugixml refuses them. Such a text
// is read with those names marked by a prefix, which is then taken off again.
constexpr char kDigitNameMark[] = "orvane-digit-name.";
constexpr size_t kDigitNameMarkLength = sizeof(kDigitNameMark) - 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// `text` with the mark put before every start or end tag name that begins with a digit; comments,
// CDATA sections and processing instructions are copied as they stand. False when there is none.
bool MarkDigitNames(std::string_view text, std::string& marked) {
    bool any = false;
    marked.clear();
    marked.reserve(text.size() + 64);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '<') {
            marked += c;
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        std::string_view close;
        if (rest.substr(0, 4) == "<!--")
            close = "-->";
        else if (rest.substr(0, 9) == "<![CDATA[")
            close = "]]>";
        else if (rest.substr(0, 2) == "<?")
            close = "?>";
        if (!close.empty()) {
            const size_t end = rest.find(close);
            const size_t length = end == std::string_view::npos ? rest.size() : end + close.size();
            marked.append(rest.substr(0, length));
            i += length;
            continue;
        }
        const size_t name = rest.size() > 1 && rest[1] == '/' ? 2 : 1;
        marked.append(rest.substr(0, name));
        i += name;
        if (name < rest.size() && IsDigit(rest[name])) {
            marked += kDigitNameMark;
            any = true;
        }
    }
    return any;
}

void UnmarkDigitNames(pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name.substr(0, kDigitNameMarkLength) == kDigitNameMark)
            child.set_name(std::string(name.substr(kDigitNameMarkLength)).c_str());
        UnmarkDigitNames(child);
    }
}

}  // namespace

bool ParseXml(std::string_view text, XmlDocument& doc) {
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseFlags);
    if (!result && result.status == pugi::status_unrecognized_tag) {
        std::string marked;
        if (MarkDigitNames(text, marked)) {
            result = doc.load_buffer(marked.data(), marked.size(), kParseFlags);
            if (result) UnmarkDigitNames(doc);
        }
    }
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
