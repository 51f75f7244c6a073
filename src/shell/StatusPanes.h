// The main window's status bar: the status text with the cursor readout, the pixel-info and
// histogram buttons, the pixel array size and RMS panes, the zoom pane and zoom slider, and the
// autoscale button.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QSlider;
class QStatusBar;
class QToolButton;
class QWidget;

namespace orvane {

class CCommandRouter;
class CDocument;
class CPlot2DView;
class IStatusReadout;

class CStatusPanes : public QObject {
    Q_OBJECT
public:
    // Fills `bar`; the buttons show the router's actions. Installs the status text as the
    // process's status readout until destroyed.
    CStatusPanes(QStatusBar& bar, CCommandRouter& router);
    ~CStatusPanes() override;

    QLabel* StatusText() const { return statusText_; }
    QLabel* PixelPane() const { return pixelPane_; }
    QLabel* RmsPane() const { return rmsPane_; }
    QToolButton* ZoomPane() const { return zoomPane_; }
    QSlider* ZoomSlider() const { return zoomSlider_; }
    // True while the slider's button is held.
    bool ZoomSliderBusy() const { return zoomBusy_; }

    // The zoom pane and slider follow and steer `view` when it is a 2D plot view; with another
    // view or none they return to 100 % and are disabled.
    void SetActiveView(QWidget* view);
    // The pixel array size and RMS panes of `document` (reset texts for other kinds or none).
    void ShowDocument(CDocument* document);
    // A command's status prompt while the pointer is over it (empty: it left): shown in the
    // status text, elided at its end when it is too long, so the panes keep their place.
    void ShowTip(const QString& tip);
    // The status text (the cursor readout and the idle text); ends a tip.
    void ShowText(const QString& text);

private:
    CPlot2DView* ActivePlot() const;
    void ShowZoomLevel(double level);
    void ZoomSliderMoved(int value);
    void ZoomSliderReleased();
    void ZoomPaneClicked();
    // At small widths the panes hide, the least important first, so the status text keeps room.
    void FitPanes();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStatusBar& bar_;
    QLabel* statusText_ = nullptr;
    QLabel* pixelPane_ = nullptr;
    QLabel* rmsPane_ = nullptr;
    QToolButton* zoomPane_ = nullptr;
    QSlider* zoomSlider_ = nullptr;
    bool zoomBusy_ = false;
    bool tipShown_ = false;
    QString textBeforeTip_;
    // The panes in the order they hide: the least important first.
    std::vector<QWidget*> hideOrder_;
    QPointer<CPlot2DView> plot_;
    QMetaObject::Connection zoomConnection_;
    std::unique_ptr<IStatusReadout> readout_;
    IStatusReadout* previousReadout_ = nullptr;
};

}  // namespace orvane
