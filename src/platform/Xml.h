// XML element trees over pugixml, written the house way: no indentation, one element per
// line, CR LF line ends, a declaration only when asked for.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orvane {

using XmlDocument = pugi::xml_document;
using XmlElement = pugi::xml_node;

// Parses `text` into `doc`; false when it is not well-formed XML. Line ends and white space
// inside element texts are kept exactly as they stand.
bool ParseXml(std::string_view text, XmlDocument& doc);
// Parses a file; false when it cannot be read or is not well-formed.
bool ParseXmlFile(const std::string& path, XmlDocument& doc);

// Writes the document's elements, one per line ending in CR LF, without indentation.
// An element with only text is written on one line: <Name a="1">text</Name>.
// `declaration`, when given, is written first as its own line (for example
// <?xml version="1.0"?>).
std::string WriteXml(const XmlDocument& doc, std::string_view declaration = {});

// Appends a child element with the given text (possibly empty) and returns it.
XmlElement AddChild(XmlElement parent, const char* name, std::string_view text = {});
// Text of the first child of that name, or nullptr when there is no such child.
const char* ChildText(XmlElement parent, const char* name);

}  // namespace orvane
