// The Zernike fit view: its panes, its commands and its answers to the document.
#include "views/zernike/qt/ZernikeFitView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/PlotModel.h"
#include "display/Ruler.h"
#include "display/qt/Plot2DArrayCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/QtConvert.h"
#include "display/qt/TextPlot.h"
#include "platform/Settings.h"
#include "views/zernike/qt/AberrationSheet.h"
#include "views/zernike/qt/GenerateSurfaceDialog.h"
#include "views/zernike/qt/ZernikeCoefficientsDialog.h"

namespace orvane {
namespace detail {

// A text pane that shows the lines that fit whole, never half a line cut by its frame, as the
// painted view does. "&Copy Text" still copies all of them.
class ZernikeTextPane : public CTextPlot {
public:
    using CTextPlot::CTextPlot;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const TextPlotStyle style = Style();
        const QString title = ToQString(Model().title);
        const QStringList lines = TextLines(ToQString(Text()));
        const QRectF client(rect());
        const int shown = TextLinesThatFit(lines, 0, client, title, style, this);
        PaintTextPlot(painter, client, title, lines.mid(0, shown).join(QChar('\n')), style);
    }
};

// The "Zernike Transform" pane: the fitted coefficients on the term grid, each cell named where
// the name fits; over a fitted cell the status bar names its term and value.
class ZernikeTermGridCtrl : public C2DArrayCtrl {
public:
    using C2DArrayCtrl::C2DArrayCtrl;

    void ShowReport(const ZernikeFitReport& report) {
        grid_ = report.grid;
        heightUnit_ = report.scales.heightUnit;
        ShowZernikeTermGrid(Model(), report);
        // New cells may sit in the old cells' memory.
        Rebuild();
    }

protected:
    Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                           const Plot2DPaintOptions& options) override {
        const Plot2DLayout layout = C2DArrayCtrl::PaintPlot(painter, client, options);
        DrawZernikeTermNames(painter, Model(), layout, grid_, options.printing,
                             options.printerColours);
        return layout;
    }

    std::string ReadoutText(XYPoint point, const XYPoint*) const override {
        const ArrayPlotModel& m = Model();
        if (!(m.range.Width() > 0.0) || !(m.range.Height() > 0.0)) return {};
        const double column = std::floor((point.x - m.range.xMin) / m.range.Width() * grid_.side);
        const double row = std::floor((m.range.yMax - point.y) / m.range.Height() * grid_.side);
        if (!(column >= 0 && column < grid_.side && row >= 0 && row < grid_.side)) return {};
        return TermGridStatusText(grid_, static_cast<int>(row), static_cast<int>(column),
                                  heightUnit_);
    }

private:
    ZernikeTermGrid grid_;
    std::string heightUnit_;
};

// The image pane: the surface with the fit's normalization circle over it.
class ZernikeImageCtrl : public C2DSurfaceCtrl {
public:
    using C2DSurfaceCtrl::C2DSurfaceCtrl;

    // The circle's outline in pixel coordinates; empty draws none.
    void SetCircle(std::vector<XYPoint> outline) {
        outline_ = std::move(outline);
        Relayout();
    }

protected:
    Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                           const Plot2DPaintOptions& options) override {
        const Plot2DLayout layout = C2DSurfaceCtrl::PaintPlot(painter, client, options);
        DrawNormalizationCircle(painter, NormalizationCircleOnPicture(outline_, layout),
                                layout.picture);
        return layout;
    }

private:
    std::vector<XYPoint> outline_;
};

// The form the panes sit on: the button face between them, the panes placed again when it
// changes size. Below its minimum size the view scrolls it.
class ZernikeFitForm : public QWidget {
public:
    ZernikeFitForm(CZernikeFitView& view, QWidget* parent) : QWidget(parent), view_(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        view_.LayOutPanes();
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), PlotFrameStyle::FromPalette(true).buttonFace);
    }

private:
    CZernikeFitView& view_;
};

}  // namespace detail

