// The calculation-options document of the document views (root CALC_OPTIONS, one child element
// per view) with its "&Save...", "&Load..." and "Restore" commands.
#pragma once

#include <string>
#include <string_view>

#include "platform/Xml.h"

namespace orvane {

// The filter of the calculation-options Save and Load dialogs.
inline constexpr char kCalcOptionsFilter[] = "Calculation Options (*.xml)|*.xml||";

// The options side of a view (CCoordinateDataView). A view overrides WriteOptions and
// ReadOptions to add and read its own element (for example 3D_Options, Zernike_Fit_Opt) and
// OptionsChanged to update itself as for a full change (hint 3).
class CalcOptionsHost {
public:
    virtual ~CalcOptionsHost() = default;

    // Starts a new document whose root is CALC_OPTIONS; each view appends its own child
    // element (call the base first).
    virtual void WriteOptions(XmlDocument& doc) const;
    // Each view reads its element among the children of CALC_OPTIONS; the base reads nothing.
    // `root` is the CALC_OPTIONS element.
    virtual void ReadOptions(XmlElement root) {}
    // After Load and Restore: the view updates itself with hint 3.
    virtual void OptionsChanged() {}

    std::string OptionsText() const;
    // Reads a document text: nothing unless it is XML with the root CALC_OPTIONS.
    void ReadOptionsText(std::string_view text);

    // An options dialog keeps the current options before applying new ones.
    void StorePreviousOptions();
    // "Restore": the previous options are read and the current ones take their place (a second
    // Restore comes back); an empty snapshot reads nothing. Then OptionsChanged.
    void RestorePreviousOptions();
    const std::string& PreviousOptions() const { return previous_; }

    // Writes the options document; a file that cannot be written shows "Can't save %s".
    bool SaveOptions(const std::string& path) const;
    // Reads an options file: the current options become the previous ones, the file's are read,
    // then OptionsChanged. A file that cannot be opened changes nothing and says nothing; a file
    // over kMaxOptionsFileBytes (16 MiB; the limit of 4 GB is far beyond any options file) shows
    // "XML file too long" and changes nothing. True when the file was read.
    bool LoadOptions(const std::string& path);
    // The commands with their file dialogs ("Calculation Options (*.xml)|*.xml||"); false on
    // cancel.
    bool SaveOptionsCommand() const;
    bool LoadOptionsCommand();

private:
    std::string previous_;
};

}  // namespace orvane
