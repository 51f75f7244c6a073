// The plot-properties document: its text, reading it back, hostile files, Save, Load and
// Restore, and the plots' settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/UiRequests.h"
#include "display/OptionsFile.h"
#include "display/Plot2DModel.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

// The Gradient block that a plot with no pegs added writes. The surface and array texts below
// splice it in straight after the palette mode and colour-bar elements, so a change to the
// gradient's default text shows up in each expected document at once.
const char kDefaultGradient[] =
    "<Gradient>\r\n"
    "<out_of_range color=\"96\"/>\r\n"
    "<background color=\"6291456\"/>\r\n"
    "<startpeg color=\"16777215\"/>\r\n"
    "<endpeg color=\"0\"/>\r\n"
    "<Pegs size=\"0\"/>\r\n"
    "</Gradient>\r\n";

TEST(PlotProperties, SurfacePlotDocumentText) {
    SurfacePlotModel plot;
    plot.draw3d = false;
    plot.showHiddenFiducials = true;
    plot.drawNotes = false;
    plot.resolution = 512;
    // The window's fields run xMin, xMax, yMin, yMax, as the render_x and render_y elements of the
    // expected text show: -1.5 comes back as render_xmin.
    plot.window = {-1.5, 2.25, 0, 1e6};
    plot.paletteMode = PaletteMode::ContourGrayscale;
    plot.drawTitleStats = true;
    plot.zMin = -0.125;
    plot.zMax = 3.5;
    // The comparison is exact. Every element sits on its own line ending in CR LF, flags are
    // written as 0 or 1, and reals use six decimals, so 2.25 becomes 2.250000 and 1e6 becomes
    // 1000000.000000. Each maximum comes before its minimum, and ContourGrayscale is written as
    // palette number 3.
    const std::string expected = std::string() +
                                 "<PROPERTIES>\r\n"
                                 "<draw3d>0</draw3d>\r\n"
                                 "<drawtitle>1</drawtitle>\r\n"
                                 "<DataCtrl>\r\n"
                                 "<drawrulers>1</drawrulers>\r\n"
                                 "</DataCtrl>\r\n"
                                 "<CoordinateData>\r\n"
                                 "<show_fiducials>1</show_fiducials>\r\n"
                                 "<display_coords>0</display_coords>\r\n"
                                 "<show_hidden_fiducials>1</show_hidden_fiducials>\r\n"
                                 "<label_fiducials>1</label_fiducials>\r\n"
                                 "<number_fiducials>1</number_fiducials>\r\n"
                                 "<drawnotes>0</drawnotes>\r\n"
                                 "<resolution>512</resolution>\r\n"
                                 "<Axes>\r\n"
                                 "<render_xmax>2.250000</render_xmax>\r\n"
                                 "<render_xmin>-1.500000</render_xmin>\r\n"
                                 "<render_ymax>1000000.000000</render_ymax>\r\n"
                                 "<render_ymin>0.000000</render_ymin>\r\n"
                                 "</Axes>\r\n"
                                 "</CoordinateData>\r\n"
                                 "<Z_Axis>\r\n"
                                 "<drawtitlestats>1</drawtitlestats>\r\n"
                                 "<drawZcolorbarstats>1</drawZcolorbarstats>\r\n"
                                 "<palettemode>3</palettemode>\r\n" +
                                 kDefaultGradient +
                                 "<render_zmax>3.500000</render_zmax>\r\n"
                                 "<render_zmin>-0.125000</render_zmin>\r\n"
                                 "</Z_Axis>\r\n"
                                 "</PROPERTIES>\r\n";
    // Any change to element order, spacing or number format fails here, since the whole document
    // is compared as one string.
    EXPECT_EQ(plot.PropertiesText(), expected);
}

