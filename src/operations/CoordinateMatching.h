// Coordinate matching: fitting a document's transform to a target group of fiducials, and
// taking another file's coordinate system.
#pragma once

#include <memory>
#include <string>

#include "core/CoordinateData.h"
#include "filetypes/FileService.h"
#include "platform/LongOperation.h"

namespace orvane {

// How an existing fiducial group pairs with a target group: the first n points of each, and
// the RMS distance between them in the document's interpreted X unit.
struct FiducialPairing {
    int count = 0;                   // n, the smaller of the two point counts
    bool sameIntrinsicUnits = true;  // the error is meaningful only then
    double rmsError = 0.0;           // √(Σ|T_doc(p_i) − T_target(q_i)|² / n) × doc xScale
};

// Pairs `existing` (pixel points of the document) with `target` (pixel points of the target
// set, placed by `targetTransform`).
FiducialPairing PairFiducialGroups(const Transform2D& document, const XYPointSet& existing,
                                   const Transform2D& targetTransform, const XYPointSet& target);

// The pairing line of the matching dialog: "%s <--> %s  %i fiducials  RMS distance error: %f %s",
// or without the error when the two transforms have different intrinsic units.
std::string PairingText(const std::string& existingName, const std::string& targetName,
                        const FiducialPairing& pairing, const Transform2D& document);

// "<< Match >>": fits `document` so that its first n points of `existing` land on the target
// points (T_target(q_i)) with the target's intrinsic unit, then takes the target's
// interpretation scales and units. Under "Please wait...". Returns false (document
// unchanged but for the unit names) when fewer than one pair exists or the fit left the
// coefficients unchanged.
bool MatchFiducialGroup(Transform2D& document, const XYPointSet& existing,
                        const Transform2D& targetTransform, const XYPointSet& target,
                        ILongOperation& progress);

// The "Match Units:" choice: sets the target's interpretation to `unit` with its units per
// millimetre as X and Y scale and "mm" as intrinsic unit ("pixel width" for that entry).
// False for a name that is not in the list.
bool ApplyMatchUnits(Transform2D& target, const std::string& unit);

// Reads the surface or image file at `path` through the first of `services` that takes its
// extension. Messages: ext + " is not a valid surface or image file extension.", "File is
// empty.", or the format's own; nullptr after any of them.
std::unique_ptr<ICoordinateData> LoadCoordinateDataFile(const FileServiceList& services,
                                                        const std::string& path,
                                                        ILongOperation& progress);

// "&File..." under Match: reads the surface or image file at `path` through the file services
// and gives `data` a copy of its Transform2D. Messages: ext + " is not a valid surface or image
// file extension.", "File is empty.", or the format's own; false leaves `data` unchanged.
bool MatchFile(ICoordinateData& data, const std::string& path, ILongOperation& progress);

}  // namespace orvane
