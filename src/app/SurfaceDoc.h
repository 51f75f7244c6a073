// The surface document: one height map with its undo and redo, and the surface commands.
#pragma once

#include <string>

#include "app/DataDoc.h"
#include "app/DocumentClipboard.h"
#include "app/FrameHost.h"
#include "app/UiRequests.h"
#include "core/Surface.h"
#include "geometry/Mask.h"
#include "geometry/PathList.h"
#include "numerics/Zernike.h"

namespace orvane {

// The pixel-wise combinations with a surface file ("&Add...", "S&ubtract...", "Ma&ximum...",
// "&Minimum...").
enum class SurfaceCombination { Add, Subtract, Maximum, Minimum };

// The "Generate Surface" dialog of "&Zernike Surface...", with its presets.
struct ZernikeSurfaceOptions {
    bool clipToRadius = true;       // "Clip to Normalization Radius"
    bool propagateInvalid = false;  // "Propogate Non-valid Pixels"
};

// Every command is the doing half: the dialogs' answers come in as arguments. A command that
// changes the surface records undo just before the change, sets the modified flag and updates
// the views with its ChangeHint; one that fails or has nothing to do leaves the surface, its
// notes and the undo and redo copies exactly as they were. Calculations run under a
// non-cancellable "Please wait..." long operation.
class CSurfaceDoc : public CDataDoc<Surface> {
public:
    CSurfaceDoc();
    ~CSurfaceDoc() override;

    Surface& GetSurface() { return data_; }
    const Surface& GetSurface() const { return data_; }

    // The mask the 2D view hands over just before it opens the masked Zernike fit view (masks
    // belong to the plots; this is a copy). Not part of undo.
    CMask& GetMask() { return mask_; }
    // The paths the 2D view hands over just before it opens the path-profile view, likewise.
    CPathList& GetPaths() { return paths_; }

    // --- Coordinate system (the shared ones are in CCoordinateDataDoc) ---
    // "To &Centroid": the centroid of the valid pixels becomes the origin; hint 1.
    void OriginToCentroid();
    // Scale "&Arbitrary...": intrinsic coordinates divided by `x` and `y` when both are non-zero
    // and not both 1; the intrinsic height scale multiplied by `z` when it is neither 0 nor 1.
    // Hint 1 (X/Y), 2 (Z) or 3 (both); false, with no undo, when no factor applies.
    bool ScaleAxes(double z, double x, double y);
    // "&Units...": both transforms replaced by the sheet's edited copies; hint 3. False, with no
    // undo, when neither differs from the current one.
    bool ReplaceUnits(const Transform2D& lateral, const Transform1D& heights);

    // --- Heights and grid ---
    // "&Height...": every valid height times `factor`; hint 2. False (nothing done) for a
    // factor that is not finite.
    bool ScaleHeights(double factor);
    // "To &Valid Data": the grid shrinks to the valid pixels, keeping their intrinsic
    // positions; hint 1. False, with nothing changed, no undo and the modified flag as it was,
    // when no pixel is valid or the valid pixels already fill the grid.
    bool CropToValidData();
    // "Height &Outliers...": invalidates heights outside ±|sigma|·σ about zero; hint 2. Returns
    // the number of pixels removed; nothing changes (no undo) when it is 0.
    int ErodeOutliers(double sigma);
    // "&Square Pixels..." and resample "&Arbitrary...": the answered "Resample" dialog
    // (ResamplePreset gives its preset) over the surface's extent, square pixels when the
    // request says so; hint 3. False, with nothing changed, when the size is unusable.
    bool Resample(const ResampleRequest& answers);

    // --- Another surface file ---
    // Loads `path` through the surface services and combines it pixel by pixel; hint 2.
    // Messages: the file-type refusal, the format's, "Error: Intrinsic units don't match".
    bool CombineWithFile(SurfaceCombination combination, const std::string& path);
    // "&Stitch...": loads `path` (messages as above), then asks the "Adjust Aberration" sheet
    // (StitchAberrationPreset) and stitches the file into this surface; hint 3. False when the
    // file could not be used, the sheet was cancelled or the stitch did nothing (no overlap
    // with an automatic radius; a grid too large, which shows "Out of memory.").
    bool Stitch(const std::string& path);
    // The "Adjust Aberration" sheet's preset: highest term 2, no term ticked, the default
    // normalization radius in the interpreted X unit, 1000 points.
    AberrationRequest StitchAberrationPreset() const;

    // --- Zernike ---
    // The "Remove Aberration" sheet's preset: highest term 8, no term ticked, the default
    // normalization radius in the interpreted X unit, 1000 points.
    AberrationRequest RemoveAberrationPreset() const;
    // "&Remove Aberration...": fits the ticked terms (radius in the interpreted X unit, 0 for
    // the automatic one) and subtracts the fit; appends "\r\nZ0, Z1 subtracted." to the notes;
    // hint 2. On a failed fit shows "Error: No Zernike terms specified" or "Error fitting
    // Zernikes" and changes nothing.
    bool RemoveAberration(const AberrationRequest& answers);
    // The "Zernike Polynomial Coefficients" dialog's preset: 9 zero coefficients with the
    // default normalization radius (intrinsic units).
    Zernike ZernikeCoefficientPreset() const;
    // "&Add Zernike...", "&Subtract Zernike...": the coefficient set's heights added to or
    // subtracted from every valid pixel; hint 2; notes unchanged. False, with nothing changed,
    // for a radius that is not a positive finite number.
    bool AddZernike(const Zernike& coefficients);
    bool SubtractZernike(const Zernike& coefficients);
    // "&Zernike Surface...": a new surface document "Zernike Surface" holding a copy of this
    // surface whose heights become the coefficient set's, with the notes "Zernike surface from
    // %s.\r\n" and "Z[%i] = %f %s\r\n" per coefficient; modified, hint 3. This document does not
    // change. Nullptr (no document) for an unusable radius or without an application. The fit
    // view makes its "Fit Surface" the same way under its own `title`.
    CSurfaceDoc* CreateZernikeSurface(const Zernike& coefficients,
                                      const ZernikeSurfaceOptions& options = {},
                                      const std::string& title = "Zernike Surface");

    // --- Clipboard ---
    // "&Copy": the chosen parts as Coordinate_Data text (pixel data: the heights) and, with
    // fiducials, the Csv list. False when nothing was chosen or the clipboard refused.
    bool CopyToClipboard(const ClipboardParts& parts);
    // "&Paste" is enabled when the clipboard holds Coordinate_Data text or a Csv list; the
    // "Paste" dialog is preset to the parts it holds.
    bool CanPaste() const;
    ClipboardParts PastePreset() const;
    // "&Paste": the chosen parts pasted into a copy, which replaces the surface when anything
    // was pasted; hint 3 when the coordinate system or the heights changed, else 0.
    bool Paste(const ClipboardParts& parts);

    // "RMS: %s %s" and its tooltip "%li valid pixels\nP-V: %s %s\nRMS: %s %s".
    std::string RmsPaneText() const;
    std::string RmsPaneTooltip() const;
    // "Pixel Size:\n\rWidth: %g %s\n\rHeight: %g %s\n\rAspect: %g".
    std::string PixelPaneTooltip() const override;

protected:
    bool ResampleToSquarePixels(const ResampleRequest& request) override;

private:
    AberrationRequest AberrationPreset(const char* title, int highestTerm) const;
    bool ChangeByZernike(const Zernike& coefficients, bool add);

    CMask mask_;
    CPathList paths_;
};

}  // namespace orvane
