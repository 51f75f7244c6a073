// The "New" dialog: which kind of document "&New" creates.
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "app/DocTemplate.h"

class QListWidget;

namespace orvane {

class COrvaneApp;

// Lists the new-file names of the templates that have one ("Surface", "Surface List", "Image",
// "Image List"), the first selected; a double click chooses.
class CNewDocumentDialog : public QDialog {
    Q_OBJECT
public:
    explicit CNewDocumentDialog(COrvaneApp& app, QWidget* parent = nullptr);
    std::optional<DocumentKind> Chosen() const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
    std::vector<DocumentKind> kinds_;
};

// The kind the user chose; nothing on Cancel. With one template only, that one without asking.
std::optional<DocumentKind> AskNewDocumentKind(COrvaneApp& app, QWidget* parent);

}  // namespace orvane
