// The line plot widget.
#include "display/qt/LinePlotCtrl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/Surface.h"
#include "display/StatusReadout.h"
#include "display/qt/LinePlotPropertiesDialog.h"
#include "display/qt/PlotGraphic.h"
#include "display/qt/QtConvert.h"
#include "platform/Clipboard.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

constexpr qreal kCursorTick = 4;  // the horizontal tick at the pointer, each way

}  // namespace

C1DArrayCtrl::C1DArrayCtrl(QWidget* parent) : QWidget(parent) {
    // Mouse tracking lets plain moves drive the cursor overlay and the readout. Opaque painting is
    // allowed because paintEvent either draws the full-size backing image or fills the whole
    // rectangle.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);

    // Each action stores its id in data(), which is what Action(id) searches.
    edit_ = MakeAction(kEditId, tr("&Edit..."), tr("Change plot properties"));
    save_ = MakeAction(kSaveId, tr("&Save..."), tr("Save Plot Properties"));
    load_ = MakeAction(kLoadId, tr("&Load..."), tr("Load Plot Properties"));
    restore_ = MakeAction(kRestoreId, tr("&Restore"), tr("Restore Previous Properties"));
    copyValues_ =
        MakeAction(kCopyValuesId, tr("&Copy Values"), tr("Copy the values to the clipboard"));
    copyGraphic_ = MakeAction(kCopyGraphicId, tr("Copy &Graphic"),
                              tr("Copy a metafile graphic image to the clipboard"));
    connect(edit_, &QAction::triggered, this, [this] { EditProperties(); });
    connect(save_, &QAction::triggered, this, [this] { SaveProperties(); });
    connect(load_, &QAction::triggered, this, [this] { LoadProperties(); });
    connect(restore_, &QAction::triggered, this, [this] { RestoreProperties(); });
    connect(copyValues_, &QAction::triggered, this, [this] { CopyValues(); });
    connect(copyGraphic_, &QAction::triggered, this, [this] { CopyGraphic(); });
}

C1DArrayCtrl::~C1DArrayCtrl() = default;

QAction* C1DArrayCtrl::MakeAction(int id, const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setStatusTip(tip);
    action->setData(id);
    return action;
}

QAction* C1DArrayCtrl::Action(int id) const {
    for (QAction* action : {edit_, save_, load_, restore_, copyValues_, copyGraphic_})
        if (action->data().toInt() == id) return action;
    return nullptr;
}

QSize C1DArrayCtrl::ClientSize() const {
    const QSize size = this->size();
    // A widget with an empty size, such as one never shown, falls back to 640×480. Printing and
    // graphic copies still get a drawing size that way.
    return size.isEmpty() ? QSize(640, 480) : size;
}

// --- What the owning view shows ---

bool C1DArrayCtrl::SetData(const std::vector<double>& values, double xFirst, double xLast,
                           bool logSpacing) {
    const bool done = model_.SetData(values, xFirst, xLast, logSpacing);
    // A failed call may have cleared part of what was shown.
    InvalidateBacking();
    return done;
}

bool C1DArrayCtrl::SetErrors(const std::vector<double>& plus, const std::vector<double>& minus) {
    // A rejected call leaves the cached picture untouched, unlike SetData.
    if (!model_.SetErrors(plus, minus)) return false;
    InvalidateBacking();
    return true;
}

bool C1DArrayCtrl::SetOverlay(const std::vector<double>& values, const std::string& legend) {
    if (!model_.SetOverlay(values, legend)) return false;
    InvalidateBacking();
    return true;
}

void C1DArrayCtrl::SetMarker(double x) {
    model_.SetMarker(x);
    InvalidateBacking();
}

void C1DArrayCtrl::ClearMarker() {
    model_.ClearMarker();
    InvalidateBacking();
}

void C1DArrayCtrl::SetTitle(const std::string& title) {
    model_.title = title;
    InvalidateBacking();
}

void C1DArrayCtrl::SetLabels(const std::string& xLabel, const std::string& yLabel) {
    model_.xLabel = xLabel;
    model_.yLabel = yLabel;
    InvalidateBacking();
}

void C1DArrayCtrl::SetZoomable(bool zoomable) {
    model_.noZoom = !zoomable;
    // Turning zoom off ends any drag in progress without zooming.
    if (!zoomable) dragging_ = false;
    // Only a repaint is needed, because noZoom affects the overlay and not the cached plot
    // picture.
    update();
}

