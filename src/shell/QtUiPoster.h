// Tasks handed from worker threads (the image loaders) to the program's event loop.
#pragma once

#include "app/UiThread.h"

namespace orvane {

// Runs each posted task on the thread of the application object, in the order posted, as a
// queued call of the event loop. Post may be called from any thread.
class QtUiPoster : public IUiThreadPoster {
public:
    void Post(std::function<void()> task) override;
};

}  // namespace orvane
