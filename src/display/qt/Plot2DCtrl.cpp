// The shared window side of the 2D plots.
#include "display/qt/Plot2DCtrl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QToolTip>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/UiRequests.h"
#include "core/Image.h"
#include "display/StatusReadout.h"
#include "display/qt/PlotGraphic.h"
#include "display/qt/QtConvert.h"
#include "filetypes/BMPFile.h"
#include "filetypes/FileBytes.h"
#include "filetypes/FileService.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Pairs of description and pattern separated by '|', ended by "||".
constexpr char kRenderedImageFilter[] = "Image Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png||";

// The extension is compared case-insensitively, so "Plot.PNG" counts as PNG and anything else is
// written as BMP.
bool IsPngPath(const std::string& path) {
    std::string extension = ExtensionOf(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png";
}
// Printers: a colour device unless it prints in grey.
constexpr int kColourPrinter = 1 << 24;

// The render bitmap as a 24-bit device-independent bitmap, row 0 at the top.
bool ToImage(const QImage& picture, Image& image) {
    if (picture.isNull()) return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Dib& dib = image.GetDib();
    if (!dib.CreateBlank(rgb.width(), rgb.height(), 24)) return false;
    for (int r = 0; r < rgb.height(); ++r) {
        const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(r));
        uint8_t* row = dib.Row(r);
        for (int c = 0; c < rgb.width(); ++c) {
            row[3 * c] = static_cast<uint8_t>(qBlue(source[c]));
            row[3 * c + 1] = static_cast<uint8_t>(qGreen(source[c]));
            row[3 * c + 2] = static_cast<uint8_t>(qRed(source[c]));
        }
    }
    return true;
}

}  // namespace

// Mouse tracking gives move events without a pressed button, for the cursor overlay and the status
// readout. WA_OpaquePaintEvent holds because paintEvent covers the whole widget, with either the
// backing image or a button-coloured fill.
CPlot2DCtrl::CPlot2DCtrl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);

    edit_ = MakeAction(tr("&Edit..."), tr("Change plot properties"));
    save_ = MakeAction(tr("&Save..."), tr("Save Plot Properties"));
    load_ = MakeAction(tr("&Load..."), tr("Load Plot Properties"));
    restore_ = MakeAction(tr("&Restore"), tr("Restore Previous Properties"));
    copyGraphic_ =
        MakeAction(tr("Copy &Graphic"), tr("Copy a metafile graphic image to the clipboard"));
    saveRendered_ =
        MakeAction(tr("Save &Rendered Image..."), tr("Save the rendered picture as a bitmap file"));
    maxLimit_ = MakeAction(tr("Set Ma&x Display Limit"), tr("Set the maximum display limit"));
    minLimit_ = MakeAction(tr("Set M&in Display Limit"), tr("Set the minimum display limit"));
    maxLimit_->setCheckable(true);
    minLimit_->setCheckable(true);

    connect(edit_, &QAction::triggered, this, [this] { EditProperties(); });
    connect(save_, &QAction::triggered, this, [this] { SaveProperties(); });
    connect(load_, &QAction::triggered, this, [this] { LoadProperties(); });
    connect(restore_, &QAction::triggered, this, [this] { RestoreProperties(); });
    connect(copyGraphic_, &QAction::triggered, this, [this] { CopyGraphic(); });
    connect(saveRendered_, &QAction::triggered, this, [this] { SaveRenderedImage(); });
    // A checkable action has flipped its mark before it triggers; the tool decides the mark.
    connect(maxLimit_, &QAction::triggered, this, [this] { SelectTool(PlotTool::MaxLimit); });
    connect(minLimit_, &QAction::triggered, this, [this] { SelectTool(PlotTool::MinLimit); });
}

CPlot2DCtrl::~CPlot2DCtrl() = default;

// The action is parented to this widget, so Qt deletes it with the widget.
QAction* CPlot2DCtrl::MakeAction(const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setStatusTip(tip);
    return action;
}

// An unsized widget (for example, one never shown) still prints and copies at 640 × 480.
QSize CPlot2DCtrl::ClientSize() const {
    const QSize size = this->size();
    return size.isEmpty() ? QSize(640, 480) : size;
}

// --- Drawing ---

Plot2DLayout CPlot2DCtrl::Draw(QPainter& painter, const QRectF& client,
                               Plot2DPaintOptions options) {
    options.bitmaps = &bitmaps_;
    options.mask = ShownMask();
    const Plot2DLayout layout = PaintPlot(painter, client, options);
    if (layout.hasData && !layout.picture.isEmpty()) {
        // A raster device can invert the picture beneath the overlays; SVG and PDF cannot.
        const bool invert = !options.printing && painter.paintEngine() &&
                            painter.paintEngine()->type() == QPaintEngine::Raster;
        painter.save();
        painter.setClipRect(client, Qt::IntersectClip);
        PaintEditOverlays(painter, layout, invert);
        painter.restore();
    }
    return layout;
}

