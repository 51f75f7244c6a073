// What every plot keeps apart from its window: the properties of CPlot and CDataCtrl, the
// plot-properties document (root PROPERTIES) with its Save, Load and Restore commands, and the
// plot's settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "display/ColorValue.h"
#include "platform/Settings.h"
#include "platform/Xml.h"

namespace orvane {

// The filter of the plot-properties Save and Load dialogs.
inline constexpr char kPlotPropertiesFilter[] = "Plot Properties (*.xml)|*.xml||";
// What ShowIdleStatus puts into the status bar when the cursor leaves a plot.
inline constexpr char kIdleStatusText[] = "Ready - For Help, Press (F1)";

// The display font of the running application, or the default font when none runs.
DisplayFont ApplicationDisplayFont();

// A plot's text colour that stands for the text colour of the look the program shows (the top
// byte marks it: no colour the program makes has one). Where a plot's own font has no colour of
// its own, its texts follow the look; older programs read the value as black.
inline constexpr ColorValue kLookTextColor = 0xFF000000u;

// The properties of CPlot. Each class level writes one part of the properties document and
// reads it back; the document text is the house XML layout (no declaration, one element per
// line, CR LF).
class PlotModel {
public:
    // The font starts as the application's display font, in the look's colour.
    PlotModel();
    virtual ~PlotModel() = default;
    PlotModel(const PlotModel&) = default;
    PlotModel& operator=(const PlotModel&) = default;

    // --- The plot-properties document ---
    // Starts a new document: root PROPERTIES with draw3d and drawtitle ("1" or "0"), then the
    // elements of each derived level in class order.
    void WriteXml(XmlDocument& doc) const;
    // Each level takes the values present under PROPERTIES; absent elements leave values
    // unchanged, unknown ones are ignored, and a document of another root changes nothing.
    // Values a plot cannot use (a NaN limit, an unknown palette, a resolution below 1) are
    // ignored too. The caller rebuilds afterwards.
    void ReadXml(const XmlDocument& doc);
    std::string PropertiesText() const;
    // Reads a document text; a text that is not XML changes nothing.
    void ReadPropertiesText(std::string_view text);

    // --- Settings, in the section the owning view names ---
    // usesystemfont (default 1): the application's display font (with kLookTextColor), else
    // "Font name" ("Arial"),
    // "Font size" (−13), "Font weight" (400), "Font italic" (0), "Font underline" (0) and
    // "Font color" (kLookTextColor); then drawtitle (1) and draw3d (1).
    virtual void LoadSettings(const ISettings& settings, const std::string& section);
    // With usesystemfont off, first the six font values; then usesystemfont, drawtitle, draw3d.
    virtual void SaveSettings(ISettings& settings, const std::string& section) const;

    // --- Previous properties ---
    // Before a properties dialog, a zoom or a new data set changes anything, the current
    // properties become the previous ones.
    void StorePreviousProperties();
    // "&Restore": the previous properties are read and the current ones take their place, so a
    // second Restore comes back. An empty snapshot reads nothing. The caller rebuilds.
    void RestorePreviousProperties();
    const std::string& PreviousProperties() const { return previous_; }

    // --- "&Save..." and "&Load..." ---
    // Writes the properties document; a file that cannot be written shows "Can't save %s".
    bool SaveProperties(const std::string& path) const;
    // Reads a properties file: the current properties become the previous ones, then the
    // file's are read. A file that cannot be opened changes nothing and says nothing; one over
    // kMaxOptionsFileBytes shows "XML file too long" and changes nothing. True when the file was
    // read (the caller then rebuilds and repaints).
    bool LoadProperties(const std::string& path);
    // The commands with their file dialogs ("Plot Properties (*.xml)|*.xml||"); false on cancel.
    bool SavePropertiesCommand() const;
    bool LoadPropertiesCommand();

    // The display font changed ("&Font..."): a plot using the system font takes it (with
    // kLookTextColor).
    void DisplayFontChanged(const DisplayFont& displayFont);

    bool draw3d = true;  // "3D Effects"
    bool drawTitle = true;
    std::string title;  // set by the owning view
    bool useSystemFont = true;
    DisplayFont font;  // with its colour, the plot's own text colour (see OwnTextColor)
    // The default of "Font color".
    ColorValue windowTextColor = kLookTextColor;

    // The colour the plot's texts take when the plot sets one: its font's colour, unless that is
    // kLookTextColor. A plot that takes the display font (whose colour the user does not choose)
    // takes kLookTextColor with it, so that its texts follow the look.
    std::optional<ColorValue> OwnTextColor() const;

protected:
    // Appends this level's elements to PROPERTIES (derived levels call the base first).
    virtual void WriteProperties(XmlElement root) const;
    // Reads this level's elements from PROPERTIES (derived levels call the base first).
    virtual void ReadProperties(XmlElement root);

private:
    std::string previous_;
};

// What a drag of the left mouse button does in a plot (numbered as the plots have always
// numbered them).
enum class PlotTool {
    Zoom = 0,      // the zoom rectangle of the 2D plots
    MaxLimit = 1,  // "Set Ma&x Display Limit"
    MinLimit = 2,  // "Set M&in Display Limit"
    Line = 3,      // "&Line Profile"
    // The overlay tools: masks and obscurations, then paths.
    Circle = 4,
    Polygon = 5,
    Ellipse = 6,
    FreeformPath = 7,
    EccentricPath = 8,
    ArcPath = 9,
};

// The properties of CDataCtrl: plots with numbers on axes.
class DataPlotModel : public PlotModel {
public:
    // Adds drawrulers (default 1) after the values of PlotModel.
    void LoadSettings(const ISettings& settings, const std::string& section) override;
    void SaveSettings(ISettings& settings, const std::string& section) const override;

    bool drawRulers = true;
    PlotTool toolMode = PlotTool::Zoom;
    // Choosing a tool's command again returns to the zoom.
    void ToggleTool(PlotTool tool) { toolMode = toolMode == tool ? PlotTool::Zoom : tool; }

protected:
    // DataCtrl with its child drawrulers.
    void WriteProperties(XmlElement root) const override;
    void ReadProperties(XmlElement root) override;
};

}  // namespace orvane