namespace {

constexpr int kColourPrinter = 1 << 24;
// The least size of the form, and the most height it asks for so that its texts fit.
constexpr int kLeastFormWidth = 320;
constexpr int kLeastFormHeight = 240;
constexpr int kMostFormHeight = 1000;

// The image's reset after a document update of `hint`.
int ResetOf(int hint) {
    switch (hint) {
        case kHintCoordinateSystem:
            return kResetWindow;
        case kHintHeights:
            return kResetLimits;
        case kHintEverything:
            return kResetBoth;
        default:
            return kResetNone;
    }
}

void Place(QWidget& pane, const QRectF& where) {
    if (where.isEmpty()) {
        pane.hide();
        return;
    }
    pane.setGeometry(where.toAlignedRect());
    pane.show();
}

}  // namespace

CZernikeFitView::CZernikeFitView(CSurfaceDoc& doc, bool masked, QWidget* parent)
    : QScrollArea(parent), doc_(doc), model_(doc, masked) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    form_ = new detail::ZernikeFitForm(*this, this);
    summary_ = new detail::ZernikeTextPane(form_);
    coefficients_ = new detail::ZernikeTextPane(form_);
    transform_ = new detail::ZernikeTermGridCtrl(form_);
    centre_ = new QPushButton(tr("Centre on Data"), form_);
    centre_->setObjectName(QStringLiteral("Centre on Data"));
    centre_->setToolTip(
        tr("Move the origin to the centroid of the data (To Centroid) and fit "
           "about it"));
    centre_->hide();
    connect(centre_, &QPushButton::clicked, this, [this] { CentreOnData(); });
    image_ = new detail::ZernikeImageCtrl(form_);

    // The panes start as a painted view's do; what the user stored then takes over.
    const ZernikeFitPlots defaults;
    transform_->Model().drawRulers = defaults.transform.drawRulers;
    transform_->Model().title = defaults.transform.title;
    image_->Model().drawNotes = defaults.image.drawNotes;
    image_->Model().title = ZernikeImagePaneTitle(masked);
    ISettings& settings = CurrentSettings();
    LoadZernikePaneSettings(settings, summary_->Model(), coefficients_->Model(),
                            transform_->Model(), image_->Model());
    transform_->Relayout();
    image_->Relayout();
    model_.LoadSettings(settings);

    connect(image_, &C2DSurfaceCtrl::pixelAboutToChange, this,
            &CZernikeFitView::PixelAboutToChange);
    connect(image_, &C2DSurfaceCtrl::pixelChanged, this, &CZernikeFitView::PixelChanged);
    connect(image_, &C2DSurfaceCtrl::maskChanged, this, &CZernikeFitView::MaskChanged);
    // A text pane's font or title bar changes what the texts need.
    for (detail::ZernikeTextPane* pane : {summary_, coefficients_})
        connect(pane, &CTextPlot::propertiesChanged, this, [this] {
            UpdateMinimumSize();
            LayOutPanes();
        });

    setWidget(form_);
    doc_.AddView(this);
    image_->SetMaskOverlay(masked);
    model_.InitialUpdate();
    if (masked) image_->Mask().CopyFrom(model_.Mask());
    ShowFit(kResetBoth, true);
    UpdateTitle();
}

CZernikeFitView::~CZernikeFitView() {
    doc_.RemoveView(this);
    ISettings& settings = CurrentSettings();
    model_.SaveSettings(settings);
    summary_->Model().SaveSettings(settings, kZernikeSummaryPane);
    coefficients_->Model().SaveSettings(settings, kZernikeCoefficientPane);
    transform_->SaveSettings(kZernikeTransformPane);
    image_->SaveSettings(kZernikeImagePane);
}

CTextPlot& CZernikeFitView::SummaryPane() const {
    return *summary_;
}

CTextPlot& CZernikeFitView::CoefficientPane() const {
    return *coefficients_;
}

C2DArrayCtrl& CZernikeFitView::TransformPane() const {
    return *transform_;
}

