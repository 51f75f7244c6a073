// Command ids of the program: the main window's own commands, the framework's standard ones,
// those its toolbars and status bar show, and those several documents and views handle. A
// document's or a view's table handles such a command under the same id; the commands only one
// table has take ids of that table's own (documents from 34001, views from 35001).
#pragma once

namespace orvane::ids {

// The framework's standard commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePageSetup = 57605;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kContextHelp = 57669;
inline constexpr int kTipOfTheDay = 32775;

// The main window's own commands.
inline constexpr int kWindowList = 105;
inline constexpr int kFirstLook = 224;
inline constexpr int kLastLook = 234;
inline constexpr int kToolbarCustomize = 235;
inline constexpr int kHelpSearch = 33009;
inline constexpr int kDisplayFont = 32859;
inline constexpr int kNewHorizontalTabGroup = 38032;
inline constexpr int kNewVerticalTabGroup = 38033;
inline constexpr int kMoveToNextTabGroup = 38034;
inline constexpr int kMoveToPreviousTabGroup = 38035;

// Mask and path tools of the plots.
inline constexpr int kCircleMask = 4001;
inline constexpr int kCircleObscuration = 4002;
inline constexpr int kEllipseMask = 4003;
inline constexpr int kEllipseObscuration = 4004;
inline constexpr int kPolygonMask = 4005;
inline constexpr int kPolygonObscuration = 4006;
inline constexpr int kClearMask = 4101;
inline constexpr int kApplyMask = 4102;
inline constexpr int kSaveMask = 4111;
inline constexpr int kLoadMask = 4112;
inline constexpr int kFreeformPath = 5001;
inline constexpr int kEccentricPath = 5002;
inline constexpr int kArcPath = 5003;
inline constexpr int kClearPaths = 5101;
inline constexpr int kSavePaths = 5110;
inline constexpr int kLoadPaths = 5111;

// Acquisition and motion.
inline constexpr int kAcquireSurface = 32957;
inline constexpr int kAcquireImage = 32958;
inline constexpr int kAcquireImageList = 32959;
inline constexpr int kAcquireSurfaceList = 32960;
inline constexpr int kAcquisitionOptions = 32961;
inline constexpr int kConfigureHardware = 32962;
inline constexpr int kPrimaryVideo = 32963;
inline constexpr int kAuxiliaryVideo = 32972;
inline constexpr int kMotion = 38015;

// Document commands.
inline constexpr int kRemoveFile = 32856;
inline constexpr int kAddFile = 32857;
inline constexpr int kSubtract = 32816;
inline constexpr int kCropToDisplayLimits = 32922;
inline constexpr int kRemoveAberration = 32866;
inline constexpr int kToCentroid = 32827;
inline constexpr int kScaleDistance = 32878;
inline constexpr int kUnits = 32927;
inline constexpr int kEditNotes = 32771;
inline constexpr int kEditFiducials = 32803;
inline constexpr int kPixelInfo = 32967;
inline constexpr int kSubtractZernike = 34021;
inline constexpr int kAddZernike = 34022;
inline constexpr int kZernikeSurface = 34023;

// Analysis views and view commands.
inline constexpr int kCalcOptions = 32933;
inline constexpr int kSaveOptions = 38024;
inline constexpr int kLoadOptions = 38025;
inline constexpr int kRestoreOptions = 38026;
inline constexpr int kZernikeFitting = 32822;
inline constexpr int kMaskedFit = 32934;
inline constexpr int kLineProfile = 32845;
inline constexpr int kAverageProfiles = 32815;
inline constexpr int kPathProfile = 32985;
inline constexpr int kHistogram = 32784;
inline constexpr int kStructureFunction = 32965;
inline constexpr int kInterferenceFringes = 32924;
inline constexpr int k3D = 32935;
inline constexpr int kAnimate = 33001;
inline constexpr int kZoomAutoscale = 38017;
inline constexpr int kZoomIn = 38008;
inline constexpr int kZoomOut = 38009;
inline constexpr int kMaxDisplayLimit = 32841;
inline constexpr int kMinDisplayLimit = 32843;

}  // namespace orvane::ids
