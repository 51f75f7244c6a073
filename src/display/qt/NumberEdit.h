// A line edit for one real number, read in the C locale. A value that is shown and not edited
// is given back exactly, so that opening and closing a dialog never rounds a limit.
#pragma once

#include <QLineEdit>

#include <optional>

namespace orvane {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // Shows a value with up to 10 significant digits.
    void SetValue(double value);
    // The value: the one set when the text was not edited since, else the text read as a
    // finite number; nothing when the text is not one.
    std::optional<double> Value() const;

private:
    double value_ = 0.0;
    QString shown_;
};

// The whole text (blanks around it allowed) as a finite number in the C locale; nothing for
// anything else ("12abc", "nan", "1e999", "").
std::optional<double> ParseNumber(const QString& text);

// The number shown for a value (up to 10 significant digits, no exponent below 1e10).
QString NumberText(double value);

}  // namespace orvane
