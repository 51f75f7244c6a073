// The dialogs a document needs in the middle of its work, behind one replaceable interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geometry/Mask.h"
#include "platform/ProcessWide.h"

namespace orvane {

class Image;

// A file-save dialog: the filter ("desc (*.x)|*.x|...||"), the proposed name, the default
// extension (".srf") and the filter entry preselected (1-based).
struct SaveFileRequest {
    std::string filter;
    std::string proposedName;
    std::string defaultExtension;
    int filterIndex = 1;
};

// A file-open dialog: the filter, the entry it starts on (1-based) and whether several files
// may be chosen.
struct OpenFileRequest {
    std::string title;
    std::string filter;
    int filterIndex = 1;
    bool multiple = false;
};

// The "Resample" dialog: the current size (shown), the new size and interpolation (preset,
// answered). With `squarePixels` the columns follow the rows through `aspect` (extent width ÷
// height).
struct ResampleRequest {
    int currentRows = 0;
    int currentColumns = 0;
    bool squarePixels = true;
    double aspect = 1.0;
    int rows = 0;
    int columns = 0;
    bool bilinear = false;
};

// The aberration sheet ("Adjust Aberration", "Remove Aberration"): the ticked terms in
// ascending order, the highest term offered, the normalization radius in the interpreted
// lateral unit shown beside it, and the number of points to sample.
struct AberrationRequest {
    std::string title;
    std::vector<int> terms;
    int highestTerm = 8;
    double radius = 0.0;
    std::string radiusUnits;
    int sampleTarget = 1000;
    // The surface's coordinate origin lies outside its valid data: the sheet says so, since the
    // fit is about that origin.
    bool originOutsideData = false;
};

// "Calculate Overlay Statistics": which overlay maps to make.
struct OverlayStatisticsRequest {
    bool pv = false;
    bool rms = false;
};

// The "Calculation Options" sheet of the image-list phase commands. `opdScale` and
// `calculationMask` say which pages it shows; `modulation` is the picture the mask page shows
// (owned by the caller for the time of the request); `mask` is what the user drew on it.
struct PhaseOptionsRequest {
    double intensityThreshold = 0.02;
    double modulationThreshold = 0.3;
    double wavelength = 632.8;  // nm
    double wedge = 0.5;         // waves per fringe
    bool opdScale = false;
    bool calculationMask = false;
    const Image* modulation = nullptr;
    CMask mask;
};

// Every request answers false (or nothing) when the user cancels; requests change their
// argument only to give the answers.
class IUiRequests {
public:
    virtual ~IUiRequests() = default;
    // The chosen path, after the overwrite question for an existing file
    // (OverwriteQuestionText); nothing on cancel.
    virtual std::optional<std::string> SaveFileName(const SaveFileRequest& request) = 0;
    // The chosen paths in the dialog's order; empty on cancel.
    virtual std::vector<std::string> OpenFileNames(const OpenFileRequest& request) = 0;
    virtual bool Resample(ResampleRequest& request) = 0;
    virtual bool AdjustAberration(AberrationRequest& request) = 0;
    virtual bool OverlayStatistics(OverlayStatisticsRequest& request) = 0;
    virtual bool PhaseOptions(PhaseOptionsRequest& request) = 0;
};

// Accepts every preset as it stands; file dialogs are closed without a choice. What runs when
// nothing else was installed.
class PresetUiRequests : public IUiRequests {
public:
    std::optional<std::string> SaveFileName(const SaveFileRequest&) override { return {}; }
    std::vector<std::string> OpenFileNames(const OpenFileRequest&) override { return {}; }
    bool Resample(ResampleRequest&) override { return true; }
    bool AdjustAberration(AberrationRequest&) override { return true; }
    bool OverlayStatistics(OverlayStatisticsRequest&) override { return true; }
    bool PhaseOptions(PhaseOptionsRequest&) override { return true; }
};

IUiRequests& CurrentUiRequests();
// Installs the requests for the whole process and returns the previous ones (nullptr for the
// default); nullptr restores the default.
IUiRequests* SetUiRequests(IUiRequests* requests);

using ScopedUiRequests = ScopedInstall<IUiRequests, SetUiRequests>;

// The question asked before a save dialog accepts an existing file: "%s already exists:\n",
// "Size: %llu bytes  ", "Last Accessed: %x %X\n" (the file's last modification, local time)
// and "Do you want to replace it?". Empty when the file does not exist.
std::string OverwriteQuestionText(const std::string& path);
// Asks that question (Yes/No) when the file exists; true when the name may be used.
bool ConfirmOverwrite(const std::string& path);

}  // namespace orvane
