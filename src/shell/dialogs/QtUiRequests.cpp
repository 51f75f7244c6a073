// The Qt dialogs behind the documents' requests.
#include "shell/dialogs/QtUiRequests.h"

#include <QFileDialog>

#include "display/qt/QtConvert.h"
#include "shell/dialogs/DocumentDialogs.h"
#include "views/zernike/qt/AberrationSheet.h"

namespace orvane {
namespace {

// The suffix a save takes for a name typed without one: the first pattern's extension.
QString SuffixOf(const QString& qtFilter) {
    // The suffix comes from the first pattern inside the last parentheses, so "Surface Files
    // (*.sdf *.dat)" gives "*.sdf" and then "sdf".
    const int open = qtFilter.lastIndexOf('(');
    const int close = qtFilter.lastIndexOf(')');
    // A filter with no parenthesised patterns has no suffix.
    if (open < 0 || close < open) return {};
    const QString first = qtFilter.mid(open + 1, close - open - 1).section(' ', 0, 0);
    const int dot = first.lastIndexOf('.');
    if (dot < 0) return {};
    const QString suffix = first.mid(dot + 1);
    // A wildcard extension such as the "*" of "*.*" is not a real suffix, so the caller falls back
    // to another source.
    return suffix.contains('*') || suffix.contains('?') ? QString() : suffix;
}

// `filterIndex` counts from 1. Any value outside 1..size leaves Qt's default selection, which is
// the first filter.
void Prepare(QFileDialog& dialog, const QStringList& filters, int filterIndex) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
}

}  // namespace

// Example: "Surface Files (*.sdf)|*.sdf;*.dat|All Files|*.*||" splits into six parts. The pairs
// give "Surface Files (*.sdf *.dat)" and "All Files (*.*)", and the third pair's empty description
// stops the loop.
QStringList ToQtFilters(const std::string& filter) {
    const QStringList parts = ToQString(filter).split('|');
    QStringList filters;
    // `i + 1 < size` drops a trailing description that has no pattern part.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty()) break;  // the closing "||"
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        patterns.removeAll(QString());
        // A pair whose patterns are all blank is skipped, but the pairs after it are still read.
        if (patterns.isEmpty()) continue;
        // The description's own parenthesised list is cut off so the real patterns replace it.
        // `open > 0` keeps a description that is nothing but parentheses.
        if (const int open = description.lastIndexOf('('); open > 0 && description.endsWith(')'))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(' '));
    }
    return filters;
}

// Each pass builds a fresh dialog. A refused overwrite loops back with the last choice proposed,
// and only Cancel or a confirmed path leaves the loop.
std::optional<std::string> QtUiRequests::SaveFileName(const SaveFileRequest& request) {
    const QStringList filters = ToQtFilters(request.filter);
    QString proposed = ToQString(request.proposedName);
    for (;;) {
        QFileDialog dialog(parent_, "Save As");
        Prepare(dialog, filters, request.filterIndex);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The document asks its own overwrite question, with the file's size and date.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        // The preselected filter gives the suffix first. Otherwise the request's default extension
        // is used with leading '*' and '.' removed, so "*.sdf" becomes "sdf".
        QString suffix = SuffixOf(dialog.selectedNameFilter());
        if (suffix.isEmpty()) {
            suffix = ToQString(request.defaultExtension);
            while (suffix.startsWith('*') || suffix.startsWith('.')) suffix.remove(0, 1);
        }
        dialog.setDefaultSuffix(suffix);
        // A filter without a concrete suffix (such as "*.*") keeps the previous default suffix.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& f) {
                             if (const QString s = SuffixOf(f); !s.isEmpty())
                                 dialog.setDefaultSuffix(s);
                         });
        if (!proposed.isEmpty()) dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().front();
        const std::string path = FromQString(chosen);
        // A No answer shows the dialog again, starting at the name just chosen.
        if (ConfirmOverwrite(path)) return path;
        proposed = chosen;
    }
}

// On Cancel the list is empty. The title is "Open" when the request gives none.
std::vector<std::string> QtUiRequests::OpenFileNames(const OpenFileRequest& request) {
    QFileDialog dialog(parent_, ToQString(request.title.empty() ? "Open" : request.title));
    Prepare(dialog, ToQtFilters(request.filter), request.filterIndex);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& file : dialog.selectedFiles()) paths.push_back(FromQString(file));
    return paths;
}

bool QtUiRequests::Resample(ResampleRequest& request) {
    return AskResample(request, parent_);
}

bool QtUiRequests::AdjustAberration(AberrationRequest& request) {
    return AskAberration(request, parent_);
}

bool QtUiRequests::OverlayStatistics(OverlayStatisticsRequest& request) {
    return AskOverlayStatistics(request, parent_);
}

bool QtUiRequests::PhaseOptions(PhaseOptionsRequest& request) {
    // With no dialog plugged in, the request is accepted unchanged.
    return phaseOptions_ ? phaseOptions_(request, parent_) : true;
}

}  // namespace orvane
