// The Zernike fit view of a surface document (CZernikeFitView) and its masked variant: the fit
// summary, the coefficients, the "Zernike Transform" term grid and the surface with the
// normalization circle, laid out as ZernikeFitPainter lays out a painted view, with the view's
// commands as actions.
#pragma once

#include <QScrollArea>

#include <string>

#include "app/View.h"
#include "display/CalcOptions.h"
#include "display/qt/ViewRegistry.h"
#include "views/zernike/ZernikeFitModel.h"
#include "views/zernike/qt/ZernikeFitPainter.h"

class QPrinter;
class QPushButton;

namespace orvane {

class CSurfaceDoc;
class CTextPlot;
class C2DArrayCtrl;
class C2DSurfaceCtrl;

namespace detail {
class ZernikeFitForm;
class ZernikeImageCtrl;
class ZernikeTermGridCtrl;
class ZernikeTextPane;
}  // namespace detail

// A view (IView) of a surface document that fits the chosen Zernike terms to its surface on
// every update of the document and shows the result in four panes, each a plot with its own
// context menu and its settings under its layout name ("Surface Zernike Fit.Summary", ".Coeff",
// ".Zernike", ".Image"). The fit's own settings are read from "Surface Zernike Fit" when the
// view is created and written back when it is destroyed. The masked variant fits only the
// pixels that the mask it takes from the document when it is created does not exclude; the
// mask is shown on its image, and editing it there fits again with the radius kept.
//
// The panes lie where PaintZernikeFitView puts them in a picture of the form's size, and look
// the same. The form is never smaller than the texts need to show whole beside the pictures (up
// to 1000 pixels high); a smaller window scrolls it.
//
// Every command asks its dialogs here and hands the answers to the model or the document, whose
// commands change the document and update its views: Cancel does nothing, and a fit that fails
// shows its message and keeps the panes as they were.
//
// Commands ("&View"): "S&ubtract Fit", "A&dd Fit" and "&Fitted Surface..." (each needs a current
// fit), "Centre on &Data" (while the fit is about an origin outside the data, whose report
// then says so in its first line; a button over the summary offers it too), and, preset from
// the view, the surface's "&Remove Aberration...", "&Add Zernike...",
// "&Subtract Zernike..." and "&Zernike Surface..."; "&Copy" puts the report on the clipboard
// (needs a fit made); "Calculation &Options..." ▸ "&Edit..." ("Zernike Fit Options"),
// "&Save...", "&Load...", "Restore".
class CZernikeFitView : public QScrollArea,
                        public IView,
                        public CalcOptionsHost,
                        public ICommandSource,
                        public IPrintableView,
                        public IDisplayFontView {
    Q_OBJECT
public:
    // The ids of the view's own commands.
    static constexpr int kSubtractFitId = 35001;
    static constexpr int kAddFitId = 35002;
    static constexpr int kFittedSurfaceId = 35003;
    static constexpr int kCentreOnDataId = 35004;

    // Fits at once (a failure shows its message and the panes stay empty).
    CZernikeFitView(CSurfaceDoc& doc, bool masked, QWidget* parent = nullptr);
    ~CZernikeFitView() override;

    CSurfaceDoc& Document() const { return doc_; }
    ZernikeFitModel& Model() { return model_; }
    const ZernikeFitModel& Model() const { return model_; }

    // The panes (their plots, models and context menus).
    CTextPlot& SummaryPane() const;
    CTextPlot& CoefficientPane() const;
    C2DArrayCtrl& TransformPane() const;
    C2DSurfaceCtrl& ImagePane() const;
    // Where the panes lie in the view's form (empty for a hidden pane).
    const ZernikeFitPanes& Panes() const { return panes_; }

    CommandList Commands() override;

    // "Zernike/Seidel Fit" or "Masked Zernike Fit".
    std::string ViewName() const { return model_.ViewName(); }
    // The frame's title: the view name, " - " and the document's title.
    const std::string& TitleText() const { return windowText_; }
    void UpdateTitle();

    // --- The commands: the dialogs, then the model's command. False on Cancel or failure ---
    bool SubtractFit();
    bool AddFit();
    // The "Remove Aberration" sheet preset from the view.
    bool RemoveAberration();
    // The "Generate Surface" dialog, then a new document "Fit Surface".
    bool FittedSurface();
    // The "Zernike Polynomial Coefficients" dialog from the view's coefficients and radius.
    bool AddZernike();
    bool SubtractZernike();
    // "Generate Surface", then the coefficient dialog; a new document "Zernike Surface".
    bool ZernikeSurface();
    bool CopyReport();
    // "Centre on &Data": the document's "To &Centroid" (undoable), after which the view fits
    // again about the middle of the data. False when the origin already lies within the data.
    bool CentreOnData();
    // "&Edit...": the "Zernike Fit Options" sheet; on OK the view takes it and fits again.
    bool EditOptions();
    // "Restore": the options before the last change come back, and the view fits again.
    bool RestoreOptions();

    // Prints the view fitted onto the first page with its aspect kept; coefficients that do not
    // fit their pane continue on further pages headed "Zernike Polynomial Terms (%s) (cont.)".
    // False when the printer cannot be started.
    bool PrintTo(QPrinter& printer) override;

    // --- IView ---
    // Every update fits again (ChangeHint 1 and 3 with the radius reset to automatic).
    void OnUpdate(IView* sender, int hint) override;
    bool OnViewState(ViewStateNotice notice) override;
    void OnTitleChanged() override { UpdateTitle(); }

    // --- CalcOptionsHost: the view's element "Zernike_Fit_Opt" ---
    void WriteOptions(XmlDocument& doc) const override;
    // Takes the element and fits again with the radius read.
    void ReadOptions(XmlElement root) override;
    void OptionsChanged() override;

    // The display font changed ("&Font..."): the panes that use the system font take it.
    void DisplayFontChanged() override;

private:
    friend class detail::ZernikeFitForm;
    // Shows what the model holds; `reset` (ResetKind) for the image's window and limits, the
    // picture rendered again when `heightsChanged`.
    void ShowFit(int reset, bool heightsChanged);
    // Places the panes over the form as the painter would.
    void LayOutPanes();
    // The form's least size: room for the texts to show whole.
    void UpdateMinimumSize();
    bool OriginOutsideData() const;
    // A plot's notifications: a pixel of the image changed, the mask was edited.
    void PixelAboutToChange();
    void PixelChanged();
    void MaskChanged();
    ZernikeFitPlots PlotsForPrinting() const;

    CSurfaceDoc& doc_;
    ZernikeFitModel model_;
    detail::ZernikeFitForm* form_;
    detail::ZernikeTextPane* summary_;
    detail::ZernikeTextPane* coefficients_;
    detail::ZernikeTermGridCtrl* transform_;
    // "Centre on Data": shown over the summary while the fit is about an origin outside the data.
    QPushButton* centre_;
    detail::ZernikeImageCtrl* image_;
    ZernikeFitPanes panes_;
    std::string windowText_;
};

}  // namespace orvane
