// The program's start: the application object with its templates and settings, the main
// window with its views, the files named on the command line and the tip of the day.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filetypes/FileService.h"

namespace orvane {

class CMainFrame;
class COrvaneApp;

// The views this library makes: the 2D surface view and the image view as the first views of
// their documents, and a read-only text of the list for list documents until a list view is
// registered in its place.
void InstallStandardViews(CMainFrame& frame);

// The running program. The process-wide settings, message sink and clipboard must be installed
// before Start and stay until the program is destroyed; the QApplication must exist.
class COrvaneProgram {
public:
    explicit COrvaneProgram(FileServiceRegistry& registry = FileServiceRegistry::Instance());
    ~COrvaneProgram();
    COrvaneProgram(const COrvaneProgram&) = delete;
    COrvaneProgram& operator=(const COrvaneProgram&) = delete;

    // Runs the start-up sequence. `wire` adds what other libraries provide to the window
    // (command tables, views, progress) before any file opens. A file that cannot be opened
    // shows its format's message and the start goes on. Without files, and unless the user
    // switched it off, the tip of the day follows the window. False aborts the program.
    bool Start(const std::vector<std::string>& files,
               const std::function<void(CMainFrame&)>& wire = {}, bool showWindow = true);

    COrvaneApp& App() const { return *app_; }
    CMainFrame& Frame() const { return *frame_; }

private:
    FileServiceRegistry& registry_;
    std::unique_ptr<COrvaneApp> app_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace orvane
