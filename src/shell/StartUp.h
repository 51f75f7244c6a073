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
class CRecovery;

// The running program. The process-wide settings, message sink and clipboard must be installed
// before Start and stay until the program is destroyed; the QApplication must exist.
class COrvaneProgram {
public:
    explicit COrvaneProgram(FileServiceRegistry& registry = FileServiceRegistry::Instance());
    ~COrvaneProgram();
    COrvaneProgram(const COrvaneProgram&) = delete;
    COrvaneProgram& operator=(const COrvaneProgram&) = delete;

    // Runs the start-up sequence: the window with every kind of view registered; `wire` adds
    // what other libraries provide (command tables, progress) before any file opens. A file that
    // cannot be opened shows its format's message and the start goes on. Without files, and
    // unless the user switched it off, the tip of the day follows the window; not in a start
    // that will offer the documents an earlier run left in `recovery` (the question comes
    // first, and a tip over it could not be closed). False aborts the program.
    bool Start(const std::vector<std::string>& files,
               const std::function<void(CMainFrame&)>& wire = {}, bool showWindow = true,
               const CRecovery* recovery = nullptr);

    COrvaneApp& App() const { return *app_; }
    CMainFrame& Frame() const { return *frame_; }

private:
    FileServiceRegistry& registry_;
    std::unique_ptr<COrvaneApp> app_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace orvane