// The plot is always laid out at the widget's client size and then scaled to the target. For
// example, with a 640 × 480 client and a 1280 × 960 target at scale 1, both factors are 2, so the
// printout matches the screen layout.
void CPlot2DCtrl::Print(QPainter& painter, const QRectF& target, double scale, int printerColours) {
    const QSize client = ClientSize();
    painter.save();
    painter.translate(target.left() * scale, target.top() * scale);
    painter.scale(target.width() * scale / client.width(),
                  target.height() * scale / client.height());
    Plot2DPaintOptions options;
    options.printing = true;
    options.printerColours = printerColours;
    Draw(painter, QRectF(QPointF(0, 0), client), options);
    painter.restore();
}

// FitAspect keeps the client's aspect ratio within the page viewport. Grey printers get 2 colours,
// others kColourPrinter.
bool CPlot2DCtrl::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const QSize client = ClientSize();
    const PixelRect fitted = FitAspect(
        client.width(), client.height(),
        {0.0, 0.0, static_cast<double>(page.width()), static_cast<double>(page.height())});
    const int colours = printer.colorMode() == QPrinter::GrayScale ? 2 : kColourPrinter;
    Print(painter, QRectF(fitted.left, fitted.top, fitted.width, fitted.height), 1.0, colours);
    return painter.end();
}

// The plot is redrawn into the backing image only when it has been invalidated. For example, a 300
// × 200 widget at ratio 1.5 gets a 450 × 300 image. An empty widget clears the layout but stays
// invalid, and a failed allocation also leaves it invalid, so the next paint tries again.
void CPlot2DCtrl::EnsureBacking() {
    if (backingValid_) return;
    const QSize size = this->size();
    if (size.isEmpty()) {
        layout_ = Plot2DLayout();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    if (backing_.size() != pixels) backing_ = QImage(pixels, QImage::Format_RGB32);
    if (backing_.isNull()) return;
    backing_.setDevicePixelRatio(ratio);
    QPainter painter(&backing_);
    layout_ = Draw(painter, QRectF(QPointF(0, 0), size));
    backingValid_ = true;
}

void CPlot2DCtrl::InvalidateBacking() {
    backingValid_ = false;
    update();
}

// Drawing first makes the returned layout match the current size and model.
const Plot2DLayout& CPlot2DCtrl::Layout() {
    EnsureBacking();
    return layout_;
}

// Rebuild forces the bitmaps to re-render, for changes the bitmap key cannot see. Relayout
// resolves the model, redraws the backing and emits propertiesChanged, and re-renders bitmaps only
// if their key changed.
void CPlot2DCtrl::Rebuild() {
    bitmaps_.Invalidate();
    Relayout();
}

void CPlot2DCtrl::Relayout() {
    ResolveModel();
    InvalidateBacking();
    AfterChange();
}

void CPlot2DCtrl::AfterChange() {
    emit propertiesChanged();
}

// Cursor lines and rubber bands are drawn on the widget, never into the backing image, so moving
// the mouse repaints only the cached image. Difference mode with a white cosmetic pen inverts
// whatever lies beneath, so the lines stay visible on any colour.
void CPlot2DCtrl::paintEvent(QPaintEvent*) {
    EnsureBacking();
    QPainter painter(this);
    if (backing_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    painter.drawImage(QPointF(0, 0), backing_);
    if (!overlayShown_ && !dragging_) return;
    const QRectF& picture = layout_.picture;
    if (picture.isEmpty()) return;
    painter.setClipRect(picture);
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    if (dragging_) {
        PaintRubberBand(painter, Tool(), dragStart_, ClampToPicture(cursor_));
    } else if (picture.contains(cursor_)) {
        // Through the pixel's centre, so that each line is one pixel wide.
        const qreal x = std::floor(cursor_.x()) + 0.5, y = std::floor(cursor_.y()) + 0.5;
        painter.drawLine(QPointF(x, picture.top()), QPointF(x, picture.bottom()));
        painter.drawLine(QPointF(picture.left(), y), QPointF(picture.right(), y));
    }
}

// A zoom rectangle is normalised so that a drag up or to the left still draws; other tools draw
// nothing.
void CPlot2DCtrl::PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                                  QPointF end) const {
    if (tool == PlotTool::Zoom)
        painter.drawRect(QRectF(start, end).normalized());
    else if (tool == PlotTool::Line)
        painter.drawLine(start, end);
}

// Only the flag is cleared; the backing is redrawn at the new size by the next paint or Layout
// call.
void CPlot2DCtrl::resizeEvent(QResizeEvent* event) {
    backingValid_ = false;
    QWidget::resizeEvent(event);
}

// Palette and style changes alter the frame and text colours, so the cached drawing is dropped.
void CPlot2DCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        backingValid_ = false;
    QWidget::changeEvent(event);
}

