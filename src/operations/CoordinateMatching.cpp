// Fiducial-group matching and taking another file's coordinate system.
#include "operations/CoordinateMatching.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "numerics/FitToPoints.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {

FiducialPairing PairFiducialGroups(const Transform2D& document, const XYPointSet& existing,
                                   const Transform2D& targetTransform, const XYPointSet& target) {
    FiducialPairing pairing;
    // Only the first min(size) points of each group are paired; any extra points in the longer
    // group are ignored.
    pairing.count = static_cast<int>(std::min(existing.size(), target.size()));
    pairing.sameIntrinsicUnits = document.intrinsicUnits == targetTransform.intrinsicUnits;
    // With no pairs, rmsError stays 0 and no transform is evaluated.
    if (pairing.count == 0) return pairing;
    double sum = 0.0;
    for (int i = 0; i < pairing.count; ++i) {
        XYPoint a = document.ToIntrinsic(existing[static_cast<size_t>(i)]);
        XYPoint b = targetTransform.ToIntrinsic(target[static_cast<size_t>(i)]);
        sum += (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }
    // Both points are compared in intrinsic coordinates, then scaled into the document's X unit.
    // Two pairs with squared distances summing to 8 give √4 = 2 intrinsic, which is 2000 at an
    // xScale of 1000.
    pairing.rmsError = std::sqrt(sum / pairing.count) * document.xScale;
    return pairing;
}

std::string PairingText(const std::string& existingName, const std::string& targetName,
                        const FiducialPairing& pairing, const Transform2D& document) {
    if (!pairing.sameIntrinsicUnits)
        return Format("%s <--> %s  %i fiducials", existingName.c_str(), targetName.c_str(),
                      pairing.count);
    return Format("%s <--> %s  %i fiducials  RMS distance error: %f %s", existingName.c_str(),
                  targetName.c_str(), pairing.count, pairing.rmsError, document.xUnits.c_str());
}

bool MatchFiducialGroup(Transform2D& document, const XYPointSet& existing,
                        const Transform2D& targetTransform, const XYPointSet& target,
                        ILongOperation& progress) {
    // EndOnExit comes before SetText, so the progress is ended on every return path.
    EndOnExit end(progress);
    progress.SetText("Please wait...");
    size_t n = std::min(existing.size(), target.size());
    // The sources stay in the document's own pixel coordinates. The destinations are the target
    // points taken into the target's intrinsic coordinates.
    std::vector<XYPoint> sources(existing.begin(),
                                 existing.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<XYPoint> destinations;
    destinations.reserve(n);
    for (size_t i = 0; i < n; ++i) destinations.push_back(targetTransform.ToIntrinsic(target[i]));
    bool fitted =
        FitToPoints(document, destinations, sources, targetTransform.intrinsicUnits, progress);
    // The scales and unit names are copied whether or not the fit succeeded.
    document.xScale = targetTransform.xScale;
    document.xUnits = targetTransform.xUnits;
    document.yScale = targetTransform.yScale;
    document.yUnits = targetTransform.yUnits;
    return fitted;
}

bool ApplyMatchUnits(Transform2D& target, const std::string& unit) {
    double scale = 0.0;
    std::string intrinsic = "mm";
    // "pixel width" pairs scale 1 with an intrinsic unit of the same name. Every other unit uses
    // millimetres as intrinsic with its per-millimetre scale.
    if (unit == "pixel width") {
        scale = 1.0;
        intrinsic = "pixel width";
    } else {
        scale = UnitsPerMillimetre(unit);
    }
    // The rejection happens before any assignment, so `target` is untouched when the scale is not
    // positive.
    if (scale <= 0.0) return false;
    target.intrinsicUnits = intrinsic;
    target.xScale = target.yScale = scale;
    target.xUnits = target.yUnits = unit;
    return true;
}

std::unique_ptr<ICoordinateData> LoadCoordinateDataFile(const FileServiceList& services,
                                                        const std::string& path,
                                                        ILongOperation& progress) {
    IFileService* service = nullptr;
    try {
        service =
            ServiceForPath(services, path, " is not a valid surface or image file extension.");
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return nullptr;
    }
    // A null service returns without a message of its own here.
    if (!service) return nullptr;
    std::unique_ptr<ICoordinateData> source;
    if (service->IsSurfaceFormat())
        source = std::make_unique<Surface>();
    else
        source = std::make_unique<Image>();
    // On a failed load, the unique_ptr releases the half-filled object.
    if (!LoadThroughService(*service, *source, path, progress)) return nullptr;
    return source;
}

bool MatchFile(ICoordinateData& data, const std::string& path, ILongOperation& progress) {
    const std::unique_ptr<ICoordinateData> source =
        LoadCoordinateDataFile(FileServiceRegistry::Instance().All(), path, progress);
    if (!source) return false;
    // Only the Transform2D is copied; the loaded file is destroyed when `source` goes out of
    // scope.
    data.GetTransform2D() = source->GetTransform2D();
    return true;
}

}  // namespace orvane
