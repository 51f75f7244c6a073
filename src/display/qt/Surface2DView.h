// The 2D surface view (CSurface2DView): the first view of a surface document, one false-colour
// plot with the mask overlay and the line tool, settings under "2D Surface".
#pragma once

#include "display/qt/Plot2DView.h"

namespace orvane {

class C2DSurfaceCtrl;
class CSurfaceDoc;

class CSurface2DView : public CPlot2DView {
    Q_OBJECT
public:
    explicit CSurface2DView(CSurfaceDoc& doc, QWidget* parent = nullptr);
    ~CSurface2DView() override;

    CSurfaceDoc& SurfaceDocument() const { return surfaceDoc_; }
    C2DSurfaceCtrl& SurfacePlot() const { return *surfacePlot_; }

    // "&Path Profile": the plot's paths copied into the document, then a path-profile view of
    // the document opens. Nothing when the plot holds no path.
    bool OpenPathProfile();
    // "&Masked Fit": the plot's mask copied into the document, then a masked Zernike fit view
    // opens. Nothing when the mask is empty.
    bool OpenMaskedFit();

protected:
    void Refresh(int hint) override;
    ViewKind LineProfileKind() const override { return ViewKind::LineProfile; }
    int ModifiedHint() const override { return kHintEverything; }
    void AddLimitCommands(CommandTableBuilder& table) override;
    void AddProfileCommands(CommandTableBuilder& table) override;

private:
    CSurfaceDoc& surfaceDoc_;
    C2DSurfaceCtrl* surfacePlot_;
};

}  // namespace orvane
