// The file service of the HDF5 measurement files (".h5") of 4Sight interferometer software.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "filetypes/FileService.h"
#include "filetypes/TemplateChooser.h"

namespace orvane {

// An ".h5" file holds a group "4D" of file attributes and one group per measurement
// ("measurement0", ...), each with attributes, a group "analyzed/opts" of option strings and a
// group "genraw" whose 2-D float dataset "data" holds heights in waves.
//
// Loading reads the first measurement: the stored heights are the waves as found, with
// intrinsicScale = 1e6/λ (λ in nm from the "wavelength" text) per "mm", shown in "micron".
// The largest float (and any NaN or infinite value) marks an invalid pixel. From "xpix" (a
// number and a unit word) and "aspect" the pixel (column, row) lies at (sx·column, −sy·row):
// for "m" and "mm" in millimetres (shown in "m"), for any other unit the grid keeps pixel
// units. The notes become the file's version and date and the measurement's attributes.
//
// The service keeps a template model between calls: a load or a template file replaces it,
// the No answer of PrepareSave resets it, and a save writes its file attributes, measurement
// attributes and options with the fixed "genraw" attributes and the data (as float waves of
// 632.8 nm, deflate level 6, one chunk). A surface whose pixels are unrotated and in a length
// unit gets its pixel size instead of the fixed one: "xpix" the width in "mm" (written as the
// instrument writes it, "0.00711100000000000010 mm", and read back to the same double) and
// "aspect" height ÷ width (single precision: the height reads back within 6e-8 of itself);
// the template's first measurement then holds these two values too.
//
// Every string attribute is read whole, whatever its stored size (a value cut short could
// change its unit); written strings take the listed sizes or more when the value needs it.
// Files that are not HDF5, lack a measurement with data, or hold attributes or a dataset of
// the wrong kind fail with "Can't read <path>"; a failed save shows "Can't save <path>".
//
// Reading (loads and template files) runs the HDF5 library in the separate reader process
// orvane-h5read (see H5ReaderProcess.h), so that a damaged file that faults the library
// costs a failed load, never the program: a reader that crashes, lies, stays silent for a
// minute or cannot be started ends in "Can't read <path>" (a reader that cannot be started
// also leaves a line on stderr). A failed load leaves the surface as it was; a cancelled one
// does too and shows nothing. Progress follows the rows as they arrive. Writing stays in
// this process.
class _4SightFile : public TemplatedFileService {
public:
    static constexpr size_t kOptionCount = 19;

    struct Measurement {
        std::string title, date, guid, note;
        std::array<std::string, kOptionCount> options;  // in the order of OptionNames()
        std::string heightUnits = "wv";
        float aspect = 1.0f;
        std::string xpix = "1.0";
        std::string wavelength = "632.8 nm";
        float wedge = 1.0f;
        std::string lutType = "opd";
        int rows = 0, cols = 0;  // of "genraw/data"; 0 × 0 when there is none
    };
    struct Model {
        std::string fileVersion = "0.4";
        std::string date;  // local time of the reset, "%a %b %d %H:%M:%S %Y"
        std::string schemaUrl;
        int measurementCount = 0;  // the "nummeas" attribute
        std::vector<Measurement> measurements;
    };

    _4SightFile();

    // Replaces the template model with the model of the file at `path` (without its data).
    // On failure shows "Can't read <path>" and leaves the default model.
    bool LoadTemplate(const std::string& path) override;
    void ResetTemplate() override;
    const Model& Template() const { return template_; }

    // Names and written sizes of the attributes of "analyzed/opts".
    static const std::array<const char*, kOptionCount>& OptionNames();
    static const std::array<int, kOptionCount>& OptionSizes();

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;

    Model template_;
};

}  // namespace orvane
