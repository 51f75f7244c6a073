// Number fields of the dialogs: a line edit read in the C locale, and the refusal of a value
// outside its range.
#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace orvane {

// Formats a number as the dialogs show it: "%g".
QString NumberFieldText(double value);

// "Please enter a number between %g and %g."
QString NumberRangeMessage(double lowest, double highest);

// Shows `message` (through the program's message sink) and puts the focus on the field with
// its text selected, as a dialog does when it refuses an entry.
void RefuseNumberField(QLineEdit* field, const QString& message);

}  // namespace orvane
