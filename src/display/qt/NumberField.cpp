// Number fields of the dialogs.
#include "display/qt/NumberField.h"

#include <QLineEdit>
#include <cmath>

#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {

QString NumberFieldText(double value) {
    // "%g" keeps six significant digits, so 1234567 is shown as "1.23457e+06".
    return ToQString(Format("%g", value));
}

QString NumberRangeMessage(double lowest, double highest) {
    return ToQString(Format("Please enter a number between %g and %g.", lowest, highest));
}

void RefuseNumberField(QLineEdit* field, const QString& message) {
    // The warning is shown first, then the field gets the focus with its text selected for
    // retyping.
    ShowMessage(FromQString(message), MessageKind::Warning);
    field->setFocus();
    field->selectAll();
}

}  // namespace orvane
