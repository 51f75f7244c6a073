// The properties document, settings and previous-properties swap of every plot.
#include "display/PlotModel.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "display/OptionsFile.h"
#include "display/PropertyXml.h"

namespace orvane {
namespace {

// The root element that WriteXml writes and that ReadXml and ParseOptionsRoot require; a document
// under any other root is left unread.
constexpr char kRoot[] = "PROPERTIES";

// The display font's face for a plot that uses the system font; its texts take the look's colour.
DisplayFont SystemFont(DisplayFont displayFont) {
    // Setting the colour to kLookTextColor makes OwnTextColor return nullopt, so the plot's texts
    // follow the look rather than a colour of the font's own.
    displayFont.color = kLookTextColor;
    return displayFont;
}

}  // namespace

DisplayFont ApplicationDisplayFont() {
    const COrvaneApp* app = COrvaneApp::Instance();
    // With no running application, a default-constructed font is used.
    return app ? app->Font() : DisplayFont{};
}

PlotModel::PlotModel() : font(SystemFont(ApplicationDisplayFont())) {}

void PlotModel::WriteXml(XmlDocument& doc) const {
    // Resetting discards whatever the document held, so PROPERTIES becomes its only root and
    // repeated writes into one document never pile up.
    doc.reset();
    // WriteProperties is virtual, so a DataPlotModel appends its DataCtrl element after the base
    // flags.
    WriteProperties(doc.append_child(kRoot));
}

void PlotModel::ReadXml(const XmlDocument& doc) {
    XmlElement root = doc.document_element();
    if (root && std::string_view(root.name()) == kRoot) ReadProperties(root);
}

std::string PlotModel::PropertiesText() const {
    XmlDocument doc;
    WriteXml(doc);
    return orvane::WriteXml(doc);
}

void PlotModel::ReadPropertiesText(std::string_view text) {
    XmlDocument doc;
    if (ParseOptionsRoot(text, doc, kRoot)) ReadXml(doc);
}

void PlotModel::WriteProperties(XmlElement root) const {
    detail::AddFlag(root, "draw3d", draw3d);
    detail::AddFlag(root, "drawtitle", drawTitle);
}

void PlotModel::ReadProperties(XmlElement root) {
    detail::ReadFlag(root, "draw3d", draw3d);
    detail::ReadFlag(root, "drawtitle", drawTitle);
}

void PlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    // When the system font is on, the saved font keys are not read at all and the application's
    // font replaces them.
    useSystemFont = settings.GetInt(section, "usesystemfont", 1) != 0;
    if (useSystemFont) {
        font = SystemFont(ApplicationDisplayFont());
    } else {
        // windowTextColor is the value taken when the section has no "Font color" key.
        font = ReadFontKeys(settings, section, windowTextColor);
    }
    drawTitle = settings.GetInt(section, "drawtitle", 1) != 0;
    draw3d = settings.GetInt(section, "draw3d", 1) != 0;
}

void PlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    // With the system font on, no font keys are written at all.
    if (!useSystemFont) WriteFontKeys(settings, section, font);
    settings.SetInt(section, "usesystemfont", useSystemFont ? 1 : 0);
    settings.SetInt(section, "drawtitle", drawTitle ? 1 : 0);
    settings.SetInt(section, "draw3d", draw3d ? 1 : 0);
}

void PlotModel::StorePreviousProperties() {
    previous_ = PropertiesText();
}

void PlotModel::RestorePreviousProperties() {
    // The current text must be taken before the snapshot is read; it then becomes the snapshot, so
    // two Restores in a row come back to where they began.
    std::string current = PropertiesText();
    ReadPropertiesText(previous_);
    previous_ = std::move(current);
}

bool PlotModel::SaveProperties(const std::string& path) const {
    return WriteOptionsFile(path, PropertiesText());
}

bool PlotModel::LoadProperties(const std::string& path) {
    std::string text;
    // Every result other than Read returns here, before the snapshot, so a failed load leaves both
    // the current and the previous properties as they were.
    if (ReadOptionsFile(path, text) != OptionsFileRead::Read) return false;
    // The snapshot is taken only once the file has been read, so a Restore undoes exactly this
    // load.
    StorePreviousProperties();
    ReadPropertiesText(text);
    return true;
}

bool PlotModel::SavePropertiesCommand() const {
    const std::optional<std::string> path = AskOptionsSavePath(kPlotPropertiesFilter);
    // A cancelled dialog yields no path, and the short-circuit then returns false without writing
    // anything.
    return path && SaveProperties(*path);
}

bool PlotModel::LoadPropertiesCommand() {
    const std::optional<std::string> path = AskOptionsOpenPath(kPlotPropertiesFilter);
    return path && LoadProperties(*path);
}

std::optional<ColorValue> PlotModel::OwnTextColor() const {
    if (font.color == kLookTextColor) return std::nullopt;
    return font.color;
}

void PlotModel::DisplayFontChanged(const DisplayFont& displayFont) {
    // A plot with its own font ignores the new display font.
    if (useSystemFont) font = SystemFont(displayFont);
}

void DataPlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    PlotModel::LoadSettings(settings, section);
    drawRulers = settings.GetInt(section, "drawrulers", 1) != 0;
}

void DataPlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    PlotModel::SaveSettings(settings, section);
    settings.SetInt(section, "drawrulers", drawRulers ? 1 : 0);
}

void DataPlotModel::WriteProperties(XmlElement root) const {
    PlotModel::WriteProperties(root);
    detail::AddFlag(AddChild(root, "DataCtrl"), "drawrulers", drawRulers);
}

void DataPlotModel::ReadProperties(XmlElement root) {
    PlotModel::ReadProperties(root);
    // A missing DataCtrl element leaves drawRulers unchanged, just as an absent flag does.
    if (XmlElement dataCtrl = root.child("DataCtrl"))
        detail::ReadFlag(dataCtrl, "drawrulers", drawRulers);
}

}  // namespace orvane
