// The "Path Profile Options" sheet of the path profile view: how many samples, which path, and
// the "Layout" page.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "views/profiles/ProfileOptions.h"

class QListWidget;
class QSpinBox;
class QTabWidget;

namespace orvane {

class ProfileLayoutPage;

// Pages "Options" ("Sampling:", whose arrows run 1 … 32767 and which takes typed values up to
// 64000, and "Selected Path:", the names of the paths in list order with the selected path
// current, the first when none is selected) and "Layout". Object names for tests: "sampling",
// "paths".
class PathProfileOptionsSheet : public QDialog {
    Q_OBJECT
public:
    PathProfileOptionsSheet(const ProfileOptions& options,
                            const std::vector<std::string>& pathNames, QWidget* parent = nullptr);

    // The options with the sampling, the path current at closing (−1 when the list is empty)
    // and the layout; meaningful after OK.
    const ProfileOptions& Answers() const { return answers_; }
    ProfileLayoutPage* LayoutPage() const { return layout_; }

    // OK: refused (the sheet stays open) while "Sampling:" holds no value in 1 … 64000.
    void accept() override;

private:
    ProfileOptions answers_;
    QTabWidget* tabs_;
    QWidget* optionsPage_;
    QSpinBox* sampling_;
    QListWidget* paths_;
    ProfileLayoutPage* layout_;
};

// Shows the sheet modally; on OK fills `options` and returns true.
bool AskPathProfileOptions(ProfileOptions& options, const std::vector<std::string>& pathNames,
                           QWidget* parent = nullptr);

}  // namespace orvane