TEST(PlotProperties, EachPlotWritesItsOwnElementsAfterTheBase) {
    ImagePlotModel image;
    const std::string imageText = image.PropertiesText();
    // An image plot adds its CoordinateData block directly after the shared DataCtrl block and
    // ends the document with it.
    EXPECT_NE(imageText.find("</DataCtrl>\r\n<CoordinateData>\r\n"), std::string::npos);
    EXPECT_NE(imageText.find("</CoordinateData>\r\n</PROPERTIES>\r\n"), std::string::npos);
    // Image plots have no Z axis, so nothing named Z_Axis may appear anywhere in their text.
    EXPECT_EQ(imageText.find("Z_Axis"), std::string::npos);

    ArrayPlotModel array;
    array.paletteMode = PaletteMode::Custom;
    array.drawColorBarStats = false;
    array.window = {1, 2, 3, 4};
    array.zMin = -1;
    array.zMax = 1;
    // An array plot writes a 2DArray block in place of CoordinateData and Z_Axis. Custom is
    // palette number 8, and drawColorBarStats is stored under the drawZcolorbarstats element.
    const std::string head =
        "<PROPERTIES>\r\n<draw3d>1</draw3d>\r\n<drawtitle>1</drawtitle>\r\n"
        "<DataCtrl>\r\n<drawrulers>1</drawrulers>\r\n</DataCtrl>\r\n"
        "<2DArray>\r\n<palettemode>8</palettemode>\r\n"
        "<drawZcolorbarstats>0</drawZcolorbarstats>\r\n";
    const std::string tail =
        "<render_zmax>1.000000</render_zmax>\r\n<render_zmin>-1.000000</render_zmin>\r\n"
        "</2DArray>\r\n</PROPERTIES>\r\n";
    // Without spatial axes the window {1, 2, 3, 4} is left out of the text entirely, and only the
    // Z limits follow the gradient.
    EXPECT_EQ(array.PropertiesText(), head + kDefaultGradient + tail);
    // The X and Y window is kept only for a grid whose axes are lengths.
    array.hasSpatialAxes = true;
    // With spatial axes the same window appears between the gradient and the Z limits, in the
    // max-then-min order the surface plot uses.
    EXPECT_EQ(array.PropertiesText(),
              head + kDefaultGradient +
                  "<render_xmax>2.000000</render_xmax>\r\n<render_xmin>1.000000</render_xmin>\r\n"
                  "<render_ymax>4.000000</render_ymax>\r\n<render_ymin>3.000000</render_ymin>\r\n" +
                  tail);
}

TEST(PlotProperties, ReadingBackGivesTheSameDocument) {
    SurfacePlotModel written;
    written.drawTitle = false;
    written.drawRulers = false;
    written.displayCoords = true;
    written.resolution = 1000;
    written.window = {-3, 4, -5, 6};
    written.paletteMode = PaletteMode::StretchedColor;
    written.drawColorBarStats = false;
    // Adding a peg makes the gradient differ from kDefaultGradient, so the round trip also covers
    // a non-default Gradient block.
    written.falseColor.Gradient().AddPeg(255, 1000);
    written.zMin = -2;
    written.zMax = 7;
    SurfacePlotModel read;
    read.ReadPropertiesText(written.PropertiesText());
    EXPECT_EQ(read.PropertiesText(), written.PropertiesText());
    // Equal texts alone could come from a gradient that is written but never read. The peg count
    // shows that the peg itself was restored.
    EXPECT_EQ(read.falseColor.Gradient().PegCount(), 1);
}

TEST(PlotProperties, ReadingTakesWhatIsPresentInAnyOrder) {
    SurfacePlotModel plot;
    // Set beforehand so that a document without DataCtrl can be seen to leave the rulers as they
    // were.
    plot.drawRulers = true;
    // No DataCtrl: the rulers stay; elements in another order and unknown ones are fine.
    plot.ReadPropertiesText(
        "<PROPERTIES><unknown>5</unknown><drawtitle>0</drawtitle>"
        "<Z_Axis><render_zmin>-4</render_zmin><palettemode>5</palettemode></Z_Axis>"
        "<CoordinateData><Axes><render_ymin>2.5</render_ymin></Axes>"
        "<resolution>300.9</resolution></CoordinateData></PROPERTIES>");
    EXPECT_TRUE(plot.drawRulers);
    EXPECT_FALSE(plot.drawTitle);
    // draw3d is absent from the document, so it keeps the model's default of on.
    EXPECT_TRUE(plot.draw3d);
    EXPECT_EQ(plot.zMin, -4);
    // Only render_zmin is given, so zMax keeps its default of 0.
    EXPECT_EQ(plot.zMax, 0);
    // Palette number 5 reads as ContourLines.
    EXPECT_EQ(plot.paletteMode, PaletteMode::ContourLines);
    EXPECT_EQ(plot.window.yMin, 2.5);
    EXPECT_EQ(plot.resolution, 300u);  // read as a real number and truncated

    // drawrulers "0" switches the rulers off; a flag is on only for the text "1".
    plot.ReadPropertiesText(
        "<PROPERTIES><DataCtrl><drawrulers>0</drawrulers></DataCtrl>"
        "<draw3d>true</draw3d></PROPERTIES>");
    EXPECT_FALSE(plot.drawRulers);
    // The text "true" is not "1", so draw3d is switched off rather than left alone.
    EXPECT_FALSE(plot.draw3d);
}

