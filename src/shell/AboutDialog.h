// The about box: program name and version, and the loaded acquisition hardware.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

namespace orvane {

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    CAboutDialog(const std::vector<std::string>& framegrabbers,
                 const std::vector<std::string>& controllers, QWidget* parent = nullptr);
};

}  // namespace orvane
