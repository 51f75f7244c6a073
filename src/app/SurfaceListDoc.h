// The surface list document (".sls"): a text naming surface files, and the batch commands
// that combine them.
#pragma once

#include "app/ListDoc.h"

namespace orvane {

class CSurfaceListDoc : public CListDoc {
public:
    CSurfaceListDoc();
    ~CSurfaceListDoc() override;

protected:
    // Only files that can be opened for reading are entries.
    bool KeepEntry(const std::string& path) const override { return CanOpenForReading(path); }
};

}  // namespace orvane
