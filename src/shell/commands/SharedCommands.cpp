// The commands that several documents and views handle, or that a toolbar or the status bar
// shows.
#include "shell/commands/SharedCommands.h"

#include "display/CommandIds.h"

namespace orvane {

using namespace ids;

// Every entry goes through the builder's Add with an empty handler, so this table carries only
// texts, prompts and icons. The document tables in DocumentCommands.cpp add handlers under many of
// the same ids and repeat these texts word for word, so a label changed here should be changed
// there too.
CommandList SharedCommands() {
    CommandTableBuilder t;
    // The icon name is converted from Latin-1. The argument is optional: entries such as
    // kSubtractZernike, kAddZernike, kSaveOptions and kLoadOptions pass none and keep an empty
    // icon.
    auto add = [&t](int id, const char* text, const char* prompt, const char* icon = "") {
        t.Add(id, text, prompt, {}).icon = QString::fromLatin1(icon);
    };
    // Edit.
    add(kEditUndo, "&Undo\tCtrl+Z", "Undo the last action\nUndo", "edit-undo");
    // Each text marks its mnemonic with & and puts any shortcut after a tab. Each prompt holds a
    // sentence and a short name, split by a newline. Every entry below follows this pattern.
    add(kEditRedo, "&Redo\tCtrl+Y", "Redo the previously undone action\nRedo", "edit-redo");
    add(kEditCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard\nCut", "edit-cut");
    add(kEditCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard\nCopy",
        "edit-copy");
    add(kEditPaste, "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste", "edit-paste");
    add(kEditNotes, "&Notes...", "Edit the notes\nEdit Notes", "notes");
    add(kEditFiducials, "Fi&ducials...", "Edit the fiducial marks\nEdit Fiducials", "fiducials");

    // Masks and paths drawn on the plots.
    add(kCircleMask, "Circle Mask", "Circular mask\nCircle Mask", "mask-circle");
    add(kCircleObscuration, "Circle Obs", "Circular obscuration\nCircle Obs", "obscuration-circle");
    add(kEllipseMask, "Ellipse Mask", "Ellipse mask\nEllipse Mask", "mask-ellipse");
    add(kEllipseObscuration, "Ellipse Obs", "Ellipse obscuration\nEllipse Obs",
        "obscuration-ellipse");
    add(kPolygonMask, "Polygon Mask", "Polygon Mask\nPolygon Mask", "mask-polygon");
    add(kPolygonObscuration, "Polygon Obs", "Polygon obscuration\nPolygon Obs",
        "obscuration-polygon");
    // "&Load...", "&Save..." and "&Clear" each appear for masks, paths and, further down,
    // calculation options. In this table only the id and the short name after the prompt's newline
    // tell these entries apart.
    add(kLoadMask, "&Load...", "Retrieve a Mask from disk\nLoad Mask", "mask-load");
    add(kSaveMask, "&Save...", "Save Mask to disk\nSave Mask", "mask-save");
    add(kApplyMask, "&Mask", "Apply the mask\nApply Mask", "mask-apply");
    add(kClearMask, "&Clear", "Clear mask\nClear Mask", "mask-clear");
    add(kFreeformPath, "Freeform Path", "Freeform path\nFreeform Path", "path-freeform");
    add(kEccentricPath, "Eccentric Path", "Eccentric path\nEccentric Path", "path-eccentric");
    add(kArcPath, "Arc Path", "Circular arc path\nArc Path", "path-arc");
    add(kLoadPaths, "&Load...", "Load paths\nLoad Paths", "path-load");
    add(kSavePaths, "&Save...", "Save paths\nSave Paths", "path-save");
    add(kClearPaths, "&Clear", "Clear paths\nClear Paths", "path-clear");

    // Acquisition and motion: the hardware is not loaded by this program yet.
    add(kAcquireImage, "&Image", "Acquire image\nAcquire Image", "acquire-image");
    // These entries differ from their single counterparts only in mnemonic and wording: "&Image"
    // against "I&mage List", "&Surface" against "S&urface List".
    add(kAcquireImageList, "I&mage List", "Acquire image list\nAcquire Image List",
        "acquire-image-list");
    add(kAcquireSurface, "&Surface", "Acquire surface\nAcquire Surface", "acquire-surface");
    add(kAcquireSurfaceList, "S&urface List", "Acquire surface list\nAcquire Surface List",
        "acquire-surface-list");
    add(kMotion, "M&otion...", "Use Motion Controller Hardware\nMotion", "motion");
    add(kConfigureHardware, "&Hardware...", "Configure acquisition hardware\nConfigure Hardware",
        "hardware");
    add(kAcquisitionOptions, "Ac&quisition Options...", "Acquisition options\nAcq Options",
        "acquisition-options");
    add(kPrimaryVideo, "Primary &Video", "Activate primary video display\nPrimary Video",
        "video-primary");
    add(kAuxiliaryVideo, "&Auxiliary Video", "Activate auxillary video display\nAuxillary Video",
        "video-auxiliary");

    // Lists, surfaces and images.
    add(kAddFile, "A&dd File(s)...", "Add files to the list\nAdd File", "list-add-file");
    add(kRemoveFile, "Re&move File(s)", "Remove files from the list\nRemove File",
        "list-remove-file");
    // The surface document table uses the same id for its pixel-wise Subtract under "C&ombine",
    // with the same text and prompt.
    add(kSubtract, "S&ubtract...", "Subtract a surface file pixel by pixel\nSubtract", "subtract");
    add(kCropToDisplayLimits, "To &Display Limits...",
        "Crop and resample the data to the display limits\nCrop To Display Limits", "crop");
    add(kRemoveAberration, "&Remove Aberration...",
        "Fit Zernike terms and subtract them\nRemove Aberration", "aberration");
    add(kSubtractZernike, "&Subtract Zernike...",
        "Subtract a Zernike surface of given coefficients\nSubtract Zernike");
    add(kAddZernike, "&Add Zernike...", "Add a Zernike surface of given coefficients\nAdd Zernike");
    add(kZernikeSurface, "&Zernike Surface...",
        "Generate a new surface from Zernike coefficients\nZernike Surface");
    add(kToCentroid, "To &Centroid", "Move the origin to the centroid of the data\nTo Centroid",
        "centroid");
    add(kScaleDistance, "Fiducial &Distance...",
        "Scale the coordinate system to a distance between two fiducials\nScale Distance",
        "scale-distance");
    add(kUnits, "&Units...", "Change the units of the data\nUnits", "units");
    add(kPixelInfo, "&Pixel Info", "Report size and number of pixels\nPixel Info", "pixel-info");

    // Analysis views and the views' commands.
    add(kCalcOptions, "&Edit...", "Calculation options\nCalc Options", "calc-options");
    // The three option entries after "&Edit..." pass no icon, so a toolbar showing them has only
    // their text to show.
    add(kSaveOptions, "&Save...", "Save Calculation Options\nSave Options");
    add(kLoadOptions, "&Load...", "Load Calculation Options\nLoad Options");
    add(kRestoreOptions, "Restore", "Restore Previous Options\nRestore Options");
    add(kZernikeFitting, "&Fit", "Fit Zernike polynomials to the surface\nZernike Fitting",
        "zernike");
    add(kLineProfile, "&Line Profile", "Generate a line profile\nLine Profile", "line-profile");
    add(kAverageProfiles, "&Average Profiles",
        "Show radial and angular average profiles\nAverage Profiles", "average-profiles");
    add(kPathProfile, "&Path Profile", "Generate a profile along a path\nPath Profile",
        "path-profile");
    add(kHistogram, "&Histogram", "Show the height histogram and statistics\nHistogram",
        "histogram");
    add(kStructureFunction, "&Structure Function",
        "Show the structure function of the surface\nStructure Function", "structure-function");
    add(kInterferenceFringes, "&Fringes",
        "Simulate interference fringe image\nInterference Fringes", "fringes");
    add(k3D, "&3D Surface", "Show the surface in 3D\n3D", "3d");
    add(kAnimate, "A&nimate", "Animate the list\nAnimate", "animate");
    add(kZoomAutoscale, "Autoscale", "Zoom to extents\nZoom Autoscale", "zoom-autoscale");
    // The factors of 200% and 50% appear only in the prompts; nothing in this table scales
    // anything.
    add(kZoomIn, "&Zoom In\tCtrl++", "Zoom in 200%\nZoom In", "zoom-in");
    add(kZoomOut, "Zoom Out\tCtrl+ -", "Zoom out 50%\nZoom Out", "zoom-out");
    add(kMaxDisplayLimit, "Set Ma&x Display Limit",
        "Set the maximum display limit\nMax Display Limit", "limit-max");
    add(kMinDisplayLimit, "Set M&in Display Limit",
        "Set the minimum display limit\nMin Display Limit", "limit-min");
    // Take hands the accumulated entries to the caller; the builder is not used after that.
    return t.Take();
}

}  // namespace orvane
