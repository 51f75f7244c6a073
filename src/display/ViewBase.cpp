// View names, window titles and settings sections of the document views.
#include "display/ViewBase.h"

namespace orvane {

// Either part may be empty. "Histogram" with "scan.dat" gives "Histogram - scan.dat". An empty
// name gives "scan.dat" alone, and two empty strings give an empty title.
std::string ViewWindowTitle(const std::string& viewName, const std::string& documentTitle) {
    if (viewName.empty()) return documentTitle;
    if (documentTitle.empty()) return viewName;
    return viewName + " - " + documentTitle;
}

bool UpdateWindowTitle(std::string& windowText, const std::string& viewName,
                       const std::string& documentTitle) {
    std::string title = ViewWindowTitle(viewName, documentTitle);
    // The text is compared before it is assigned, so windowText is left untouched when nothing
    // changed and the caller can skip setting the window's text.
    if (title == windowText) return false;
    windowText = std::move(title);
    return true;
}

std::string PaneSection(const std::string& viewSection, const std::string& pane) {
    return viewSection + "." + pane;
}

PixelRect Plot2DViewRect(double clientWidth, double clientHeight) {
    const double dx = 0.05 * clientWidth, dy = 0.05 * clientHeight;
    // A 400 by 300 client area gives dx 20 and dy 15, which yields {20, 15, 360, 270}.
    return {dx, dy, clientWidth - 2 * dx, clientHeight - 2 * dy};
}

}  // namespace orvane
