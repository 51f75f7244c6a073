// The colours the plots draw their texts in: the look's, readable on the plot's background, or
// the plot's own.
#pragma once

#include <QColor>

#include "display/PlotModel.h"
#include "display/qt/PlotFrame.h"

namespace orvane {

// The text colour of the application palette (the look shown), moved where needed until it
// reads at kMinimumTextContrast on both shades of the plot background `frame` paints.
QColor LookTextColor(const PlotFrameStyle& frame);
// The plot's own text colour when its properties set one (PlotModel::OwnTextColor), as set;
// else LookTextColor.
QColor PlotTextColor(const PlotModel& model, const PlotFrameStyle& frame);
// The titles' colour: the highlight colour of the application palette, darkened or lightened
// where needed to read on the plot background as LookTextColor does.
QColor PlotTitleColor(const PlotFrameStyle& frame);

}  // namespace orvane
