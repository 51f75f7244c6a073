// The about box.
#include "shell/AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// Joins the names with ", " ({"A", "B"} gives "A, B") and shows the translated "none loaded" for
// an empty list.
QString NameList(const std::vector<std::string>& names) {
    if (names.empty()) return QObject::tr("none loaded");
    QStringList list;
    for (const std::string& n : names) list << ToQString(n);
    return list.join(QStringLiteral(", "));
}

}  // namespace

CAboutDialog::CAboutDialog(const std::vector<std::string>& framegrabbers,
                           const std::vector<std::string>& controllers, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("About Orvane"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/resources/icons/fringes.svg")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(this);
    // Plain text makes any markup characters in a hardware name show as they stand.
    text->setTextFormat(Qt::PlainText);
    // All three values are filled in one arg call, so a "%2" inside the version or a name is not
    // replaced again.
    text->setText(tr("Orvane Version %1\n"
                     "Optical surface metrology\n"
                     "Copyright (C) Morlenso\n\n"
                     "Framegrabbers: %2\n"
                     "Motion controllers: %3")
                      .arg(QStringLiteral(ORVANE_VERSION_TEXT), NameList(framegrabbers),
                           NameList(controllers)));
    // The text can be selected so the version and hardware lines can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Ok is the only button, and its accepted signal closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    // The stretch of 1 gives the text all spare width; the icon stays at its 48-pixel size, held
    // at the top by its alignment.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

}  // namespace orvane