void C1DArrayCtrl::Relayout() {
    // The windows are resolved before the formats are updated. Changed then marks the picture
    // stale and emits propertiesChanged.
    model_.ResolveWindows();
    model_.UpdateFormats();
    Changed();
}

void C1DArrayCtrl::Changed() {
    InvalidateBacking();
    emit propertiesChanged();
}

// --- Drawing ---

LinePlotLayout C1DArrayCtrl::Draw(QPainter& painter, const QRectF& client,
                                  const LinePlotPaintOptions& options) const {
    return PaintLinePlot(painter, client, model_, options);
}

void C1DArrayCtrl::Print(QPainter& painter, const QRectF& target, double scale) {
    const QSize client = ClientSize();
    painter.save();
    painter.translate(target.left() * scale, target.top() * scale);
    // The plot is drawn at client size and scaled onto the target. For example, a 640×480 client
    // and a 1280×960 target at scale 1 give a 2× painter scale.
    painter.scale(target.width() * scale / client.width(),
                  target.height() * scale / client.height());
    LinePlotPaintOptions options;
    options.printing = true;
    Draw(painter, QRectF(QPointF(0, 0), client), options);
    painter.restore();
}

bool C1DArrayCtrl::PrintTo(QPrinter& printer) {
    QPainter painter;
    // If the printer cannot be opened, nothing is printed and false is returned.
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const QSize client = ClientSize();
    // The on-screen aspect ratio is kept, and the plot is fitted inside the printable page.
    const PixelRect fitted = FitAspect(
        client.width(), client.height(),
        {0.0, 0.0, static_cast<double>(page.width()), static_cast<double>(page.height())});
    Print(painter, QRectF(fitted.left, fitted.top, fitted.width, fitted.height), 1.0);
    return painter.end();
}

// The plot is drawn into the backing image only when it was marked stale or the size or pixel
// ratio changed. layout_ is computed in the same pass, so code that reads layout_ calls this
// first.
void C1DArrayCtrl::EnsureBacking() {
    const QSize size = this->size();
    const qreal ratio = devicePixelRatioF();
    // A resize event that leaves the size as it was (a hidden widget gets one with every grab)
    // keeps the picture.
    if (backingValid_ && size == paintedSize_ && ratio == paintedRatio_) return;
    // An empty widget clears the layout and leaves backingValid_ false. With an empty plot area,
    // the overlay and drags stay off.
    if (size.isEmpty()) {
        layout_ = LinePlotLayout();
        return;
    }
    // The image is sized in device pixels. For example, a 300×200 widget at ratio 1.5 gives a
    // 450×300 image.
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    if (backing_.size() != pixels) backing_ = QImage(pixels, QImage::Format_RGB32);
    // If the image could not be allocated, backingValid_ stays false and paintEvent fills the
    // widget with the button colour.
    if (backing_.isNull()) return;
    backing_.setDevicePixelRatio(ratio);
    QPainter painter(&backing_);
    layout_ = Draw(painter, QRectF(QPointF(0, 0), size));
    // This counts full plot redraws, which cached repaints do not add to.
    ++plotPaints_;
    paintedSize_ = size;
    paintedRatio_ = ratio;
    backingValid_ = true;
}

void C1DArrayCtrl::InvalidateBacking() {
    backingValid_ = false;
    update();
}

const LinePlotLayout& C1DArrayCtrl::Layout() {
    EnsureBacking();
    return layout_;
}

void C1DArrayCtrl::paintEvent(QPaintEvent*) {
    EnsureBacking();
    QPainter painter(this);
    if (backing_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    painter.drawImage(QPointF(0, 0), backing_);
    // The overlay is painted over the cached image on each repaint, so moving the cursor never
    // redraws the plot itself.
    PaintCursorOverlay(painter);
}

// Drawn in white by difference: every pixel of a line inverts what lies beneath it.
void C1DArrayCtrl::PaintCursorOverlay(QPainter& painter) {
    const QRectF& plot = layout_.plotArea;
    // Nothing is drawn when there is no plot area, or when there is neither a hover overlay nor a
    // drag.
    if (plot.isEmpty() || (!overlayShown_ && !dragging_)) return;
    painter.save();
    painter.setClipRect(plot);
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    if (dragging_) {
        // The drag rectangle runs from the press point to the cursor, clamped to the plot area.
        painter.drawRect(QRectF(dragStart_, ClampToPlot(cursor_)).normalized());
    } else if (!model_.noZoom && plot.contains(cursor_)) {
        // Through the pixel's centre, so that each line is one pixel wide.
        const qreal x = std::floor(cursor_.x()) + 0.5, y = std::floor(cursor_.y()) + 0.5;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawLine(QPointF(x - kCursorTick, y), QPointF(x + kCursorTick, y));
        // The horizontal level marks the plot's value at the cursor's x. It is left out when
        // ValueAt gives InvalidPixelValue or the level falls outside the plot area, whose bottom
        // edge counts as outside.
        const double value = model_.ValueAt(PixelToData(cursor_).x);
        if (value != InvalidPixelValue) {
            const XYPoint at = model_.DataToPixel({0.0, value}, ToPixelRect(layout_));
            if (std::isfinite(at.y) && at.y >= plot.top() && at.y < plot.bottom()) {
                const qreal level = std::floor(at.y) + 0.5;
                painter.drawLine(QPointF(plot.left(), level), QPointF(plot.right(), level));
            }
        }
    }
    painter.restore();
}

void C1DArrayCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        backingValid_ = false;
    QWidget::changeEvent(event);
}