C2DSurfaceCtrl& CZernikeFitView::ImagePane() const {
    return *image_;
}

// --- Commands ---

CommandList CZernikeFitView::Commands() {
    auto fitted = [this] { return model_.HasFit(); };
    CommandTableBuilder t;
    t.Menu(QStringLiteral("&View"));
    t.Add(
        kSubtractFitId, "S&ubtract Fit",
        "Subtract the fitted polynomials from the surface\nSubtract Fit", [this] { SubtractFit(); },
        fitted);
    t.Add(
        kAddFitId, "A&dd Fit", "Add the fitted polynomials to the surface\nAdd Fit",
        [this] { AddFit(); }, fitted);
    t.Handle(ids::kRemoveAberration, [this] { RemoveAberration(); });
    t.Add(
        kFittedSurfaceId, "&Fitted Surface...", "Create a new surface from the fit\nFitted Surface",
        [this] { FittedSurface(); }, fitted);
    t.Add(
        kCentreOnDataId, "Centre on &Data",
        "Move the origin to the centroid of the data and fit about it\nCentre on Data",
        [this] { CentreOnData(); }, [this] { return OriginOutsideData(); });
    t.Handle(ids::kAddZernike, [this] { AddZernike(); });
    t.Handle(ids::kSubtractZernike, [this] { SubtractZernike(); });
    t.Handle(ids::kZernikeSurface, [this] { ZernikeSurface(); });
    t.Handle(
        ids::kEditCopy, [this] { CopyReport(); }, [this] { return model_.HasReport(); });
    t.Menu(QStringLiteral("&View"), QStringLiteral("Calculation &Options..."));
    t.Handle(ids::kCalcOptions, [this] { EditOptions(); });
    t.Handle(ids::kSaveOptions, [this] { SaveOptionsCommand(); });
    t.Handle(ids::kLoadOptions, [this] { LoadOptionsCommand(); });
    t.Handle(ids::kRestoreOptions, [this] { RestoreOptions(); });
    return t.Take();
}

void CZernikeFitView::UpdateTitle() {
    if (UpdateWindowTitle(windowText_, ViewName(), doc_.GetTitle()))
        setWindowTitle(QString::fromStdString(windowText_));
}

// The document's commands update every view, this one included, which then fits again.
bool CZernikeFitView::SubtractFit() {
    return model_.SubtractFit();
}

bool CZernikeFitView::AddFit() {
    return model_.AddFit();
}

bool CZernikeFitView::RemoveAberration() {
    AberrationRequest request = model_.RemoveAberrationPreset();
    if (!AskAberration(request, this)) return false;
    return model_.RemoveAberration(request);
}

bool CZernikeFitView::FittedSurface() {
    if (!model_.HasFit()) return false;
    ZernikeSurfaceOptions options;
    if (!AskGenerateSurface(options, this)) return false;
    return model_.FittedSurface(options) != nullptr;
}

bool CZernikeFitView::AddZernike() {
    Zernike coefficients = model_.CoefficientPreset();
    if (!AskZernikeCoefficients(coefficients, model_.Scales(), this)) return false;
    return doc_.AddZernike(coefficients);
}

bool CZernikeFitView::SubtractZernike() {
    Zernike coefficients = model_.CoefficientPreset();
    if (!AskZernikeCoefficients(coefficients, model_.Scales(), this)) return false;
    return doc_.SubtractZernike(coefficients);
}

// Both dialogs are answered before the new document exists, so that a Cancel in the second
// leaves no stray document behind.
bool CZernikeFitView::ZernikeSurface() {
    ZernikeSurfaceOptions options;
    if (!AskGenerateSurface(options, this)) return false;
    Zernike coefficients = model_.CoefficientPreset();
    if (!AskZernikeCoefficients(coefficients, model_.Scales(), this)) return false;
    return doc_.CreateZernikeSurface(coefficients, options) != nullptr;
}

bool CZernikeFitView::CopyReport() {
    return model_.CopyReport();
}

