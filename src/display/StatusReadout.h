// Where the 2D plots send the cursor readout: the main window's status bar in the program,
// nothing in the command-line tool, a recorder in tests.
#pragma once

#include <string>

#include "platform/ProcessWide.h"

namespace orvane {

// Receives the text a plot shows while the cursor moves over it, and the idle state when the
// cursor leaves it. Called on the user-interface thread.
class IStatusReadout {
public:
    virtual ~IStatusReadout() = default;
    // The cursor readout ("X: ...  Y: ...  Z: ...").
    virtual void ShowReadout(const std::string& text) = 0;
    // The cursor left the plot: the status bar shows its idle text (kIdleStatusText).
    virtual void ShowIdle() = 0;
};

// Shows nothing: what runs until the main window installs its status bar.
class NullStatusReadout : public IStatusReadout {
public:
    void ShowReadout(const std::string&) override {}
    void ShowIdle() override {}
};

IStatusReadout& CurrentStatusReadout();
// Installs a readout for the whole process and returns the previous one (nullptr for the
// default); nullptr restores the default.
IStatusReadout* SetStatusReadout(IStatusReadout* readout);

using ScopedStatusReadout = ScopedInstall<IStatusReadout, SetStatusReadout>;

}  // namespace orvane