// --- Cursor overlay and readout ---

QPointF C1DArrayCtrl::ClampToPlot(QPointF p) const {
    const QRectF& plot = layout_.plotArea;
    // With no plot area the point is returned unchanged.
    if (plot.isEmpty()) return p;
    return {std::clamp(p.x(), plot.left(), plot.right()),
            std::clamp(p.y(), plot.top(), plot.bottom())};
}

XYPoint C1DArrayCtrl::PixelToData(QPointF client) {
    // Making sure of the backing first means layout_ matches the current size before pixels are
    // mapped to data.
    EnsureBacking();
    return model_.PixelToData(FromQPoint(client), ToPixelRect(layout_));
}

std::string C1DArrayCtrl::ReadoutAt(QPointF client) {
    EnsureBacking();
    // With no data there is no readout. Outside the plot area there is one only during a drag, and
    // then the press position is passed as the second point.
    if (!layout_.hasData) return {};
    if (!dragging_ && !layout_.plotArea.contains(client)) return {};
    const XYPoint at = PixelToData(client);
    return model_.ReadoutText(at.x, dragging_ ? &pressData_ : nullptr);
}

void C1DArrayCtrl::ShowIdleStatus() {
    CurrentStatusReadout().ShowIdle();
    readoutShown_ = false;
}

void C1DArrayCtrl::UpdateStatusText(QPointF at) {
    const std::string text = ReadoutAt(at);
    if (!text.empty()) {
        CurrentStatusReadout().ShowReadout(text);
        readoutShown_ = true;
    } else if (readoutShown_) {
        ShowIdleStatus();
    }
}

void C1DArrayCtrl::EraseCursorOverlay() {
    if (!overlayShown_) return;
    overlayShown_ = false;
    cursor_ = QPointF(-1, -1);
    unsetCursor();
    ShowIdleStatus();
    update();
}

void C1DArrayCtrl::MoveCursorOverlay(QPointF at) {
    // A repeated move to the same point does nothing.
    if (overlayShown_ && at == cursor_) return;
    UpdateStatusText(at);
    overlayShown_ = true;
    cursor_ = at;
    UpdatePointer(at);
    update();
}

// The pointer is hidden where the cursor overlay takes its place.
void C1DArrayCtrl::UpdatePointer(QPointF at) {
    // The pointer is hidden only when the widget has focus, zoom is on, no drag is running and the
    // pointer is inside the plot area. During a drag the normal pointer shows with the rectangle.
    const bool hide = hasFocus() && !model_.noZoom && !dragging_ && layout_.plotArea.contains(at);
    if (hide)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

// --- Mouse ---

void C1DArrayCtrl::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    EnsureBacking();
    // A drag needs the left button, data, zoom enabled and a press inside the plot area.
    if (event->button() == Qt::LeftButton && layout_.hasData && !model_.noZoom &&
        layout_.plotArea.contains(at)) {
        dragging_ = true;
        dragStart_ = at;
        // The press position is kept in data coordinates for ZoomToDrag and for the two-point
        // readout.
        pressData_ = PixelToData(at);
        cursor_ = at;
        UpdatePointer(at);
        UpdateStatusText(at);
        update();
    }
    // The event is accepted in every case, so presses never pass to the parent.
    event->accept();
}

