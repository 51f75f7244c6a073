// The main window's status bar.
#include "shell/StatusPanes.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/DataDoc.h"
#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/PlotModel.h"
#include "display/StatusReadout.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "display/qt/Plot2DView.h"
#include "display/qt/QtConvert.h"
#include "display/qt/ZoomDialog.h"
#include "shell/commands/CommandRouter.h"

namespace orvane {
namespace {

// The cursor readout and other status texts, shown in the status bar's first pane.
class StatusTextReadout : public IStatusReadout {
public:
    // Holds the panes through a QPointer, so a readout call that arrives after the panes are
    // destroyed does nothing.
    explicit StatusTextReadout(CStatusPanes* panes) : panes_(panes) {}
    void ShowReadout(const std::string& text) override {
        if (panes_) panes_->ShowText(ToQString(text));
    }
    void ShowIdle() override {
        if (panes_) panes_->ShowText(QString::fromLatin1(kIdleStatusText));
    }

private:
    QPointer<CStatusPanes> panes_;
};

// The status text: as wide as the status bar leaves it, never wider, a long text elided at its
// end.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Reports only kMinimumWidth (120 px) as both the minimum and the preferred width, so a long
    // text never widens the label and pushes the permanent panes aside; the text is elided in
    // paintEvent instead.
    QSize minimumSizeHint() const override {
        return {kMinimumWidth, QLabel::minimumSizeHint().height()};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // Draws the text itself, in the label's foreground colour, cut to the contents width with an
    // ellipsis at its end.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }

private:
    static constexpr int kMinimumWidth = 120;
};

QString PercentText(double level) {
    return QString::number(std::lround(level)) + u'%';
}

// Tooltips keep their line breaks; the carriage returns of the surface texts show as nothing.
QString TooltipText(const std::string& text) {
    QString tip = ToQString(text);
    tip.remove(u'\r');
    return tip;
}

// A flat 16 px tool button that takes its text, icon, tooltip and enabled state from the router's
// action.
QToolButton* ButtonOf(QStatusBar& bar, QAction* action, const char* name) {
    auto* button = new QToolButton(&bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

}  // namespace

// Builds the bar from left to right: the stretching status text, then permanent widgets from pixel
// info to autoscale. The status text's Ignored horizontal policy lets the layout shrink it below
// its hint.
CStatusPanes::CStatusPanes(QStatusBar& bar, CCommandRouter& router) : QObject(&bar), bar_(bar) {
    bar.setObjectName(QStringLiteral("StatusBar"));
    statusText_ = new ElidedLabel(QString::fromLatin1(kIdleStatusText), &bar);
    statusText_->setObjectName(QStringLiteral("Status"));
    statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar.addWidget(statusText_, 1);

    // "Pixel Info": the pixel report and the histogram.
    QToolButton* pixelInfo = ButtonOf(bar, router.Action(ids::kPixelInfo), "Pixel Info");
    QToolButton* histogram = ButtonOf(bar, router.Action(ids::kHistogram), "Histogram");
    bar.addPermanentWidget(pixelInfo);
    bar.addPermanentWidget(histogram);

    auto paneOf = [&bar](const QString& sample, const char* name) {
        auto* pane = new QLabel(&bar);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setAlignment(Qt::AlignCenter);
        // Each pane is at least as wide as its sample text plus 16 px, so its usual contents fit
        // without the pane resizing.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sample) + 16);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        bar.addPermanentWidget(pane);
        return pane;
    };
    pixelPane_ = paneOf(QStringLiteral("9999 H X 9999 W"), "Pixel Array Size");
    rmsPane_ = paneOf(QStringLiteral("RMS: 0.000 micron"), "Pixel Statistics");

    // The zoom pane is a button so that a click can ask for a level; its minimum width fits
    // "1000%" plus 16 px.
    zoomPane_ = new QToolButton(&bar);
    zoomPane_->setObjectName(QStringLiteral("Zoom"));
    zoomPane_->setAutoRaise(true);
    zoomPane_->setText(QStringLiteral("100%"));
    zoomPane_->setToolTip(tr("Zoom"));
    zoomPane_->setMinimumWidth(zoomPane_->fontMetrics().horizontalAdvance(QStringLiteral("1000%")) +
                               16);
    connect(zoomPane_, &QToolButton::clicked, this, &CStatusPanes::ZoomPaneClicked);
    bar.addPermanentWidget(zoomPane_);

    // "Zoom Slider" with its zoom buttons.
    auto* sliderBox = new QWidget(&bar);
    sliderBox->setObjectName(QStringLiteral("Zoom Slider"));
    auto* row = new QHBoxLayout(sliderBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* less = new QToolButton(sliderBox);
    less->setText(QStringLiteral("-"));
    less->setAutoRaise(true);
    less->setToolTip(tr("Zoom Out"));
    zoomSlider_ = new QSlider(Qt::Horizontal, sliderBox);
    // The slider runs from 1 to 200 percent; the page step of 10 is also the step of the - and +
    // buttons.
    zoomSlider_->setRange(1, 200);
    zoomSlider_->setValue(100);
    zoomSlider_->setPageStep(10);
    zoomSlider_->setFixedWidth(120);
    zoomSlider_->setToolTip(tr("Zoom"));
    auto* more = new QToolButton(sliderBox);
    more->setText(QStringLiteral("+"));
    more->setAutoRaise(true);
    more->setToolTip(tr("Zoom In"));
    row->addWidget(less);
    row->addWidget(zoomSlider_);
    row->addWidget(more);
    // QSlider clamps the new value to its range, so - at 5 gives 1; the change reaches the view
    // through valueChanged.
    connect(less, &QToolButton::clicked, this,
            [this] { zoomSlider_->setValue(zoomSlider_->value() - zoomSlider_->pageStep()); });
    connect(more, &QToolButton::clicked, this,
            [this] { zoomSlider_->setValue(zoomSlider_->value() + zoomSlider_->pageStep()); });
    // Marks a drag so that ShowZoomLevel, driven by the view's zoomLevelChanged, leaves the slider
    // under the pointer alone.
    connect(zoomSlider_, &QSlider::sliderPressed, this, [this] { zoomBusy_ = true; });
    connect(zoomSlider_, &QSlider::sliderMoved, this, &CStatusPanes::ZoomSliderMoved);
    connect(zoomSlider_, &QSlider::sliderReleased, this, &CStatusPanes::ZoomSliderReleased);
    connect(zoomSlider_, &QSlider::valueChanged, this, [this](int value) {
        // Dragging is handled by sliderMoved; this is a click on the groove, a key or a button.
        if (zoomSlider_->isSliderDown()) return;
        zoomPane_->setText(PercentText(value));
        // Passes true, as the release of a drag does; moves during a drag pass false.
        if (CPlot2DView* view = ActivePlot()) view->SetZoomLevel(value, true);
    });
    bar.addPermanentWidget(sliderBox);

    QToolButton* autoscale = ButtonOf(bar, router.Action(ids::kZoomAutoscale), "Autoscale");
    bar.addPermanentWidget(autoscale);
    // With no view or document yet, these set the reset texts, show 100% and disable the zoom
    // controls.
    SetActiveView(nullptr);
    ShowDocument(nullptr);

    // FitPanes walks this list backwards, so pixelPane_ is kept longest and the slider box hides
    // first.
    hideOrder_ = {sliderBox, autoscale, histogram, pixelInfo, zoomPane_, rmsPane_, pixelPane_};
    // The filter fits the panes whenever the bar is resized or shown.
    bar.installEventFilter(this);

    readout_ = std::make_unique<StatusTextReadout>(this);
    // Installed last and restored in the destructor, so the readout that was set before comes back
    // once the panes go.
    previousReadout_ = SetStatusReadout(readout_.get());
}

CStatusPanes::~CStatusPanes() {
    SetStatusReadout(previousReadout_);
}

CPlot2DView* CStatusPanes::ActivePlot() const {
    return plot_.data();
}

void CStatusPanes::SetActiveView(QWidget* view) {
    auto* plot = qobject_cast<CPlot2DView*>(view);
    // Activating the plot already followed keeps its connection; a null view always goes on to
    // reset the panes, even when no plot was active.
    if (plot == plot_ && plot) return;
    // Drops the connection to the previous plot before following the new one, so only one plot's
    // zoom changes reach the panes.
    disconnect(zoomConnection_);
    plot_ = plot;
    if (plot) {
        zoomConnection_ = connect(plot, &CPlot2DView::zoomLevelChanged, this,
                                  [this](double level) { ShowZoomLevel(level); });
        ShowZoomLevel(plot->ZoomLevel());
    } else {
        ShowZoomLevel(100.0);
    }
    zoomPane_->setEnabled(plot != nullptr);
    // The slider's parent is the box with the - and + buttons, so all three are disabled together.
    zoomSlider_->parentWidget()->setEnabled(plot != nullptr);
}

void CStatusPanes::ShowDocument(CDocument* document) {
    QString pixelText = QStringLiteral("H X W");
    QString pixelTip = tr("Pixel Array Size");
    QString rmsText = QStringLiteral("N/A");
    QString rmsTip = QStringLiteral("RMS");
    // Each pane is filled only when the document is of the matching kind; otherwise it keeps the
    // reset text set above, e.g. "H X W" and "N/A" for a null document.
    if (auto* dataDoc = dynamic_cast<CCoordinateDataDoc*>(document)) {
        pixelText = ToQString(dataDoc->PixelPaneText());
        pixelTip = TooltipText(dataDoc->PixelPaneTooltip());
    }
    if (auto* surface = dynamic_cast<CSurfaceDoc*>(document)) {
        rmsText = ToQString(surface->RmsPaneText());
        rmsTip = TooltipText(surface->RmsPaneTooltip());
    }
    // Unchanged texts are not set again; the tooltips are always replaced.
    if (pixelPane_->text() != pixelText) pixelPane_->setText(pixelText);
    pixelPane_->setToolTip(pixelTip);
    if (rmsPane_->text() != rmsText) rmsPane_->setText(rmsText);
    rmsPane_->setToolTip(rmsTip);
}

void CStatusPanes::ShowTip(const QString& tip) {
    // An empty tip restores the text saved when the first tip of a run was shown; later tips in
    // the same run keep that saved text rather than saving a tip.
    if (tip.isEmpty()) {
        if (tipShown_) statusText_->setText(textBeforeTip_);
        tipShown_ = false;
        return;
    }
    if (!tipShown_) textBeforeTip_ = statusText_->text();
    tipShown_ = true;
    statusText_->setText(tip);
}

void CStatusPanes::ShowText(const QString& text) {
    // Ends any tip, so a later empty tip does not replace this text with the one saved before the
    // tip.
    tipShown_ = false;
    statusText_->setText(text);
}

bool CStatusPanes::eventFilter(QObject* watched, QEvent* event) {
    // Returns false so the bar still handles the event itself.
    if (watched == &bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FitPanes();
    return false;
}

void CStatusPanes::FitPanes() {
    // Room for the status text first; then each pane from the most important, as long as it
    // fits beside the others.
    constexpr int kTextRoom = 160;
    int room = bar_.width() - kTextRoom;
    const int spacing = bar_.layout() ? bar_.layout()->spacing() + 4 : 8;
    // Example: a 600 px bar leaves a room of 440; with a spacing of 8, a pixel pane with a hint of
    // 100 takes 108 and leaves 332. A pane that does not fit hides, but a later, narrower one may
    // still fit, because the room is not reduced for a hidden pane.
    for (auto it = hideOrder_.rbegin(); it != hideOrder_.rend(); ++it) {
        QWidget* pane = *it;
        const int width = pane->sizeHint().width() + spacing;
        const bool fits = width <= room;
        if (fits) room -= width;
        // Visibility, judged relative to the bar, is changed only when it differs.
        if (pane->isVisibleTo(&bar_) != fits) pane->setVisible(fits);
    }
}

void CStatusPanes::ZoomSliderMoved(int value) {
    // Each move updates the pane and the view at once, passing false; the final value follows on
    // release.
    zoomBusy_ = true;
    zoomPane_->setText(PercentText(value));
    if (CPlot2DView* view = ActivePlot()) view->SetZoomLevel(value, false);
}

void CStatusPanes::ZoomSliderReleased() {
    // Ends the drag before applying, so later zoomLevelChanged calls move the slider again.
    zoomBusy_ = false;
    const int value = zoomSlider_->value();
    zoomPane_->setText(PercentText(value));
    if (CPlot2DView* view = ActivePlot()) view->SetZoomLevel(value, true);
}

void CStatusPanes::ShowZoomLevel(double level) {
    zoomPane_->setText(PercentText(level));
    if (zoomBusy_) return;
    // Blocks the slider's signals so this update does not re-enter the valueChanged handler and
    // send the level back to the view. The slider value is clamped to its range: a level of 350
    // shows "350%" but puts the slider at 200.
    const QSignalBlocker block(zoomSlider_);
    zoomSlider_->setValue(std::clamp(static_cast<int>(std::lround(level)), 1, 200));
}

void CStatusPanes::ZoomPaneClicked() {
    CPlot2DView* view = ActivePlot();
    if (!view) return;
    // Offers the level shown in the pane, without its percent sign, as the dialog's start value.
    const std::optional<ZoomChoice> choice =
        AskZoomLevel(zoomPane_->text().remove(u'%').toDouble(), zoomPane_->window());
    // Nothing happens when the dialog gives no choice or no plot is active any more.
    if (!choice || !ActivePlot()) return;
    if (choice->autoscale) {
        view->Plot().ZoomAutoscale();
    } else {
        // Sets the pane and the slider first, then the view.
        ShowZoomLevel(choice->level);
        view->SetZoomLevel(choice->level, true);
    }
}

}  // namespace orvane
