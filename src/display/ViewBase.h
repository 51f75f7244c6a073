// What the document views share apart from their windows: the one-level undo and redo of
// their calculation settings driven by the document, their names in window titles, and the
// settings sections their plots are kept under.
#pragma once

#include <memory>
#include <string>

#include "app/ChangeHint.h"
#include "app/FrameHost.h"
#include "display/Ruler.h"

namespace orvane {

// --- View names (ViewName) ---
inline constexpr char kView2DName[] = "2D View";  // the 2D surface view and the image view
inline constexpr char kView3DName[] = "3D View";
inline constexpr char kImageAnimationName[] = "Image Animation";
inline constexpr char kSurfaceAnimationName[] = "Surface Animation";
inline constexpr char kLineProfileName[] = "Line Profile";
inline constexpr char kPathProfileName[] = "Path Profile";
inline constexpr char kAverageProfilesName[] = "Average Profiles";
inline constexpr char kFringesName[] = "Interference Fringes";
inline constexpr char kHistogramName[] = "Histogram";
inline constexpr char kStructureFunctionName[] = "Structure Function";
inline constexpr char kZernikeFitName[] = "Zernike/Seidel Fit";
inline constexpr char kMaskedZernikeFitName[] = "Masked Zernike Fit";

// The child frame's title: the view name, " - " and the document title when both are
// non-empty; only the document title when the name is empty; only the name when the title is.
std::string ViewWindowTitle(const std::string& viewName, const std::string& documentTitle);
// Sets `windowText` to the title when it differs; true when it changed (the window text is
// set only then).
bool UpdateWindowTitle(std::string& windowText, const std::string& viewName,
                       const std::string& documentTitle);

// --- Settings sections of the views' plots ---
inline constexpr char kSurface2DSection[] = "2D Surface";
inline constexpr char kImageViewSection[] = "Image View";
inline constexpr char kSurface3DSection[] = "Surface 3D";
// The section of one pane of a view with several plots: "Surface Zernike Fit" and "Image" give
// "Surface Zernike Fit.Image".
std::string PaneSection(const std::string& viewSection, const std::string& pane);

// The plot rectangle of the 2D surface and image views: the client area inset by 5 % of its
// width and height on every side.
PixelRect Plot2DViewRect(double clientWidth, double clientHeight);

// The one-level undo and redo of a view's calculation settings, held by value as `Settings`
// (a copyable type with the settings alone). The document tells the view when to act:
//   Snapshot (it records undo): the current settings are copied into the undo copy (created
//     on first use); the redo copy is deleted.
//   Undo: if an undo copy exists, the current settings go to the redo copy, the undo copy
//     becomes the current settings and is deleted.
//   Redo: if a redo copy exists, the current settings go to the undo copy, the redo copy
//     becomes the current settings and is deleted.
// After Undo and Redo the view updates itself as for kHintEverything, whether or not a copy
// existed; Apply returns true then. A view's IView::OnViewState is then
//     if (history.Apply(notice, settings)) OnUpdate(nullptr, kHintEverything);
//     return true;
// Both copies go with the view.
template <class Settings>
class ViewStateHistory {
public:
    bool Apply(ViewStateNotice notice, Settings& current) {
        switch (notice) {
            case ViewStateNotice::Snapshot:
                Keep(undo_, current);
                redo_.reset();
                return false;
            case ViewStateNotice::Undo:
                if (undo_) {
                    Keep(redo_, current);
                    current = *undo_;
                    undo_.reset();
                }
                return true;
            case ViewStateNotice::Redo:
                if (redo_) {
                    Keep(undo_, current);
                    current = *redo_;
                    redo_.reset();
                }
                return true;
        }
        return false;
    }

    const Settings* UndoCopy() const { return undo_.get(); }
    const Settings* RedoCopy() const { return redo_.get(); }

private:
    static void Keep(std::unique_ptr<Settings>& slot, const Settings& current) {
        if (slot)
            *slot = current;
        else
            slot = std::make_unique<Settings>(current);
    }

    std::unique_ptr<Settings> undo_;
    std::unique_ptr<Settings> redo_;
};

}  // namespace orvane
