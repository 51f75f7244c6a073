// "Modify Pixel Value": the new height of one pixel, in display units, or "Invalidate Pixel".
// The dialog only answers; the plot model stores the value (SurfacePlotModel::ModifyPixel).
#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;

namespace orvane {

class NumberEdit;

class ModifyPixelDialog : public QDialog {
    Q_OBJECT
public:
    // `current`: the pixel's height in display units, or InvalidPixelValue for an invalid pixel
    // (the box is then shown set). `unit` is the label shown beside the field.
    ModifyPixelDialog(double current, const std::string& unit, QWidget* parent = nullptr);

    // After OK: the new height in display units, or nothing to invalidate the pixel.
    std::optional<double> NewValue() const;
    bool Invalidate() const;

    // A height that is not a number keeps the dialog open on the field.
    void accept() override;

private:
    NumberEdit* height_ = nullptr;
    QCheckBox* invalidate_ = nullptr;
};

// Asks for the new value of a pixel: the answer wrapped in an optional (nothing on Cancel); the
// inner optional is the new height or nothing to invalidate.
std::optional<std::optional<double>> AskPixelValue(double current, const std::string& unit,
                                                   QWidget* parent = nullptr);

}  // namespace orvane
