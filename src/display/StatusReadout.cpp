// The process-wide cursor readout.
#include "display/StatusReadout.h"

namespace orvane {
namespace {

using Installed = ProcessWide<IStatusReadout, NullStatusReadout>;

}  // namespace

IStatusReadout& CurrentStatusReadout() {
    return Installed::Current();
}

IStatusReadout* SetStatusReadout(IStatusReadout* readout) {
    return Installed::Install(readout);
}

}  // namespace orvane
