// The text pane, its painting and its "Properties" dialog.
#include "display/qt/TextPlot.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "display/qt/PlotColors.h"
#include "display/qt/PlotGraphic.h"
#include "display/qt/QtConvert.h"
#include "platform/Clipboard.h"

namespace orvane {
namespace {

// A block of text laid out in lines of one width; a word wider than the line is broken.
class WrappedText {
public:
    // Empty text returns before beginLayout, so the height stays 0 and Draw paints nothing. Lines
    // are stacked at the running height; for example, three 15-pixel lines sit at y 0, 15 and 30,
    // giving a height of 45. The line width is held at 1 pixel or more, so a zero or negative
    // width still lays out.
    WrappedText(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
        : layout_(ForLayout(text), font, device) {
        if (text.isEmpty()) return;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }

    qreal Height() const { return height_; }
    // Zero height happens only for empty text, whose layout was never built.
    void Draw(QPainter& painter, const QPointF& topLeft) const {
        if (height_ > 0) layout_.draw(&painter, topLeft);
    }

private:
    // Paragraphs of the program's texts end in "\r\n"; the layout breaks lines only at the
    // line separator.
    static QString ForLayout(QString text) {
        // The order matters. "\r\n" is folded first so that it becomes one break; for example,
        // "a\r\nb" becomes "a\nb" and then "a", a separator, "b". Replacing a lone '\r' first
        // would turn that pair into two breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QChar('\r'), QChar('\n'));
        text.replace(QChar('\n'), QChar::LineSeparator);
        return text;
    }

    QTextLayout layout_;
    qreal height_ = 0;
};

bool TitleShown(const QString& title, const TextPlotStyle& style) {
    return style.drawTitle && !title.isEmpty();
}

// What lies around the plot area: the shadow at the right and bottom, the margin all round.
QSizeF FrameExtent(const PlotFrameStyle& frame) {
    // The shadow counts only when draw3d is on, and the corner radius is taken on both sides. For
    // example, a shadow of 4 and a radius of 3 give 10 by 10.
    const qreal shadow = frame.draw3d ? frame.shadowWidth : 0;
    return {shadow + 2 * frame.cornerRadius, shadow + 2 * frame.cornerRadius};
}

// The part of the plot area's height that the title takes before the text starts.
qreal TitleAdvance(const QString& title, const TextPlotStyle& style, QPaintDevice* device,
                   qreal width) {
    // The 1.1 factor is the same one PaintTextPlot uses to move the text down, so the measured
    // height and the painted height agree.
    if (!TitleShown(title, style)) return 0;
    return 1.1 * WrappedText(title, TitleFont(style.font), device, width).Height();
}

}  // namespace

// Nothing is drawn inside a frame that leaves no area. save/restore keeps the render hints and the
// clip from reaching the caller's painter. IntersectClip narrows any clip the caller already set
// and never widens it.
void PaintTextPlot(QPainter& painter, const QRectF& client, const QString& title,
                   const QString& text, const TextPlotStyle& style, bool printing) {
    const QRectF area = DrawPlotFrame(painter, client, style.frame, printing);
    if (area.width() <= 0 || area.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(area, Qt::IntersectClip);
    qreal textTop = area.top();
    if (TitleShown(title, style)) {
        const WrappedText heading(title, TitleFont(style.font), painter.device(), area.width());
        painter.setPen(style.titleColor);
        heading.Draw(painter, area.topLeft());
        // The body starts 1.1 title heights below the area's top. It starts at the top itself when
        // no title is shown.
        textTop += 1.1 * heading.Height();
    }
    const WrappedText body(text, style.font, painter.device(), area.width());
    painter.setPen(style.textColor);
    body.Draw(painter, QPointF(area.left(), textTop));
    painter.restore();
}

// The frame's width is taken off before wrapping, with at least 1 pixel left, and its height is
// added back. For example, a width of 300 with a 10-pixel frame wraps the text to 290 pixels.
qreal TextPlotHeightForWidth(qreal width, const QString& title, const QString& text,
                             const TextPlotStyle& style, QPaintDevice* device) {
    const QSizeF frame = FrameExtent(style.frame);
    const qreal lineWidth = std::max<qreal>(width - frame.width(), 1);
    return frame.height() + TitleAdvance(title, style, device, lineWidth) +
           WrappedText(text, style.font, device, lineWidth).Height();
}

// --- CTextPlot ---

CTextPlot::CTextPlot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Each action is parented to the plot, so it lives as long as the widget and can be shared by
    // every context menu the plot makes.
    const auto makeAction = [this](const QString& text, const QString& tip, auto slot) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    edit_ = makeAction(tr("&Edit..."), tr("Caption Properties"), [this] { EditProperties(); });
    save_ = makeAction(tr("&Save..."), tr("Save Plot Properties"), [this] { SaveProperties(); });
    load_ = makeAction(tr("&Load..."), tr("Load Plot Properties"), [this] { LoadProperties(); });
    restore_ = makeAction(tr("&Restore"), tr("Restore Previous Properties"),
                          [this] { RestoreProperties(); });
    copyText_ =
        makeAction(tr("&Copy Text"), tr("Copy text to the clipboard"), [this] { CopyText(); });
    copyGraphic_ = makeAction(tr("Copy &Graphic"), tr("Copy a metafile image to the clipboard"),
                              [this] { CopyGraphic(); });
}

CTextPlot::~CTextPlot() = default;

// updateGeometry is needed because heightForWidth depends on the title, so the layout must ask
// again.
void CTextPlot::SetTitle(const std::string& title) {
    model_.title = title;
    updateGeometry();
    update();
}

// As with the title, the needed height changes with the text, so the geometry is invalidated
// before the repaint.
void CTextPlot::SetText(const std::string& text) {
    text_ = text;
    updateGeometry();
    update();
}

// The style is built afresh from the model on each call, so dialog changes show on the next paint
// or measure without caching.
TextPlotStyle CTextPlot::Style() const {
    TextPlotStyle style;
    style.frame = PlotFrameStyle::FromPalette(model_.draw3d);
    style.font = ToQFont(model_.font);
    style.titleColor = PlotTitleColor(style.frame);
    style.textColor = PlotTextColor(model_, style.frame);
    style.drawTitle = model_.drawTitle;
    return style;
}

void CTextPlot::Draw(QPainter& painter, const QRectF& client, bool printing) const {
    PaintTextPlot(painter, client, ToQString(model_.title), ToQString(text_), Style(), printing);
}

// The widget itself is the measuring device, so line heights match the screen. The device
// parameter is non-const, hence the const_cast. The height is rounded up, for example 123.2 to
// 124, so the last line is not clipped.
QSize CTextPlot::NeededSize(int width) const {
    const qreal height = TextPlotHeightForWidth(width, ToQString(model_.title), ToQString(text_),
                                                Style(), const_cast<CTextPlot*>(this));
    return {width, static_cast<int>(std::ceil(height))};
}

int CTextPlot::heightForWidth(int width) const {
    return NeededSize(width).height();
}

// Before the widget has a width, 300 pixels stands in for the measuring width.
QSize CTextPlot::sizeHint() const {
    return NeededSize(width() > 0 ? width() : 300);
}

// The menu only lists the plot's actions and does not own them. Deleting the menu leaves the
// actions in place for the next one.
QMenu* CTextPlot::CreateContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QMenu* properties = menu->addMenu(tr("&Properties"));
    properties->addActions({edit_, save_, load_, restore_});
    menu->addAction(copyText_);
    menu->addAction(copyGraphic_);
    return menu;
}

void CTextPlot::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, and the unique_ptr then deletes it.
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    menu->exec(event->globalPos());
}

void CTextPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter, rect());
}

bool CTextPlot::EditProperties() {
    TextPlotPropertiesDialog dialog(*this, this);
    return dialog.exec() == QDialog::Accepted;
}

bool CTextPlot::SaveProperties() {
    return model_.SavePropertiesCommand();
}

// The plot is rebuilt only when loading succeeded. A failed or cancelled load leaves the plot as
// it was.
bool CTextPlot::LoadProperties() {
    if (!model_.LoadPropertiesCommand()) return false;
    Rebuild();
    return true;
}

void CTextPlot::RestoreProperties() {
    model_.RestorePreviousProperties();
    Rebuild();
}

bool CTextPlot::CopyText() const {
    return SetClipboardData(kClipboardText, text_);
}

// The painter callback draws with printing off, at the widget's current size.
std::unique_ptr<QMimeData> CTextPlot::GraphicMimeData() const {
    return PlotGraphicMimeData(
        size(), QStringLiteral("XY Plot"),
        [this](QPainter& painter, const QRectF& client) { Draw(painter, client); });
}

bool CTextPlot::CopyGraphic() const {
    return PutPlotGraphic(GraphicMimeData());
}

// updateGeometry comes before the signal, so the owning view relays out with the new height
// already invalid.
void CTextPlot::Rebuild() {
    updateGeometry();
    update();
    emit propertiesChanged();
}

// --- TextPlotPropertiesDialog ---