TEST(PlotProperties, ValuesAPlotCannotUseChangeNothing) {
    SurfacePlotModel plot;
    plot.resolution = 256;
    plot.paletteMode = PaletteMode::Grayscale;
    plot.zMax = 1;
    plot.window = {0, 1, 0, 1};
    // Taken once, so each hostile document must leave every value untouched. A single value
    // changed by one input would also fail every later case.
    const std::string before = plot.PropertiesText();
    // The inputs cover text that is not XML, an empty string, a wrong root, an unclosed document,
    // and resolutions that are negative, below 1, not numeric or NaN. They also include non-finite
    // axis bounds, an overflowing Z maximum, and palette numbers 9, 0 and INT_MIN. Because the
    // unclosed document is rejected as a whole, its draw3d of 0 is not applied either.
    const char* hostile[] = {
        "not XML at all",
        "",
        "<OTHER><draw3d>0</draw3d></OTHER>",
        "<PROPERTIES><draw3d>0</draw3d>",  // not well-formed
        "<PROPERTIES><CoordinateData><resolution>-256</resolution></CoordinateData></PROPERTIES>",
        "<PROPERTIES><CoordinateData><resolution>0.5</resolution></CoordinateData></PROPERTIES>",
        "<PROPERTIES><CoordinateData><resolution>abc</resolution></CoordinateData></PROPERTIES>",
        "<PROPERTIES><CoordinateData><resolution>nan</resolution></CoordinateData></PROPERTIES>",
        "<PROPERTIES><CoordinateData><Axes><render_xmax>nan</render_xmax>"
        "<render_ymin>-inf</render_ymin></Axes></CoordinateData></PROPERTIES>",
        "<PROPERTIES><Z_Axis><render_zmax>1e999</render_zmax><palettemode>9</palettemode>"
        "</Z_Axis></PROPERTIES>",
        "<PROPERTIES><Z_Axis><palettemode>0</palettemode></Z_Axis></PROPERTIES>",
        "<PROPERTIES><Z_Axis><palettemode>-2147483648</palettemode></Z_Axis></PROPERTIES>",
    };
    for (const char* text : hostile) {
        plot.ReadPropertiesText(text);
        // Streaming the input names the hostile document that changed a value.
        EXPECT_EQ(plot.PropertiesText(), before) << text;
    }
    // A gigantic resolution is bounded rather than refused.
    plot.ReadPropertiesText(
        "<PROPERTIES><CoordinateData><resolution>4294967295</resolution></CoordinateData>"
        "</PROPERTIES>");
    // The largest 32-bit value is clamped to kMaxRenderResolution, not rejected like the values
    // above.
    EXPECT_EQ(plot.resolution, kMaxRenderResolution);
}

TEST(PlotProperties, RestoreSwapsWithThePreviousProperties) {
    SurfacePlotModel plot;
    // An empty snapshot reads nothing and keeps the current properties as the new snapshot.
    plot.drawTitle = false;
    // No snapshot has been stored yet. Restoring leaves the current values in place, and drawTitle
    // stays off.
    plot.RestorePreviousProperties();
    EXPECT_FALSE(plot.drawTitle);
    EXPECT_EQ(plot.PreviousProperties(), plot.PropertiesText());

    const std::string start = plot.PropertiesText();
    // The snapshot holds the document text of the moment, so later edits to zMax and the palette
    // are not in it.
    plot.StorePreviousProperties();
    plot.zMax = 9;
    plot.paletteMode = PaletteMode::Custom;
    const std::string changed = plot.PropertiesText();
    // Restore swaps the snapshot and the current properties. The changed text becomes the new
    // snapshot, which is why a second restore brings it back.
    plot.RestorePreviousProperties();
    EXPECT_EQ(plot.PropertiesText(), start);
    plot.RestorePreviousProperties();
    EXPECT_EQ(plot.PropertiesText(), changed);
}