bool CZernikeFitView::EditOptions() {
    ZernikeFitOptionsSheet sheet = model_.OptionsSheetPreset();
    if (!AskZernikeFitOptions(sheet, this)) return false;
    const bool fitted = model_.ApplyOptionsSheet(sheet);
    ShowFit(kResetNone, false);
    return fitted;
}

bool CZernikeFitView::RestoreOptions() {
    const bool fitted = model_.Restore();
    ShowFit(kResetNone, false);
    return fitted;
}

void CZernikeFitView::WriteOptions(XmlDocument& doc) const {
    CalcOptionsHost::WriteOptions(doc);
    model_.WriteOptions(doc.document_element());
}

void CZernikeFitView::ReadOptions(XmlElement root) {
    model_.LoadOptions(root);
}

// The options were read and fitted with already (ReadOptions): a full update would reset the
// radius just read.
void CZernikeFitView::OptionsChanged() {
    ShowFit(kResetNone, false);
}

// --- Printing ---

ZernikeFitPlots CZernikeFitView::PlotsForPrinting() const {
    ZernikeFitPlots plots;
    plots.summary = summary_->Model();
    plots.coefficients = coefficients_->Model();
    plots.transform = transform_->Model();
    plots.image = image_->Model();
    return plots;
}

bool CZernikeFitView::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const QSize client = form_->size().isEmpty() ? QSize(1024, 768) : form_->size();
    const PixelRect fitted = FitAspect(
        client.width(), client.height(),
        {0.0, 0.0, static_cast<double>(page.width()), static_cast<double>(page.height())});
    painter.translate(fitted.left, fitted.top);
    painter.scale(fitted.width / client.width(), fitted.height / client.height());

    const ZernikeFitPlots plots = PlotsForPrinting();
    ZernikeFitPaintOptions options;
    options.printing = true;
    options.printerColours = printer.colorMode() == QPrinter::GrayScale ? 2 : kColourPrinter;
    options.plots = &plots;
    const QRectF area(QPointF(0, 0), QSizeF(client));
    const ZernikeFitLayout layout =
        PaintZernikeFitView(painter, area, model_, doc_.GetSurface(), options);
    if (!layout.panes.coefficients.isEmpty()) {
        for (int next = layout.coefficientLinesShown; next < layout.coefficientLines;) {
            if (!printer.newPage()) break;
            const int shown =
                PaintZernikeCoefficientsContinued(painter, area, model_, next, options);
            if (shown == 0) break;
            next += shown;
        }
    }
    return painter.end();
}

// --- What the panes show ---

void CZernikeFitView::ShowFit(int reset, bool heightsChanged) {
    // A new document holds a surface of no pixels until something fills it; the plot shows
    // it as no data.
    image_->SetSurface(&doc_.GetSurface(), reset);
    if (heightsChanged) image_->Rebuild();
    if (model_.HasReport()) {
        // After a failed fit these still show the last one that worked.
        const ZernikeFitReport& report = model_.Report();
        summary_->SetTitle(report.plotHeading);
        summary_->SetText(report.summary);
        coefficients_->SetTitle(report.coefficientHeading);
        coefficients_->SetText(report.coefficients);
        transform_->ShowReport(report);
        image_->SetCircle(model_.Circle().outline);
    }
    UpdateMinimumSize();
    LayOutPanes();
}