namespace {

// UserRole+1 keeps the description clear of Qt's predefined item roles.
constexpr int kDescriptionRole = Qt::UserRole + 1;

// Column 0 holds the name and the description, the latter under kDescriptionRole. Column 1 holds
// both the check box and the "True"/"False" text that mirrors it.
QTreeWidgetItem* AddFlag(QTreeWidget* grid, const QString& name, const QString& description,
                         bool value) {
    auto* item = new QTreeWidgetItem(grid, {name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(1, value ? Qt::Checked : Qt::Unchecked);
    item->setText(1, value ? QStringLiteral("True") : QStringLiteral("False"));
    item->setData(0, kDescriptionRole, description);
    return item;
}

// The check state in column 1 is the value. The text beside it only mirrors it.
bool IsOn(const QTreeWidgetItem* item) {
    return item->checkState(1) == Qt::Checked;
}

}  // namespace

// opening_ is taken before any widget can change the model, so Cancel and switching Preview off
// have the original properties to return to.
TextPlotPropertiesDialog::TextPlotPropertiesDialog(CTextPlot& plot, QWidget* parent)
    : QDialog(parent), plot_(plot), opening_(plot.Model().PropertiesText()) {
    setWindowTitle(tr("Properties"));
    grid_ = new QTreeWidget(this);
    grid_->setColumnCount(2);
    grid_->setHeaderLabels({tr("Property"), tr("Value")});
    grid_->setRootIsDecorated(false);
    grid_->setUniformRowHeights(true);
    grid_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    draw3d_ =
        AddFlag(grid_, tr("3D Effects"),
                tr("Draws the plot with a shadow and a shaded background."), plot.Model().draw3d);
    drawTitle_ = AddFlag(grid_, tr("Title Bar"), tr("Draws the title above the text."),
                         plot.Model().drawTitle);

    description_ = new QLabel(this);
    description_->setWordWrap(true);
    description_->setFrameShape(QFrame::StyledPanel);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setMinimumHeight(3 * fontMetrics().height());

    preview_ = new QCheckBox(tr("Preview"), this);
    preview_->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(preview_);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(description_);
    layout->addLayout(bottom);

    // Only column 1 carries a value. Setting the text fires itemChanged once more, but the text
    // then matches and the handler does not set it again. Values reach the plot only while Preview
    // is on.
    connect(grid_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 1) return;
        const QString text = IsOn(item) ? QStringLiteral("True") : QStringLiteral("False");
        if (item->text(1) != text) item->setText(1, text);  // itemChanged again, harmless
        if (preview_->isChecked()) ApplyValues();
    });
    connect(grid_, &QTreeWidget::currentItemChanged, this,
            &TextPlotPropertiesDialog::ShowDescription);
    connect(preview_, &QCheckBox::toggled, this, &TextPlotPropertiesDialog::PreviewToggled);
    // The current item is set after currentItemChanged is connected, so the first row's
    // description shows on opening.
    grid_->setCurrentItem(draw3d_);
    resize(360, 260);
}

// The search is linear over the top-level rows by the column-0 text and returns the first match.
QTreeWidgetItem* TextPlotPropertiesDialog::Property(const QString& name) const {
    for (int i = 0; i < grid_->topLevelItemCount(); ++i)
        if (grid_->topLevelItem(i)->text(0) == name) return grid_->topLevelItem(i);
    return nullptr;
}

// Both flags are written on every call, whichever row changed.
void TextPlotPropertiesDialog::ApplyValues() {
    plot_.Model().draw3d = IsOn(draw3d_);
    plot_.Model().drawTitle = IsOn(drawTitle_);
    plot_.Rebuild();
}

void TextPlotPropertiesDialog::ShowDescription() {
    const QTreeWidgetItem* item = grid_->currentItem();
    if (!item) {
        description_->clear();
        return;
    }
    // The name and the description are HTML-escaped, so any markup in them shows as text inside
    // the rich-text label.
    description_->setText(QStringLiteral("<b>%1</b><br>%2")
                              .arg(item->text(0).toHtmlEscaped(),
                                   item->data(0, kDescriptionRole).toString().toHtmlEscaped()));
}

// Switching Preview off restores the opening properties but leaves the grid's checks. Switching it
// on again applies those checks once more.
void TextPlotPropertiesDialog::PreviewToggled(bool on) {
    if (on) {
        ApplyValues();
    } else {
        plot_.Model().ReadPropertiesText(opening_);
        plot_.Rebuild();
    }
}

// Storing the opening values as the previous properties before ApplyValues means Restore returns
// to the state before the dialog, not to a preview.
void TextPlotPropertiesDialog::accept() {
    // The opening properties become the previous ones, whatever the preview showed meanwhile.
    plot_.Model().ReadPropertiesText(opening_);
    plot_.Model().StorePreviousProperties();
    ApplyValues();
    QDialog::accept();
}

// The opening properties are read back even when Preview was off, and the plot is rebuilt so the
// view relays out.
void TextPlotPropertiesDialog::reject() {
    plot_.Model().ReadPropertiesText(opening_);
    plot_.Rebuild();
    QDialog::reject();
}

}  // namespace orvane
