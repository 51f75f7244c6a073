// The list command tables.
#include "shell/lists/ListCommands.h"

#include <QPointer>
#include <QWidget>

#include "app/Application.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiRequests.h"
#include "shell/CommandIds.h"

namespace orvane {
namespace {

// Menu names the entries are filed under. Each entry below takes one of these as its menu, and the
// image list's phase commands also take kPhaseMenu as their submenu.
const QString kListMenu = QStringLiteral("&List");
const QString kAnalysisMenu = QStringLiteral("&Analysis");
const QString kPhaseMenu = QStringLiteral("&Phase");

// "A&dd File(s)...": the open dialog of the entry formats, several files at once.
void AddFiles(CListDoc& doc) {
    // Asks for file names with the document's own open request. An empty result adds nothing, so
    // the document's AddFiles only ever receives at least one path.
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(doc.AddFilesRequest());
    if (!paths.empty()) doc.AddFiles(paths);
}

// Both list kinds start with these two List-menu entries. The Add lambda captures doc by
// reference, so the document must outlive the returned list.
void AddFileCommands(CommandList& list, CListDoc& doc) {
    list.push_back({ids::kAddFile,
                    kListMenu,
                    {},
                    QStringLiteral("A&dd File(s)..."),
                    QStringLiteral("Add files to the list\nAdd File"),
                    [&doc] { AddFiles(doc); },
                    {},
                    {},
                    false});
    list.push_back({ids::kRemoveFile,
                    kListMenu,
                    {},
                    QStringLiteral("Re&move File(s)"),
                    QStringLiteral("Remove files from the list\nRemove File"),
                    [] {},
                    [] { return false; },
                    {},
                    false});
}

// Builds a CommandEntry field by field; fields not set here keep CommandEntry's defaults. text and
// prompt go through fromLatin1, so they must be Latin-1 literals. Every prompt in this file has
// two parts split by "\n". When separator is true, the entry gets separatorBefore.
CommandEntry Batch(int id, const QString& menu, const QString& submenu, const char* text,
                   const char* prompt, std::function<void()> run, bool separator = false) {
    CommandEntry command;
    command.id = id;
    command.menu = menu;
    command.submenu = submenu;
    command.text = QString::fromLatin1(text);
    command.prompt = QString::fromLatin1(prompt);
    command.run = std::move(run);
    command.separatorBefore = separator;
    return command;
}

}  // namespace

// The surface list's table has the two file entries, then six List-menu batch commands, then
// Animate in the Analysis menu. Each batch command calls the document method of the same name.
// parent is not used. The lambdas capture the raw pointer d, so the document must outlive every
// entry.
CommandList SurfaceListCommands(CSurfaceListDoc& doc, QWidget* parent) {
    Q_UNUSED(parent);
    CommandList list;
    AddFileCommands(list, doc);
    CSurfaceListDoc* d = &doc;
    // Only this first batch entry passes true, so a separator splits the batch commands from the
    // file commands above them.
    list.push_back(Batch(
        32988, kListMenu, {}, "&Add", "Add all surfaces of the list\nAdd", [d] { d->BatchAdd(); },
        true));
    list.push_back(Batch(32989, kListMenu, {}, "S&ubtract",
                         "Subtract the further surfaces from the first\nSubtract",
                         [d] { d->BatchSubtract(); }));
    list.push_back(Batch(32990, kListMenu, {}, "Ma&ximum",
                         "Maximum of all surfaces of the list\nMaximum",
                         [d] { d->BatchMaximum(); }));
    list.push_back(Batch(32991, kListMenu, {}, "&Minimum",
                         "Minimum of all surfaces of the list\nMinimum",
                         [d] { d->BatchMinimum(); }));
    list.push_back(Batch(32849, kListMenu, {}, "A&verage...",
                         "Average all surfaces of the list\nAverage", [d] { d->BatchAverage(); }));
    list.push_back(Batch(32992, kListMenu, {}, "&Stitch...",
                         "Stitch all surfaces of the list into one map\nStitch",
                         [d] { d->BatchStitch(); }));
    list.push_back(
        Batch(ids::kAnimate, kAnalysisMenu, {}, "A&nimate", "Animate the list\nAnimate", [d] {
            // With no application instance the command does nothing; otherwise a SurfaceAnimation
            // view is opened on this document.
            if (COrvaneApp* app = COrvaneApp::Instance())
                app->OpenView(*d, ViewKind::SurfaceAnimation);
        }));
    return list;
}

// The image list's table has the file entries, five List-menu batch commands and five commands in
// the Analysis menu's Phase submenu, then Animate. Maximum, Minimum and Stitch use the same ids as
// the surface list's entries with those texts.
CommandList ImageListCommands(CImageListDoc& doc, QWidget* parent) {
    Q_UNUSED(parent);
    CommandList list;
    AddFileCommands(list, doc);
    CImageListDoc* d = &doc;
    list.push_back(Batch(
        38022, kListMenu, {}, "M&odulation", "Fringe modulation of the images\nModulation",
        [d] { d->BatchModulation(); }, true));
    list.push_back(Batch(32990, kListMenu, {}, "Ma&ximum", "Maximum of all images\nMaximum",
                         [d] { d->BatchMaximum(); }));
    list.push_back(Batch(32991, kListMenu, {}, "&Minimum", "Minimum of all images\nMinimum",
                         [d] { d->BatchMinimum(); }));
    list.push_back(Batch(32993, kListMenu, {}, "&Median", "Median of all images\nMedian",
                         [d] { d->BatchMedian(); }));
    list.push_back(Batch(32992, kListMenu, {}, "&Stitch...",
                         "Stitch all images of the list into one image\nStitch",
                         [d] { d->BatchStitch(); }));
    // These five entries share kAnalysisMenu with kPhaseMenu as submenu. Their mnemonics M, S, W,
    // U and f differ within that submenu.
    list.push_back(Batch(32964, kAnalysisMenu, kPhaseMenu, "&Modulation",
                         "Phase modulation of the images\nPhase Modulation",
                         [d] { d->BatchPhaseModulation(); }));
    list.push_back(Batch(32995, kAnalysisMenu, kPhaseMenu, "&Shift",
                         "Phase step between the frames\nPhase Shift",
                         [d] { d->BatchPhaseShift(); }));
    list.push_back(Batch(32994, kAnalysisMenu, kPhaseMenu, "&Wrapped Phase",
                         "Wrapped phase of five frames\nWrapped Phase",
                         [d] { d->BatchWrappedPhase(); }));
    list.push_back(Batch(33003, kAnalysisMenu, kPhaseMenu, "&Unwrapped Phase",
                         "Unwrapped phase of five frames\nUnwrapped Phase",
                         [d] { d->BatchUnwrappedPhase(); }));
    list.push_back(Batch(38021, kAnalysisMenu, kPhaseMenu, "Unwrapped Sur&face",
                         "Surface heights from five frames\nUnwrapped Surface",
                         [d] { d->BatchUnwrappedSurface(); }));
    list.push_back(Batch(
        ids::kAnimate, kAnalysisMenu, {}, "A&nimate", "Animate the list\nAnimate",
        [d] {
            // Unlike the surface list, the image animation opens only when AllImagesLoaded is
            // true; otherwise the click is ignored. This entry also gets a separator before it.
            if (!d->AllImagesLoaded()) return;
            if (COrvaneApp* app = COrvaneApp::Instance())
                app->OpenView(*d, ViewKind::ImageAnimation);
        },
        true));
    return list;
}

}  // namespace orvane
