// The text pane: a plot showing a title and a block of word-wrapped text (the Zernike fit view's
// coefficients and summary), with its context menu and its "Properties" dialog.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "display/PlotModel.h"
#include "display/qt/PlotFrame.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QPaintDevice;
class QPainter;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

// How a text plot looks apart from its texts.
struct TextPlotStyle {
    PlotFrameStyle frame;
    QFont font;         // the plot font; the title is drawn bold at 1.2 times its size
    QColor titleColor;  // PlotTitleColor by default
    QColor textColor;   // PlotTextColor by default
    bool drawTitle = true;
};

// Paints the frame and background, the title word-wrapped over the plot area's width, and the
// text word-wrapped from 1.1 title heights below the title's top (from the top of the plot
// area when no title is drawn). A word longer than the width is broken. Line ends may be
// "\r\n" or "\n". The same call paints a widget, an image, an SVG or a printer page.
void PaintTextPlot(QPainter& painter, const QRectF& client, const QString& title,
                   const QString& text, const TextPlotStyle& style, bool printing = false);

// The client height that title and text need when wrapped to a client `width`, measured for
// `device` (the screen when null).
qreal TextPlotHeightForWidth(qreal width, const QString& title, const QString& text,
                             const TextPlotStyle& style, QPaintDevice* device = nullptr);

// The text plot window. Its properties (draw3d, drawtitle) and settings live in a PlotModel;
// the owning view sets title and text, loads and saves the settings under its pane's name, and
// lays itself out again on propertiesChanged.
class CTextPlot : public QWidget {
    Q_OBJECT
public:
    explicit CTextPlot(QWidget* parent = nullptr);
    ~CTextPlot() override;

    // Texts are bytes as the program keeps them (UTF-8, else Latin-1).
    void SetTitle(const std::string& title);
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }

    PlotModel& Model() { return model_; }
    const PlotModel& Model() const { return model_; }
    TextPlotStyle Style() const;

    // Paints the whole plot into `client` of any device.
    void Draw(QPainter& painter, const QRectF& client, bool printing = false) const;
    // The size title and text need when wrapped to `width`.
    QSize NeededSize(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The context menu: "&Properties" ▸ "&Edit...", "&Save...", "&Load...", "&Restore"; then
    // "&Copy Text" and "Copy &Graphic". The caller owns the menu.
    QMenu* CreateContextMenu(QWidget* parent = nullptr);

    // "&Edit...": the "Properties" dialog, modal. True on OK.
    bool EditProperties();
    // "&Save...", "&Load...", "&Restore" of the plot properties (file dialogs through the
    // program's requests). Load and Restore rebuild the plot.
    bool SaveProperties();
    bool LoadProperties();
    void RestoreProperties();
    // "&Copy Text": the text, as kept, on the clipboard as plain text.
    bool CopyText() const;
    // "Copy &Graphic": the plot as SVG ("image/svg+xml", described "XY Plot") and as an image,
    // at the window's size. "Couldn't copy graphic" when either cannot be drawn.
    bool CopyGraphic() const;
    // What CopyGraphic puts on the clipboard; null when a picture could not be drawn.
    std::unique_ptr<QMimeData> GraphicMimeData() const;

    // After the properties changed: repaint, and tell the owning view.
    void Rebuild();

signals:
    // The properties changed (dialog, Load, Restore): the owning view lays itself out again.
    void propertiesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PlotModel model_;
    std::string text_;
    QAction* edit_;
    QAction* save_;
    QAction* load_;
    QAction* restore_;
    QAction* copyText_;
    QAction* copyGraphic_;
};

// The text plot's "Properties" dialog: a property grid headed "Property" and "Value" with a
// description area below, and "Preview". While "Preview" is on, every change shows at once;
// switching it off, and Cancel, return the plot to the properties it had when the dialog
// opened; OK keeps the new ones and makes the opening ones the previous properties (Restore).
class TextPlotPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextPlotPropertiesDialog(CTextPlot& plot, QWidget* parent = nullptr);

    QTreeWidget* Grid() const { return grid_; }
    QCheckBox* Preview() const { return preview_; }
    QLabel* Description() const { return description_; }
    // The grid row of a property by its name ("3D Effects", "Title Bar"); null when none.
    QTreeWidgetItem* Property(const QString& name) const;

    void accept() override;
    void reject() override;

private:
    void ApplyValues();  // the grid's values into the plot, rebuilt
    void ShowDescription();
    void PreviewToggled(bool on);

    CTextPlot& plot_;
    std::string opening_;  // the properties document when the dialog opened
    QTreeWidget* grid_;
    QLabel* description_;
    QCheckBox* preview_;
    QTreeWidgetItem* draw3d_;
    QTreeWidgetItem* drawTitle_;
};

}  // namespace orvane
