// The "Layout" page of both profile options sheets: which plots are shown and how each sample
// is taken.
#pragma once

#include <QWidget>

#include "views/profiles/ProfileOptions.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace orvane {

// "Profile Location" (the 2-D plot with the curve), "Profile Plot", "Interpolation:" ("Nearest",
// "Bilinear") and "Averaging width:" (1 … 101 pixels across the curve).
// Object names for tests: "drawImage", "drawPlot", "interpolation", "averagingWidth".
class ProfileLayoutPage : public QWidget {
    Q_OBJECT
public:
    explicit ProfileLayoutPage(const ProfileOptions& options, QWidget* parent = nullptr);

    // Writes the page's choices into `options`.
    void Read(ProfileOptions& options) const;

private:
    QCheckBox* drawImage_;
    QCheckBox* drawPlot_;
    QComboBox* interpolation_;
    QSpinBox* width_;
};

}  // namespace orvane
