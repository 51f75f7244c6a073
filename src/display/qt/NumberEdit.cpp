// Number fields of the plot dialogs.
#include "display/qt/NumberEdit.h"

#include <QLocale>
#include <cmath>

namespace orvane {

std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    // The C locale reads "1.5" the same whatever the user's locale is, and trimming allows blanks
    // around the number.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Rejects infinities and NaN, so "1e999" gives nothing.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString NumberText(double value) {
    return QString::number(value, 'g', 10);
}

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    // A new field shows and holds 0.
    SetValue(0.0);
}

void NumberEdit::SetValue(double value) {
    value_ = value;
    shown_ = NumberText(value);
    setText(shown_);
}

std::optional<double> NumberEdit::Value() const {
    // Untouched text returns the exact stored double; 0.1234567890123 shows "0.123456789" yet
    // comes back whole.
    if (text() == shown_) return value_;
    return ParseNumber(text());
}

}  // namespace orvane
