// The "Generate Surface" dialog of "&Zernike Surface..." and "&Fitted Surface...": the two
// options of the Zernike surface.
#pragma once

#include <QDialog>

#include "app/SurfaceDoc.h"

class QCheckBox;

namespace orvane {

// "Clip to Normalization Radius" and "Propogate Non-valid Pixels", preset from `preset`
// (on and off by default).
class GenerateSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit GenerateSurfaceDialog(const ZernikeSurfaceOptions& preset = {},
                                   QWidget* parent = nullptr);
    // The boxes as they stand.
    ZernikeSurfaceOptions Answers() const;

private:
    QCheckBox* clip_;
    QCheckBox* propagate_;
};

// Shows the dialog modally; on OK fills `options` and returns true, on Cancel leaves them.
bool AskGenerateSurface(ZernikeSurfaceOptions& options, QWidget* parent = nullptr);

}  // namespace orvane
