// The image document: one picture with its undo and redo, and the image commands.
#pragma once

#include <string>

#include "app/DataDoc.h"
#include "core/Image.h"

namespace orvane {

class CImageDoc : public CDataDoc<Image> {
public:
    CImageDoc();
    ~CImageDoc() override;

    Image& GetImage() { return data_; }
    const Image& GetImage() const { return data_; }

    // "Pixel Size:\nWidth: %g %s\nHeight: %g %s\nAspect: %g".
    std::string PixelPaneTooltip() const override;

protected:
    bool ResampleToSquarePixels() override;
    // Intensities keep no height unit: counts, and pixels shown as "pixels".
    void AdaptData(const IFileService& service) override;
};

}  // namespace orvane
