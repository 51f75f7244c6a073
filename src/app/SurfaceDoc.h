// The surface document: one height map with its undo and redo, and the surface commands.
#pragma once

#include <string>

#include "app/DataDoc.h"
#include "core/Surface.h"
#include "geometry/Mask.h"

namespace orvane {

class CSurfaceDoc : public CDataDoc<Surface> {
public:
    CSurfaceDoc();
    ~CSurfaceDoc() override;

    Surface& GetSurface() { return data_; }
    const Surface& GetSurface() const { return data_; }

    // The mask the 2D view hands over just before it opens the masked Zernike fit view (masks
    // belong to the plots; this is a copy). Not part of undo.
    CMask& GetMask() { return mask_; }

    // "RMS: %s %s" and its tooltip "%li valid pixels\nP-V: %s %s\nRMS: %s %s".
    std::string RmsPaneText() const;
    std::string RmsPaneTooltip() const;
    // "Pixel Size:\n\rWidth: %g %s\n\rHeight: %g %s\n\rAspect: %g".
    std::string PixelPaneTooltip() const override;

protected:
    bool ResampleToSquarePixels() override;

private:
    CMask mask_;
};

}  // namespace orvane
