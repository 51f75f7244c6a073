// The surface document's commands that compute new heights or a new grid: scaling, cropping,
// outliers, resampling, combination and stitching with a file, aberration removal and the
// Zernike commands.
#include <cmath>
#include <optional>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "numerics/ZernikeFit.h"
#include "operations/Resample.h"
#include "operations/SurfaceCombine.h"
#include "operations/SurfaceCropOperations.h"
#include "operations/SurfaceStitch.h"
#include "operations/ZernikeOperations.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// True only for a radius that is positive and finite: NaN fails the comparison and infinity fails
// std::isfinite, so 0, -2, NaN and infinity are all refused before any undo is recorded.
bool UsableRadius(const Zernike& coefficients) {
    return coefficients.normalizationRadius > 0.0 &&
           std::isfinite(coefficients.normalizationRadius);
}

}  // namespace

// --- Heights and grid ---

bool CSurfaceDoc::ScaleHeights(double factor) {
    // A NaN or infinite factor would spoil every valid height, so it is refused before RecordUndo,
    // leaving the undo and redo copies as they were.
    if (!std::isfinite(factor)) return false;
    // ScalePixels changes data_ in place, so the undo copy has to be taken first.
    RecordUndo();
    {
        // The braces end the long operation before Changed updates the views.
        CLongOperation op(false, "Please wait...");
        ScalePixels(data_, factor, op);
    }
    Changed(kHintHeights);
    return true;
}

// The crop works on a copy, so the early return inside the block leaves data_ and the modified
// flag untouched; only a real crop reaches Commit.
bool CSurfaceDoc::CropToValidData() {
    Surface cropped;
    {
        CLongOperation op(false, "Please wait...");
        const std::optional<ValidDataRect> valid = SurfaceCropOperations(data_).FindValidData(op);
        // No valid pixel, or none outside the valid data: nothing changes, nothing to undo.
        if (!valid || valid->FillsGrid(data_.GetSize())) return false;
        cropped = data_;
        SurfaceCropOperations(cropped).CropTo(*valid, op);
    }
    // The grid shrinks but keeps intrinsic positions, so the views get the coordinate-system hint
    // (1).
    Commit(std::move(cropped), kHintCoordinateSystem);
    return true;
}

// Outliers are removed from a copy; std::fabs makes sigma -3 and 3 the same band, and the copy is
// committed only when at least one pixel was removed.
int CSurfaceDoc::ErodeOutliers(double sigma) {
    Surface eroded = data_;
    int removed = 0;
    {
        CLongOperation op(false, "Please wait...");
        removed = SurfaceCropOperations(eroded).ErodeOutliers(std::fabs(sigma), op);
    }
    if (removed > 0) Commit(std::move(eroded), kHintHeights);
    return removed;
}

// The extent comes from data_, not the copy, so the new grid spans the surface as it was; a false
// return drops the copy and changes nothing.
bool CSurfaceDoc::Resample(const ResampleRequest& answers) {
    Surface resampled = data_;
    {
        CLongOperation op(false, "Please wait...");
        if (!ResampleSurface(resampled, op, answers.squarePixels,
                             ExtentOf(data_.Transform(), data_.GetSize()), answers.columns,
                             answers.rows, answers.bilinear))
            return false;
    }
    Commit(std::move(resampled), kHintEverything);
    return true;
}

// --- Another surface file ---

bool CSurfaceDoc::CombineWithFile(SurfaceCombination combination, const std::string& path) {
    Surface other;
    // The file is loaded and its intrinsic units checked before RecordUndo, so a refused or
    // mismatched file leaves undo untouched.
    if (!LoadCompanion(path, other)) return false;
    if (!CheckIntrinsicUnits(other)) return false;
    RecordUndo();
    {
        CLongOperation op(false, "Please wait...");
        switch (combination) {
            case SurfaceCombination::Add:
                AddSurface(data_, other, op);
                break;
            case SurfaceCombination::Subtract:
                SubtractSurface(data_, other, op);
                break;
            case SurfaceCombination::Maximum:
                MaximumSurface(data_, other, op);
                break;
            case SurfaceCombination::Minimum:
                MinimumSurface(data_, other, op);
                break;
        }
    }
    Changed(kHintHeights);
    return true;
}

// The default radius is intrinsic; multiplying by xScale shows it in the interpreted X unit. For
// example, 50 intrinsic with xScale 0.01 becomes 0.5 in xUnits, and callers divide by xScale to
// get it back.
AberrationRequest CSurfaceDoc::AberrationPreset(const char* title, int highestTerm) const {
    const Transform2D& t = data_.Transform();
    AberrationRequest request;
    request.title = title;
    request.highestTerm = highestTerm;
    request.radius = DefaultNormalizationRadius(data_) * t.xScale;
    request.radiusUnits = t.xUnits;
    request.sampleTarget = DefaultSampleTarget;
    return request;
}

