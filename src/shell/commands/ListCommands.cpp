// The list command tables.
#include "shell/commands/ListCommands.h"

#include <QPointer>
#include <QWidget>

#include "app/ImageListDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiRequests.h"
#include "display/CommandIds.h"
#include "display/qt/CommandTable.h"

namespace orvane {
namespace {

const QString kListMenu = QStringLiteral("&List");
const QString kAnalysisMenu = QStringLiteral("&Analysis");
const QString kPhaseMenu = QStringLiteral("&Phase");

// "A&dd File(s)...": the open dialog of the entry formats, several files at once.
void AddFiles(CListDoc& doc) {
    // The request comes from the document. An empty result (cancel) adds nothing.
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(doc.AddFilesRequest());
    if (!paths.empty()) doc.AddFiles(paths);
}

void AddFileCommands(CommandTableBuilder& t, CListDoc& doc) {
    t.Menu(kListMenu);
    // kAddFile has no enabled test, so it is always enabled while the list is active.
    t.Handle(ids::kAddFile, [&doc] { AddFiles(doc); });
    // Not offered yet: always disabled.
    t.Handle(
        ids::kRemoveFile, [] {}, [] { return false; });
}

}  // namespace

CommandList SurfaceListCommands(CSurfaceListDoc& doc, QWidget* parent) {
    // The parent widget is unused; the list commands open no dialogs of their own here.
    Q_UNUSED(parent);
    CommandTableBuilder t;
    AddFileCommands(t, doc);
    // The commands capture this pointer, so the document must outlive the table.
    CSurfaceListDoc* d = &doc;
    t.Separator();
    // These numeric ids stand as given. 32990, 32991 and 32992 occur in both list tables.
    t.Add(32988, "&Add", "Add all surfaces of the list\nAdd", [d] { d->BatchAdd(); });
    t.Add(32989, "S&ubtract", "Subtract the further surfaces from the first\nSubtract",
          [d] { d->BatchSubtract(); });
    t.Add(32990, "Ma&ximum", "Maximum of all surfaces of the list\nMaximum",
          [d] { d->BatchMaximum(); });
    t.Add(32991, "&Minimum", "Minimum of all surfaces of the list\nMinimum",
          [d] { d->BatchMinimum(); });
    t.Add(32849, "A&verage...", "Average all surfaces of the list\nAverage",
          [d] { d->BatchAverage(); });
    t.Add(32992, "&Stitch...", "Stitch all surfaces of the list into one map\nStitch",
          [d] { d->BatchStitch(); });
    t.Menu(kAnalysisMenu);
    // Enabled whenever the list is active. Availability comes from CanOpenView.
    t.Handle(ids::kAnimate, [d] { d->OpenView(ViewKind::SurfaceAnimation); }).available = [d] {
        return d->CanOpenView(ViewKind::SurfaceAnimation);
    };
    return t.Take();
}

CommandList ImageListCommands(CImageListDoc& doc, QWidget* parent) {
    Q_UNUSED(parent);
    CommandTableBuilder t;
    AddFileCommands(t, doc);
    CImageListDoc* d = &doc;
    t.Separator();
    t.Add(38022, "M&odulation", "Fringe modulation of the images\nModulation",
          [d] { d->BatchModulation(); });
    t.Add(32990, "Ma&ximum", "Maximum of all images\nMaximum", [d] { d->BatchMaximum(); });
    t.Add(32991, "&Minimum", "Minimum of all images\nMinimum", [d] { d->BatchMinimum(); });
    t.Add(32993, "&Median", "Median of all images\nMedian", [d] { d->BatchMedian(); });
    t.Add(32992, "&Stitch...", "Stitch all images of the list into one image\nStitch",
          [d] { d->BatchStitch(); });
    // The phase commands go into a "&Phase" submenu of "&Analysis".
    t.Menu(kAnalysisMenu, kPhaseMenu);
    t.Add(32964, "&Modulation", "Phase modulation of the images\nPhase Modulation",
          [d] { d->BatchPhaseModulation(); });
    t.Add(32995, "&Shift", "Phase step between the frames\nPhase Shift",
          [d] { d->BatchPhaseShift(); });
    t.Add(32994, "&Wrapped Phase", "Wrapped phase of five frames\nWrapped Phase",
          [d] { d->BatchWrappedPhase(); });
    t.Add(33003, "&Unwrapped Phase", "Unwrapped phase of five frames\nUnwrapped Phase",
          [d] { d->BatchUnwrappedPhase(); });
    t.Add(38021, "Unwrapped Sur&face", "Surface heights from five frames\nUnwrapped Surface",
          [d] { d->BatchUnwrappedSurface(); });
    // Back to the top level of "&Analysis", with a separator after the submenu.
    t.Menu(kAnalysisMenu);
    t.Separator();
    t.Handle(ids::kAnimate, [d] {
         // The command stays enabled, but it opens the animation only once every image is loaded,
         // and otherwise does nothing.
         if (d->AllImagesLoaded()) d->OpenView(ViewKind::ImageAnimation);
     }).available = [d] { return d->CanOpenView(ViewKind::ImageAnimation); };
    return t.Take();
}

}  // namespace orvane