// --- Cursor overlay and readout ---

QPointF CPlot2DCtrl::ClampToPicture(QPointF p) const {
    const QRectF& picture = layout_.picture;
    if (picture.isEmpty()) return p;
    return {std::clamp(p.x(), picture.left(), picture.right()),
            std::clamp(p.y(), picture.top(), picture.bottom())};
}

// The cursor is moved to (-1, -1), which lies outside any picture, so no crosshair is drawn.
void CPlot2DCtrl::EraseCursorOverlay() {
    if (!overlayShown_) return;
    overlayShown_ = false;
    cursor_ = QPointF(-1, -1);
    update();
}

// An unchanged position schedules no repaint.
void CPlot2DCtrl::MoveCursorOverlay(QPointF at) {
    if (overlayShown_ && at == cursor_) return;
    overlayShown_ = true;
    cursor_ = at;
    update();
}

void CPlot2DCtrl::ShowIdleStatus() {
    CurrentStatusReadout().ShowIdle();
    readoutShown_ = false;
}

// The idle text is shown only once, after a readout, not on every move outside the picture.
void CPlot2DCtrl::UpdateStatusText(QPointF at) {
    const std::string text = ReadoutAt(at);
    if (!text.empty()) {
        CurrentStatusReadout().ShowReadout(text);
        readoutShown_ = true;
    } else if (readoutShown_) {
        ShowIdleStatus();
    }
}

// While dragging, the readout continues outside the picture and includes the drag start, for
// example for a line length.
std::string CPlot2DCtrl::ReadoutAt(QPointF client) {
    EnsureBacking();
    if (!HasData() || !layout_.hasData) return {};
    if (!dragging_ && !layout_.picture.contains(client)) return {};
    const XYPoint point = PixelToData(client);
    if (!dragging_) return ReadoutText(point, nullptr);
    const XYPoint start = PixelToData(dragStart_);
    return ReadoutText(point, &start);
}

// The colour bar is hit-tested with a 3-pixel margin on each side, so its thin box-plot markers
// are easier to point at.
QString CPlot2DCtrl::ToolTipAt(QPointF client) {
    EnsureBacking();
    if (layout_.colorBar.isEmpty() || layout_.boxPlotMarkers.empty()) return {};
    if (!layout_.colorBar.adjusted(-3, -3, 3, 3).contains(client)) return {};
    return ToQString(BoxPlotTooltip(layout_.boxPlotMarkers, client.y()));
}

// --- Mouse ---

void CPlot2DCtrl::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    lastClick_ = at;
    EnsureBacking();
    if (event->button() == Qt::LeftButton && HasData() && layout_.hasData &&
        layout_.picture.contains(at)) {
        dragging_ = true;
        dragStart_ = at;
        cursor_ = at;
        update();
        UpdateStatusText(at);
    }
    event->accept();
}

// The overlay follows the plot area, but paintEvent draws the crosshair only inside the picture.
void CPlot2DCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    EnsureBacking();
    if (dragging_ || (layout_.hasData && layout_.plotArea.contains(at)))
        MoveCursorOverlay(at);
    else
        EraseCursorOverlay();
    UpdateStatusText(at);
}

// The limit tools apply only when released over the picture; other tools have the end clamped to
// the picture's edge. The drag flag is cleared before ToolReleased, so a relayout there sees no
// drag.
void CPlot2DCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton && overlayShown_ && layout_.plotArea.contains(at))
        EraseCursorOverlay();
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    update();
    // A rectangle or line dragged past the picture ends at its edge; a display limit is taken
    // only from a height the cursor is over.
    const bool limitTool = Tool() == PlotTool::MaxLimit || Tool() == PlotTool::MinLimit;
    if (!limitTool || layout_.picture.contains(at))
        ToolReleased(Tool(), dragStart_, ClampToPicture(at));
    UpdateStatusText(at);
}

void CPlot2DCtrl::CancelDrag() {
    if (!dragging_) return;
    dragging_ = false;
    update();
}

void CPlot2DCtrl::leaveEvent(QEvent* event) {
    if (!dragging_) EraseCursorOverlay();
    ShowIdleStatus();
    QWidget::leaveEvent(event);
}

