// The house XML writer and the verbatim reader.
#include <gtest/gtest.h>

#include <string>

#include "platform/Xml.h"

namespace orvane {
namespace {

// The expected text shows the writer's rules: each element on a line of its own ended by CR LF, no
// indentation, a childless element as a self-closing tag, and only < and & escaped in text while
// an attribute value escapes the double quote as well.
TEST(XmlTest, WritesOneElementPerLineWithCrLfAndNoIndentation) {
    XmlDocument doc;
    XmlElement root = doc.append_child("Root");
    AddChild(root, "Text", "a<b & \"c\"");
    XmlElement group = AddChild(root, "Group");
    group.append_attribute("name") = "x\"y";
    AddChild(group, "Empty");
    EXPECT_EQ(WriteXml(doc),
              "<Root>\r\n"
              "<Text>a&lt;b &amp; \"c\"</Text>\r\n"
              "<Group name=\"x&quot;y\">\r\n"
              "<Empty/>\r\n"
              "</Group>\r\n"
              "</Root>\r\n");
    // The declaration is 21 characters, so the first 23 are the declaration plus CR LF: it gets a
    // line of its own before the root.
    EXPECT_EQ(WriteXml(doc, "<?xml version=\"1.0\"?>").substr(0, 23),
              "<?xml version=\"1.0\"?>\r\n");
}

TEST(XmlTest, ReadingKeepsLineEndsAndBlanksOfTexts) {
    XmlDocument doc;
    // The texts are read verbatim: the CR LF inside a text and its trailing blank stay, and a text
    // of one blank reads as " " and not as empty.
    ASSERT_TRUE(ParseXml("<R><Notes>line 1\r\nline 2 </Notes><Blank> </Blank></R>", doc));
    XmlElement root = doc.document_element();
    EXPECT_STREQ(ChildText(root, "Notes"), "line 1\r\nline 2 ");
    EXPECT_STREQ(ChildText(root, "Blank"), " ");
    // An absent child gives nullptr, which is not the same as an empty text.
    EXPECT_EQ(ChildText(root, "Missing"), nullptr);
}

TEST(XmlTest, WrittenTextReadsBackUnchanged) {
    XmlDocument doc;
    // The text holds every character the writer escapes plus a CR LF, so that the round trip
    // checks both escaping and line ends.
    AddChild(doc.append_child("R"), "Notes", "a\r\nb <&> c");
    XmlDocument back;
    ASSERT_TRUE(ParseXml(WriteXml(doc), back));
    EXPECT_STREQ(ChildText(back.document_element(), "Notes"), "a\r\nb <&> c");
}

TEST(XmlTest, RefusesTextThatIsNotXml) {
    XmlDocument doc;
    // Loose numbers, an element left open and empty input each make ParseXml return false.
    EXPECT_FALSE(ParseXml("1.5, 2.5\r\n", doc));
    EXPECT_FALSE(ParseXml("<open>", doc));
    EXPECT_FALSE(ParseXml("", doc));
}

// The plot-properties documents name elements "1DArray", "2DArray" and "3DArray", which XML
// does not allow; they are read all the same, and written back as they were.
TEST(XmlTest, ReadsElementNamesThatBeginWithADigit) {
    const std::string text =
        "<PROPERTIES>\r\n<!-- <1x> -->\r\n<1DArray>\r\n<grid>0</grid>\r\n"
        "<Axes><render_xmax>2</render_xmax></Axes>\r\n</1DArray>\r\n"
        "<2DArray><n><![CDATA[<3a>]]></n></2DArray>\r\n</PROPERTIES>\r\n";
    XmlDocument doc;
    ASSERT_TRUE(ParseXml(text, doc));
    XmlElement root = doc.document_element();
    EXPECT_STREQ(ChildText(root.child("1DArray"), "grid"), "0");
    EXPECT_STREQ(ChildText(root.child("1DArray").child("Axes"), "render_xmax"), "2");
    EXPECT_STREQ(ChildText(root.child("2DArray"), "n"), "<3a>");
    // The comment is dropped on reading, and the CDATA section comes back as escaped text, so the
    // writer's output differs from the input in just these places and in its line breaks.
    EXPECT_EQ(WriteXml(doc),
              "<PROPERTIES>\r\n<1DArray>\r\n<grid>0</grid>\r\n<Axes>\r\n"
              "<render_xmax>2</render_xmax>\r\n</Axes>\r\n</1DArray>\r\n"
              "<2DArray>\r\n<n>&lt;3a&gt;</n>\r\n</2DArray>\r\n</PROPERTIES>\r\n");
    // Digit-first names are still matched against their close tags: the inner element left open
    // fails the parse.
    EXPECT_FALSE(ParseXml("<1DArray><a></1DArray>", doc));
}

}  // namespace
}  // namespace orvane
