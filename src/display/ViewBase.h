// What the document views share apart from their windows: the undo and redo of their
// calculation settings driven by the document, their names in window titles, and the
// settings sections their plots are kept under.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/ChangeHint.h"
#include "app/FrameHost.h"
#include "app/UndoHistory.h"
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

// The undo and redo of a view's calculation settings, held by value as `Settings` (a copyable
// type with the settings alone), level for level beside the document's undo history. The
// document tells the view when to act:
//   Snapshot (it takes a level): the current settings become the newest undo copy; the redo
//     copies are deleted; beyond UndoDepth() copies (read now) the oldest goes.
//   Undo: if an undo copy exists, the current settings become the newest redo copy and the
//     newest undo copy becomes the current settings.
//   Redo: if a redo copy exists, the current settings become the newest undo copy and the
//     newest redo copy becomes the current settings.
// The copies pair with the document's newest levels: the document drops its oldest levels by
// the same depth, or sooner for memory, and never undoes further than it holds. A view that
// has no copy for a level the document goes back to (it opened later) keeps its settings, and
// counts the level so that the Redo back to where its copies start restores nothing either;
// the count is bounded by the depth, as the document's levels are. With a depth of 1 this is
// the one-level undo and redo of a single copy on each side.
// After Undo and Redo the view updates itself as for kHintEverything, whether or not a copy
// existed; Apply returns true then. A view's IView::OnViewState is then
//     if (history.Apply(notice, settings)) OnUpdate(nullptr, kHintEverything);
//     return true;
// The copies go with the view.
template <class Settings>
class ViewStateHistory {
public:
    ViewStateHistory() : depth_(static_cast<std::size_t>(UndoDepth())) {}

    bool Apply(ViewStateNotice notice, Settings& current) {
        switch (notice) {
            case ViewStateNotice::Snapshot:
                depth_ = static_cast<std::size_t>(UndoDepth());
                undo_.push_back(current);
                while (undo_.size() > depth_) undo_.pop_front();
                redo_.clear();
                unknownLevels_ = 0;
                return false;
            case ViewStateNotice::Undo:
                if (!undo_.empty()) {
                    redo_.push_back(current);
                    current = std::move(undo_.back());
                    undo_.pop_back();
                } else if (redo_.size() + unknownLevels_ < depth_) {
                    ++unknownLevels_;
                }
                return true;
            case ViewStateNotice::Redo:
                if (unknownLevels_ > 0) {
                    --unknownLevels_;
                } else if (!redo_.empty()) {
                    undo_.push_back(current);
                    current = std::move(redo_.back());
                    redo_.pop_back();
                }
                return true;
        }
        return false;
    }

    // The copy the next Undo or Redo restores; nullptr when it restores none.
    const Settings* UndoCopy() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const Settings* RedoCopy() const {
        return unknownLevels_ > 0 || redo_.empty() ? nullptr : &redo_.back();
    }

private:
    std::size_t depth_;
    std::deque<Settings> undo_;   // oldest first
    std::vector<Settings> redo_;  // the next to redo last
    // Levels the document went back to below the oldest undo copy.
    std::size_t unknownLevels_ = 0;
};

}  // namespace orvane