// Each test gets its own temporary folder. messages collects what the code reports, so tests can
// check both the wording and the absence of messages.
class PropertiesFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    RecordingMessageSink messages;
};

TEST_F(PropertiesFiles, SavedFileLoadsIntoAnotherPlot) {
    SurfacePlotModel saved;
    saved.zMax = 12;
    saved.showFiducials = false;
    const std::string path = dir.File("plot.xml");
    ASSERT_TRUE(saved.SaveProperties(path));
    // The saved file holds exactly the document text, byte for byte, with nothing added before or
    // after it.
    EXPECT_EQ(test::ReadFileBytes(path), saved.PropertiesText());

    SurfacePlotModel loaded;
    const std::string before = loaded.PropertiesText();
    ASSERT_TRUE(loaded.LoadProperties(path));
    EXPECT_EQ(loaded.PropertiesText(), saved.PropertiesText());
    // Loading stores the properties held before the load as the snapshot, so one restore undoes
    // the load.
    EXPECT_EQ(loaded.PreviousProperties(), before);
    loaded.RestorePreviousProperties();
    EXPECT_EQ(loaded.PropertiesText(), before);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PropertiesFiles, AFailedSaveSaysSo) {
    SurfacePlotModel plot;
    const std::string path = dir.File("missing-folder/plot.xml");
    EXPECT_FALSE(plot.SaveProperties(path));
    // A save into a folder that does not exist returns false and reports one message naming the
    // path.
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Can't save " + path});
}

TEST_F(PropertiesFiles, LoadOfWhatIsNotAPropertiesFile) {
    SurfacePlotModel plot;
    plot.zMax = 3;
    // The snapshot holds zMax 3, while the current properties below hold zMax 4. This lets each
    // case tell which of the two it touched.
    plot.StorePreviousProperties();
    const std::string snapshot = plot.PreviousProperties();
    plot.zMax = 4;
    const std::string current = plot.PropertiesText();

    // Files that cannot be opened: nothing changes, nothing is said.
    EXPECT_FALSE(plot.LoadProperties(dir.File("absent.xml")));
    // A directory cannot be opened as a file either. Like the absent file, it fails without a
    // message and without touching the snapshot.
    EXPECT_FALSE(plot.LoadProperties(dir.Path().string()));
    EXPECT_EQ(plot.PreviousProperties(), snapshot);
    EXPECT_TRUE(messages.Messages().empty());

    // Far too large for a properties file: refused before it is read.
    const std::string huge = dir.File("huge.xml");
    test::WriteFileBytes(huge, "<PROPERTIES>");
    // Only the size matters: the file is grown one byte past kMaxOptionsFileBytes, so the limit is
    // checked before any of the content is parsed.
    std::filesystem::resize_file(huge, kMaxOptionsFileBytes + 1);
    EXPECT_FALSE(plot.LoadProperties(huge));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"XML file too long"});
    EXPECT_EQ(plot.PreviousProperties(), snapshot);
    EXPECT_EQ(plot.PropertiesText(), current);

    // Not XML: the file was read, so the snapshot is replaced, but no value changes.
    const std::string text = dir.File("notes.xml");
    test::WriteFileBytes(text, "just some notes");
    // A file that opens and reads counts as loaded even when its text is not a properties
    // document. The snapshot is replaced by the current text, and the values stay as they were.
    EXPECT_TRUE(plot.LoadProperties(text));
    EXPECT_EQ(plot.PropertiesText(), current);
    EXPECT_EQ(plot.PreviousProperties(), current);
}

// File dialogs answered from a script.
class ScriptedDialogs : public PresetUiRequests {
public:
    // Each request is kept for later checks. An empty answer stands for a cancelled dialog.
    std::optional<std::string> SaveFileName(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return answer;
    }
    std::vector<std::string> OpenFileNames(const OpenFileRequest& request) override {
        openRequests.push_back(request);
        // A cancelled open returns an empty list. Otherwise the list holds exactly the scripted
        // path.
        return answer ? std::vector<std::string>{*answer} : std::vector<std::string>{};
    }
    std::optional<std::string> answer;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<OpenFileRequest> openRequests;
};

