// A push button that shows a colour swatch and lets the user pick another colour.
#pragma once

#include <QPushButton>

#include "display/ColorValue.h"

namespace orvane {

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(ColorValue color = kBlack, QWidget* parent = nullptr);

    ColorValue Color() const { return color_; }
    // Shows a colour without announcing it (presets and refreshes).
    void SetColor(ColorValue color);
    // Takes a colour as the user's choice: shows it and emits colorChosen.
    void ChooseColor(ColorValue color);

signals:
    void colorChosen(orvane::ColorValue color);

private:
    // Clicking opens the colour dialog on the current colour; Cancel keeps it.
    void AskForColor();
    void UpdateSwatch();

    ColorValue color_;
};

}  // namespace orvane