void C1DArrayCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    EnsureBacking();
    // During a drag the overlay follows the pointer even outside the plot. The rectangle is
    // clamped when drawn.
    if (dragging_ || (layout_.hasData && layout_.plotArea.contains(at)))
        MoveCursorOverlay(at);
    else
        EraseCursorOverlay();
}

void C1DArrayCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A right-button release inside the plot clears the hover overlay.
    if (event->button() == Qt::RightButton && overlayShown_ && layout_.plotArea.contains(at))
        EraseCursorOverlay();
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    // Clamping makes a release outside the plot zoom up to the plot edge.
    const QPointF end = ClampToPlot(at);
    EraseCursorOverlay();
    update();
    // A release at the press point does not zoom. Changed runs only when ZoomToDrag reports a
    // change.
    if (end != dragStart_ && model_.ZoomToDrag(pressData_, PixelToData(end))) Changed();
}

void C1DArrayCtrl::leaveEvent(QEvent* event) {
    // Leaving while dragging keeps the overlay, so the drag can continue outside the widget.
    if (!dragging_) {
        EraseCursorOverlay();
        if (readoutShown_) ShowIdleStatus();
    }
    QWidget::leaveEvent(event);
}

void C1DArrayCtrl::focusOutEvent(QFocusEvent* event) {
    // A dialog that takes the focus in the middle of a drag ends it without a result.
    dragging_ = false;
    // The overlay is hidden here without resetting the status readout.
    if (overlayShown_) {
        overlayShown_ = false;
        cursor_ = QPointF(-1, -1);
        update();
    }
    unsetCursor();
    QWidget::focusOutEvent(event);
}

// --- Menu and commands ---

QMenu* C1DArrayCtrl::CreateContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QMenu* properties = menu->addMenu(tr("&Properties"));
    properties->addActions({edit_, save_, load_, restore_});
    menu->addAction(copyValues_);
    menu->addAction(copyGraphic_);
    // The enabled state is worked out again each time the menu is built, so it follows the current
    // data.
    edit_->setEnabled(HasData());
    copyValues_->setEnabled(HasData());
    return menu;
}

void C1DArrayCtrl::contextMenuEvent(QContextMenuEvent* event) {
    EraseCursorOverlay();
    // The unique_ptr deletes the menu once exec returns.
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    menu->exec(event->globalPos());
}

bool C1DArrayCtrl::EditProperties() {
    // The plot is marked changed only when there is data and the properties dialog reports a
    // change.
    if (!HasData() || !EditLinePlotProperties(model_, this)) return false;
    Changed();
    return true;
}

bool C1DArrayCtrl::SaveProperties() {
    return model_.SavePropertiesCommand();
}

bool C1DArrayCtrl::LoadProperties() {
    // A failed or cancelled load leaves the layout as it was.
    if (!model_.LoadPropertiesCommand()) return false;
    Relayout();
    return true;
}

void C1DArrayCtrl::RestoreProperties() {
    model_.RestorePreviousProperties();
    Relayout();
}

bool C1DArrayCtrl::CopyValues() {
    ClipboardFormats formats;
    // Each format is added only when its text is non-empty. With neither, false is returned and
    // the clipboard is not touched.
    if (std::string csv = model_.CopyValuesCsv(); !csv.empty())
        formats[kClipboardCsv] = std::move(csv);
    if (std::string text = model_.CopyValuesText(); !text.empty())
        formats[kClipboardText] = std::move(text);
    if (formats.empty()) return false;
    return CurrentClipboard().SetData(formats);
}

std::unique_ptr<QMimeData> C1DArrayCtrl::GraphicMimeData() {
    // The graphic is drawn at ClientSize with the default paint options, as on screen.
    return PlotGraphicMimeData(
        ClientSize(), QStringLiteral("Plot Graphic"),
        [this](QPainter& painter, const QRectF& client) { Draw(painter, client); });
}

bool C1DArrayCtrl::CopyGraphic() {
    return PutPlotGraphic(GraphicMimeData());
}

void C1DArrayCtrl::LoadSettings(const std::string& section) {
    // The loaded settings take effect only through the Relayout that follows.
    model_.LoadSettings(CurrentSettings(), section);
    Relayout();
}

void C1DArrayCtrl::SaveSettings(const std::string& section) const {
    model_.SaveSettings(CurrentSettings(), section);
}

void C1DArrayCtrl::DisplayFontChanged() {
    // A new display font changes text sizes, so the cached picture and layout must be redrawn.
    model_.DisplayFontChanged(ApplicationDisplayFont());
    InvalidateBacking();
}

}  // namespace orvane
