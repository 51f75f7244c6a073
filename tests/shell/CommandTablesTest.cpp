// Rules every command table keeps: ids unique within a table, every command with its prompt,
// each command's texts written in one table only, handlers only of declared commands, toolbar
// buttons only of declared commands, no shortcut twice.
#include <gtest/gtest.h>

#include <QKeySequence>

#include <map>
#include <set>

#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "display/qt/ViewRegistry.h"
#include "shell/ShellTestSupport.h"
#include "shell/ToolbarLayout.h"
#include "shell/commands/CommandRouter.h"
#include "shell/commands/DocumentCommands.h"
#include "shell/commands/ListCommands.h"

namespace orvane {
namespace {

// Spaces are removed after simplifying, so "Ctrl + Z" and "Ctrl+Z" give the same key sequence in
// the sets and maps below.
QKeySequence KeysOf(const CommandEntry& c) {
    return QKeySequence(c.Shortcut().simplified().remove(u' '));
}

// Each document table is built with a null parent widget, and every registered view kind is made
// on a document it shows, so that views that are command sources add their own tables as further
// scopes.
TEST(CommandTables, KeepTheirRules) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    auto* surface = dynamic_cast<CSurfaceDoc*>(frame.OpenFile(test::DatSample()));
    ASSERT_NE(surface, nullptr);
    auto* image = dynamic_cast<CImageDoc*>(f.app->NewDocument(DocumentKind::Image));
    auto* surfaces = dynamic_cast<CSurfaceListDoc*>(f.app->NewDocument(DocumentKind::SurfaceList));
    auto* images = dynamic_cast<CImageListDoc*>(f.app->NewDocument(DocumentKind::ImageList));

    const CommandList& main = frame.Commands().FrameCommands();
    std::vector<std::pair<std::string, CommandList>> scopes = {
        {"surface", SurfaceDocCommands(*surface, nullptr)},
        {"image", ImageDocCommands(*image, nullptr)},
        {"surface list", SurfaceListCommands(*surfaces, nullptr)},
        {"image list", ImageListCommands(*images, nullptr)},
    };
    // Every view kind that has commands, on a document it shows.
    for (const ViewDescriptor& kind : frame.Views().All()) {
        // A view kind whose firstViewOf is none of the three other kinds is made on the surface.
        CDocument* document = surface;
        if (kind.firstViewOf == DocumentKind::Image) document = image;
        if (kind.firstViewOf == DocumentKind::SurfaceList) document = surfaces;
        if (kind.firstViewOf == DocumentKind::ImageList) document = images;
        // The view is deleted at the end of each pass; only the table taken from it is kept, and
        // none of its handlers is run.
        std::unique_ptr<QWidget> view(kind.create(*document, nullptr));
        ASSERT_NE(view, nullptr) << kind.name;
        if (auto* source = dynamic_cast<ICommandSource*>(view.get()))
            scopes.push_back({std::string("view ") + kind.name, source->Commands()});
    }

    // The ids and shortcuts of the main window, against which every other table is checked.
    std::set<int> declared;
    std::map<QKeySequence, int> mainKeys;
    for (const CommandEntry& c : main) {
        // insert reports false for an id already present, which catches an id given twice.
        EXPECT_TRUE(declared.insert(c.id).second) << "main window: id twice " << c.id;
        EXPECT_FALSE(c.text.isEmpty()) << "main window: no text for " << c.id;
        EXPECT_FALSE(c.StatusPrompt().isEmpty()) << "main window: no prompt for " << c.id;
        if (!KeysOf(c).isEmpty()) {
            EXPECT_TRUE(mainKeys.emplace(KeysOf(c), c.id).second)
                << "main window: shortcut twice " << c.Shortcut().toStdString();
        }
    }
    // A text and prompt stand in two tables only as the same command (made by code the tables
    // share).
    std::map<std::pair<QString, QString>, int> texts;
    // An entry without text only handles a command and must name a main-window id; an entry with
    // text declares a command of its own and needs a fresh id, a prompt with exactly one line
    // break, a menu, and a shortcut that is unique in its table and unused by the main window.
    for (const auto& [name, table] : scopes) {
        SCOPED_TRACE(name);
        std::set<int> ids;
        std::set<QKeySequence> keys;
        for (const CommandEntry& c : table) {
            EXPECT_TRUE(ids.insert(c.id).second) << "id twice " << c.id;
            EXPECT_TRUE(c.run || c.enabled) << "no handler for " << c.id;
            if (c.text.isEmpty()) {
                EXPECT_TRUE(declared.count(c.id)) << "handler of an undeclared command " << c.id;
                continue;
            }
            const std::string text = c.text.toStdString();
            EXPECT_FALSE(declared.count(c.id)) << text << " declares a main-window id " << c.id;
            EXPECT_FALSE(c.StatusPrompt().isEmpty()) << text << " has no prompt";
            EXPECT_EQ(c.prompt.count(u'\n'), 1) << text << " has no tooltip";
            EXPECT_FALSE(c.menu.isEmpty()) << text << " stands in no menu";
            // texts spans all scopes: emplace keeps the first id for a text and prompt pair, so a
            // second table passes only if it gives that pair to the same id.
            const auto [known, added] = texts.emplace(std::make_pair(c.text, c.prompt), c.id);
            EXPECT_TRUE(added || known->second == c.id) << text << " is another command too";
            if (!KeysOf(c).isEmpty()) {
                EXPECT_TRUE(keys.insert(KeysOf(c)).second) << "shortcut twice: " << text;
                EXPECT_FALSE(mainKeys.count(KeysOf(c))) << "shortcut of the main window: " << text;
            }
        }
    }
    // Every non-zero id in the default toolbar layouts must be a main-window command; zero entries
    // are skipped.
    for (const ToolbarEntry& bar : CToolbarLayout::Defaults())
        for (int id : bar.ids)
            if (id != 0) {
                EXPECT_TRUE(declared.count(id)) << bar.name.toStdString() << ": " << id;
            }
}

}  // namespace
}  // namespace orvane