TEST_F(PropertiesFiles, CommandsAskForTheFileWithThePlotPropertiesFilter) {
    ScriptedDialogs dialogs;
    ScopedUiRequests install(dialogs);
    SurfacePlotModel plot;
    plot.zMin = -6;
    // answer is still empty here, so the save is cancelled and returns false, though the request
    // is still recorded.
    EXPECT_FALSE(plot.SavePropertiesCommand());  // cancelled
    dialogs.answer = dir.File("chosen.xml");
    EXPECT_TRUE(plot.SavePropertiesCommand());
    // Two save requests: the cancelled one and the one answered with chosen.xml.
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].filter, "Plot Properties (*.xml)|*.xml||");
    EXPECT_EQ(dialogs.saveRequests[1].defaultExtension, ".xml");

    SurfacePlotModel other;
    // The open dialog is answered with the same chosen.xml, so the other plot loads the zMin of -6
    // saved above.
    EXPECT_TRUE(other.LoadPropertiesCommand());
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].filter, "Plot Properties (*.xml)|*.xml||");
    EXPECT_EQ(other.zMin, -6);
}

TEST(PlotSettings, SurfacePlotKeysAndDefaults) {
    MemorySettings settings;
    SurfacePlotModel plot;
    // With nothing stored, loading leaves the defaults, and saving then writes every key listed
    // below.
    plot.LoadSettings(settings, "2D Surface");  // an empty store gives the defaults
    plot.SaveSettings(settings, "2D Surface");
    struct IntKey {
        const char* key;
        int value;
    } ints[] = {
        {"usesystemfont", 1},
        {"drawtitle", 1},
        {"draw3d", 1},
        {"drawrulers", 1},
        {"show_fiducials", 1},
        {"display_coords", 0},
        {"show_hidden_fiducials", 0},
        {"label_fiducials", 1},
        {"number_fiducials", 1},
        {"drawnotes", 1},
        {"palette", 1},
        {"display_stats", 0},
        {"display_confidence", 1},
    };
    for (const IntKey& k : ints) {
        EXPECT_TRUE(settings.Has("2D Surface", k.key)) << k.key;
        // The fallback of -99 matches no expected value, so a key that is missing or unreadable
        // cannot pass by accident.
        EXPECT_EQ(settings.GetInt("2D Surface", k.key, -99), k.value) << k.key;
    }
    // The resolution is stored as a string, not as an integer.
    EXPECT_EQ(settings.GetString("2D Surface", "resolution", ""), "256");
    std::string palette;
    EXPECT_TRUE(settings.GetBinary("2D Surface", "custom_palette", palette));
    // The custom palette is kept as a 20-byte binary value.
    EXPECT_EQ(palette.size(), 20u);
    // The system font is in use, so no font of the plot's own is written.
    EXPECT_FALSE(settings.Has("2D Surface", "Font name"));
}

TEST(PlotSettings, StoredValuesAreReadBackAndUnusableOnesIgnored) {
    MemorySettings settings;
    SurfacePlotModel written;
    written.useSystemFont = false;
    // The font fields run name, size, weight, italic, underline and colour, as the keys checked
    // below show.
    written.font = {"Courier", -20, 700, true, false, 0x00112233};
    written.draw3d = false;
    written.drawRulers = false;
    written.labelFiducials = false;
    written.resolution = 777;
    written.paletteMode = PaletteMode::StretchedGrayscale;
    written.drawTitleStats = true;
    written.falseColor.Gradient().AddPeg(0x0000FF00, 100);
    written.SaveSettings(settings, "S");
    EXPECT_EQ(settings.GetString("S", "Font name", ""), "Courier");
    EXPECT_EQ(settings.GetInt("S", "Font size", 0), -20);
    EXPECT_EQ(settings.GetInt("S", "Font weight", 0), 700);
    EXPECT_EQ(settings.GetInt("S", "Font italic", 0), 1);
    // The fallback of 1 means an underline key that was never written would fail this check.
    EXPECT_EQ(settings.GetInt("S", "Font underline", 1), 0);
    EXPECT_EQ(settings.GetInt("S", "Font color", 0), 0x00112233);

    SurfacePlotModel read;
    read.LoadSettings(settings, "S");
    EXPECT_FALSE(read.useSystemFont);
    EXPECT_EQ(read.font.name, "Courier");
    EXPECT_EQ(read.font.size, -20);
    EXPECT_TRUE(read.font.italic);
    EXPECT_EQ(read.font.color, 0x00112233u);
    EXPECT_FALSE(read.draw3d);
    EXPECT_FALSE(read.drawRulers);
    EXPECT_FALSE(read.labelFiducials);
    EXPECT_EQ(read.resolution, 777u);
    EXPECT_EQ(read.paletteMode, PaletteMode::StretchedGrayscale);
    EXPECT_TRUE(read.drawTitleStats);
    // The peg added before saving travels through the custom_palette binary value.
    EXPECT_EQ(read.falseColor.Gradient().PegCount(), 1);

    // A palette number that names no palette, a resolution that is no size and a font weight
    // of 0 leave what was there.
    settings.SetInt("S", "palette", 12);
    settings.SetString("S", "resolution", "-3");
    settings.SetInt("S", "Font weight", 0);
    read.LoadSettings(settings, "S");
    // Palette 12 names no palette, so the earlier StretchedGrayscale stays.
    EXPECT_EQ(read.paletteMode, PaletteMode::StretchedGrayscale);
    // The string "-3" is no size, so the resolution read before, 777, is kept.
    EXPECT_EQ(read.resolution, 777u);
    EXPECT_EQ(read.font.weight, 400);
}