AberrationRequest CSurfaceDoc::StitchAberrationPreset() const {
    return AberrationPreset("Adjust Aberration", 2);
}

AberrationRequest CSurfaceDoc::RemoveAberrationPreset() const {
    return AberrationPreset("Remove Aberration", 8);
}

bool CSurfaceDoc::Stitch(const std::string& path) {
    Surface source;
    if (!LoadCompanion(path, source)) return false;
    if (!CheckIntrinsicUnits(source)) return false;
    AberrationRequest sheet = StitchAberrationPreset();
    // A cancelled sheet returns before this surface is copied or touched.
    if (!CurrentUiRequests().AdjustAberration(sheet)) return false;

    Surface stitched = data_;
    StitchResult result;
    {
        CLongOperation op(false, "Please wait...");
        // Dividing by xScale turns the sheet's radius back into intrinsic units; 0 stays 0, the
        // automatic radius.
        result = StitchSurface(stitched, source, sheet.terms,
                               sheet.radius / data_.Transform().xScale, sheet.sampleTarget, op);
    }
    // Only TooLarge shows a message here; every status other than Stitched then returns without
    // committing.
    if (result.status == StitchStatus::TooLarge) ShowMessage("Out of memory.");
    if (result.status != StitchStatus::Stitched) return false;
    Commit(std::move(stitched), kHintEverything);
    return true;
}

// --- Zernike ---

bool CSurfaceDoc::RemoveAberration(const AberrationRequest& answers) {
    AberrationRemoval removal;
    {
        CLongOperation op(false, "Please wait...");
        // The fit reads data_ before any undo is recorded, so a failed fit leaves undo, redo and
        // the surface as they were.
        removal = FitAberration(data_, answers.terms, answers.radius / data_.Transform().xScale,
                                answers.sampleTarget, op);
    }
    if (!removal.message.empty()) {
        ShowMessage(removal.message);
        return false;
    }
    RecordUndo();
    {
        CLongOperation op(false, "Please wait...");
        // Qualified with orvane:: because the member SubtractZernike would otherwise hide the free
        // function of the same name.
        orvane::SubtractZernike(data_, removal.coefficients, op);
    }
    // The fit's note is appended only after the subtraction succeeded.
    data_.SetNotes(data_.GetNotes() + removal.note);
    Changed(kHintHeights);
    return true;
}

Zernike CSurfaceDoc::ZernikeCoefficientPreset() const {
    return Zernike(9, DefaultNormalizationRadius(data_));
}

// Shared by AddZernike and SubtractZernike; `add` picks the direction, and an unusable radius
// returns before undo is recorded.
bool CSurfaceDoc::ChangeByZernike(const Zernike& coefficients, bool add) {
    if (!UsableRadius(coefficients)) return false;
    RecordUndo();
    {
        CLongOperation op(false, "Please wait...");
        if (add)
            orvane::AddZernike(data_, coefficients, op);
        else
            orvane::SubtractZernike(data_, coefficients, op);
    }
    Changed(kHintHeights);
    return true;
}

bool CSurfaceDoc::AddZernike(const Zernike& coefficients) {
    return ChangeByZernike(coefficients, true);
}

bool CSurfaceDoc::SubtractZernike(const Zernike& coefficients) {
    return ChangeByZernike(coefficients, false);
}

CSurfaceDoc* CSurfaceDoc::CreateZernikeSurface(const Zernike& coefficients,
                                               const ZernikeSurfaceOptions& options,
                                               const std::string& title) {
    COrvaneApp* app = COrvaneApp::Instance();
    // Both checks come before CreateDocument, so a refusal leaves no empty document open.
    if (!app || !UsableRadius(coefficients)) return nullptr;
    auto* doc = dynamic_cast<CSurfaceDoc*>(app->CreateDocument(DocumentKind::Surface, title));
    if (!doc) return nullptr;
    Surface& surface = doc->data_;
    // This document's surface, coordinate data and notes are copied first; the heights are then
    // replaced, and the notes are overwritten below.
    surface = data_;
    {
        CLongOperation op(false, "Please wait...");
        orvane::CreateZernikeSurface(surface, coefficients, options.propagateInvalid,
                                     options.clipToRadius, op);
    }
    // The title names the source without its modified mark.
    const Transform1D& h = surface.HeightUnits();
    std::string notes = Format("Zernike surface from %s.\r\n", PlainTitle().c_str());
    for (int i = 0; i < coefficients.Count(); ++i)
        notes += Format("Z[%i] = %f %s\r\n", i, coefficients[i] * h.interpretScale,
                        h.interpUnits.c_str());
    surface.SetNotes(notes);
    doc->Changed(kHintEverything);
    return doc;
}

}  // namespace orvane