// The overlay is cleared directly rather than through EraseCursorOverlay, because dragging_ has
// already been reset.
void CPlot2DCtrl::focusOutEvent(QFocusEvent* event) {
    // A dialog that takes the focus in the middle of a drag ends it without a result.
    dragging_ = false;
    if (overlayShown_) {
        overlayShown_ = false;
        cursor_ = QPointF(-1, -1);
        update();
    }
    QWidget::focusOutEvent(event);
}

// Tool-tip events are always consumed. An empty text hides any earlier tip instead of letting the
// base class show the widget's own tooltip.
bool CPlot2DCtrl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

// --- Menu and commands ---

QMenu* CPlot2DCtrl::CreateContextMenu(QPointF at, QWidget* parent) {
    lastClick_ = at;
    EnsureBacking();
    auto* menu = new QMenu(parent);
    QMenu* properties = menu->addMenu(tr("&Properties"));
    properties->addActions({edit_, save_, load_, restore_});
    AddPointCommands(*menu);
    AddCommands(*menu);
    menu->addAction(copyGraphic_);
    AddTrailingCommands(*menu);
    const bool shown = HasData();
    edit_->setEnabled(shown);
    saveRendered_->setEnabled(shown);
    maxLimit_->setEnabled(shown);
    minLimit_->setEnabled(shown);
    SyncToolActions();
    return menu;
}

// The menu is deleted when exec returns, and the overlay is erased first so it does not linger
// under the menu.
void CPlot2DCtrl::contextMenuEvent(QContextMenuEvent* event) {
    EraseCursorOverlay();
    std::unique_ptr<QMenu> menu(CreateContextMenu(event->pos(), this));
    menu->exec(event->globalPos());
}

void CPlot2DCtrl::SyncToolActions() {
    maxLimit_->setChecked(Tool() == PlotTool::MaxLimit);
    minLimit_->setChecked(Tool() == PlotTool::MinLimit);
}

// The model decides the new tool; the checkmarks are then set from Tool(), overriding the mark the
// action flipped itself.
void CPlot2DCtrl::SelectTool(PlotTool tool) {
    Model().ToggleTool(tool);
    SyncToolActions();
    update();
    emit toolChanged(Tool());
}

bool CPlot2DCtrl::SaveProperties() {
    return Model().SavePropertiesCommand();
}

// Nothing is redrawn when loading fails or is cancelled.
bool CPlot2DCtrl::LoadProperties() {
    if (!Model().LoadPropertiesCommand()) return false;
    Relayout();
    return true;
}

void CPlot2DCtrl::RestoreProperties() {
    Model().RestorePreviousProperties();
    Relayout();
}

// The graphic is drawn at client size through Draw, so it matches the screen layout.
std::unique_ptr<QMimeData> CPlot2DCtrl::GraphicMimeData() {
    return PlotGraphicMimeData(
        ClientSize(), QStringLiteral("Plot Graphic"),
        [this](QPainter& painter, const QRectF& client) { Draw(painter, client); });
}

bool CPlot2DCtrl::CopyGraphic() {
    return PutPlotGraphic(GraphicMimeData());
}

// A cancelled file dialog gives no path and returns false.
bool CPlot2DCtrl::SaveRenderedImage() {
    if (!HasData()) return false;
    SaveFileRequest request;
    request.filter = kRenderedImageFilter;
    request.defaultExtension = ".bmp";
    const std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    return path && SaveRenderedImage(*path);
}

// The bitmaps are updated first because the backing may not have been painted since the model
// changed. PNG files are written as 24-bit RGB through a temporary file that replaces the target.
// Any other extension is written as a 24-bit BMP; only a PNG failure is reported here.
bool CPlot2DCtrl::SaveRenderedImage(const std::string& path) {
    if (!HasData()) return false;
    UpdateBitmaps();
    if (IsPngPath(path)) {
        const QImage picture = bitmaps_.Picture().convertToFormat(QImage::Format_RGB888);
        const bool saved =
            !picture.isNull() && ReplaceFileSafely(path, [&](const std::string& temporary) {
                return picture.save(ToQString(temporary), "PNG");
            });
        if (!saved) ShowCantSave(path);
        return saved;
    }
    Image image;
    if (!ToImage(bitmaps_.Picture(), image)) return false;
    return WriteImageToBmp(image, path);
}

// Loaded settings can change limits and palette, so the plot is laid out again.
void CPlot2DCtrl::LoadSettings(const std::string& section) {
    Model().LoadSettings(CurrentSettings(), section);
    Relayout();
}

void CPlot2DCtrl::SaveSettings(const std::string& section) const {
    Model().SaveSettings(CurrentSettings(), section);
}

// The font affects only text in the drawing, not the bitmaps, so only the backing is redrawn.
void CPlot2DCtrl::DisplayFontChanged() {
    Model().DisplayFontChanged(ApplicationDisplayFont());
    InvalidateBacking();
}

}  // namespace orvane