TEST(PlotSettings, FontDefaultsAndTheSystemFont) {
    MemorySettings settings;
    settings.SetInt("S", "usesystemfont", 0);
    SurfacePlotModel plot;
    // The window text colour becomes the font colour when no colour is stored, as the check of
    // 0x00445566 shows.
    plot.windowTextColor = 0x00445566;
    plot.LoadSettings(settings, "S");
    // The stored settings hold only usesystemfont 0, so every font field comes from the defaults:
    // Arial, size -13, weight 400, neither italic nor underlined.
    EXPECT_EQ(plot.font.name, "Arial");
    EXPECT_EQ(plot.font.size, -13);
    EXPECT_EQ(plot.font.weight, 400);
    EXPECT_FALSE(plot.font.italic);
    EXPECT_FALSE(plot.font.underline);
    EXPECT_EQ(plot.font.color, 0x00445566u);

    // With the system font the stored face is not used, and a new display font is taken.
    settings.SetInt("S", "usesystemfont", 1);
    settings.SetString("S", "Font name", "Courier");
    plot.LoadSettings(settings, "S");
    // With the system font on, the stored face of Courier is ignored and the application's display
    // font is taken.
    EXPECT_EQ(plot.font.name, ApplicationDisplayFont().name);
    DisplayFont changed;
    changed.name = "Verdana";
    // While the plot uses the system font, a change of display font replaces the plot's font.
    plot.DisplayFontChanged(changed);
    EXPECT_EQ(plot.font.name, "Verdana");
    plot.useSystemFont = false;
    changed.name = "Tahoma";
    plot.DisplayFontChanged(changed);
    // Once the plot keeps a font of its own, later display-font changes leave it as it is.
    EXPECT_EQ(plot.font.name, "Verdana");
}

TEST(PlotSettings, ArrayAndImagePlotsKeepTheirOwnKeys) {
    MemorySettings settings;
    ArrayPlotModel array;
    array.paletteMode = PaletteMode::Grayscale;
    array.drawColorBarStats = false;
    array.SaveSettings(settings, "Surface Zernike Fit.Image");
    // Grayscale is stored as palette number 2.
    EXPECT_EQ(settings.GetInt("Surface Zernike Fit.Image", "palette", 0), 2);
    // drawColorBarStats is stored under display_confidence. The fallback of 1 shows that false is
    // really written as 0.
    EXPECT_EQ(settings.GetInt("Surface Zernike Fit.Image", "display_confidence", 1), 0);
    EXPECT_EQ(settings.GetInt("Surface Zernike Fit.Image", "drawrulers", 0), 1);
    // Array plots write no fiducial keys, while the shared keys such as drawrulers are still
    // written.
    EXPECT_FALSE(settings.Has("Surface Zernike Fit.Image", "show_fiducials"));
    ArrayPlotModel read;
    read.LoadSettings(settings, "Surface Zernike Fit.Image");
    EXPECT_EQ(read.paletteMode, PaletteMode::Grayscale);
    EXPECT_FALSE(read.drawColorBarStats);

    ImagePlotModel image;
    image.SaveSettings(settings, "Image View");
    EXPECT_TRUE(settings.Has("Image View", "show_fiducials"));
    // Image plots write their fiducial keys but no palette.
    EXPECT_FALSE(settings.Has("Image View", "palette"));
}

}  // namespace
}  // namespace orvane