// The form is kept large enough for the texts to show whole beside the pictures (up to a
// height that fits a screen); a smaller window scrolls it rather than dropping lines. Larger
// forms are laid out exactly as a painted view of their size.
void CZernikeFitView::UpdateMinimumSize() {
    QSize least(kLeastFormWidth, kLeastFormHeight);
    const ZernikeFitOptions& flags = model_.Options();
    const bool pictures = flags.drawNormalization || flags.drawTransform;
    const ZernikeFitTextNeeds needs =
        MeasureZernikeFitTexts(model_, summary_->Style(), coefficients_->Style(), form_);
    if (model_.HasReport() && pictures && flags.drawSummary && flags.drawCoefficients &&
        needs.width > 0) {
        const qreal textWidth = std::ceil(needs.width);
        const qreal summary = std::ceil(needs.summaryHeight(textWidth));
        const ZernikeFitReport& report = model_.Report();
        const qreal coefficients = std::ceil(
            TextPlotHeightForWidth(textWidth, ToQString(report.coefficientHeading),
                                   ToQString(report.coefficients), coefficients_->Style(), form_));
        // The text column stands taller than wide, so that its panes are stacked.
        const qreal height =
            std::max({summary + coefficients + kZernikePaneGap,
                      std::ceil(summary / kZernikeSummaryMostShare) + 1, textWidth + 1});
        const int h = static_cast<int>(std::min<qreal>(height, kMostFormHeight));
        const int w = static_cast<int>(std::max<qreal>(textWidth / kZernikeMostTextShare, h + 1));
        least = least.expandedTo(QSize(w, h));
    }
    if (form_->minimumSize() != least) form_->setMinimumSize(least);
}

void CZernikeFitView::LayOutPanes() {
    const QRectF client(QPointF(0, 0), QSizeF(form_->size()));
    panes_ = LayOutZernikeFitView(
        client, model_.Options(),
        MeasureZernikeFitTexts(model_, summary_->Style(), coefficients_->Style(), form_));
    Place(*summary_, panes_.summary);
    Place(*coefficients_, panes_.coefficients);
    Place(*transform_, panes_.transform);
    Place(*image_, panes_.image);
    // Over the top right of the summary (of the picture when the summary is hidden).
    const QRectF under = panes_.summary.isEmpty() ? panes_.image : panes_.summary;
    centre_->setVisible(OriginOutsideData() && !under.isEmpty());
    centre_->adjustSize();
    centre_->move(static_cast<int>(under.right()) - centre_->width() - 6,
                  static_cast<int>(under.top()) + 6);
    centre_->raise();
    form_->update();
}

bool CZernikeFitView::OriginOutsideData() const {
    return model_.HasReport() && model_.Report().originOutsideData;
}

bool CZernikeFitView::CentreOnData() {
    if (!OriginOutsideData()) return false;
    doc_.OriginToCentroid();
    return true;
}

void CZernikeFitView::DisplayFontChanged() {
    const DisplayFont font = ApplicationDisplayFont();
    for (detail::ZernikeTextPane* pane : {summary_, coefficients_}) {
        pane->Model().DisplayFontChanged(font);
        pane->update();
    }
    transform_->DisplayFontChanged();
    image_->DisplayFontChanged();
    UpdateMinimumSize();
    LayOutPanes();
}

// --- The document and the plots ---

void CZernikeFitView::OnUpdate(IView*, int hint) {
    model_.OnDocumentUpdate(hint);
    ShowFit(ResetOf(hint), hint == kHintHeights || hint == kHintEverything);
    UpdateTitle();
}

bool CZernikeFitView::OnViewState(ViewStateNotice notice) {
    // The model fits again after Undo and Redo, as for a full change.
    model_.OnViewState(notice);
    if (notice != ViewStateNotice::Snapshot) {
        ShowFit(kResetBoth, true);
        UpdateTitle();
    }
    return true;
}

void CZernikeFitView::PixelAboutToChange() {
    doc_.RecordUndo();
}

// One pixel's height changed: the other views hear of new heights, and this one fits again
// with its radius and its picture's window and limits kept.
void CZernikeFitView::PixelChanged() {
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews(this, kHintHeights);
    model_.OnDocumentUpdate(kHintHeights);
    ShowFit(kResetNone, false);
    UpdateTitle();
}

void CZernikeFitView::MaskChanged() {
    if (!model_.IsMasked()) return;
    model_.Mask().CopyFrom(image_->Mask());
    model_.Refit();
    ShowFit(kResetNone, false);
}

}  // namespace orvane
