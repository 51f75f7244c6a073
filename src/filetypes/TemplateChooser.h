// The header question asked before saving in a foreign format, and the replaceable hook that
// chooses the template file whose header the save applies.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Chooses an existing file for a template header. Gets the dialog filter text
// ("ZYGO File (*.dat)|*.dat||"); returns the chosen path, or nothing when the user closed the
// dialog. The desktop program installs a file-open dialog, tests a scripted chooser.
using TemplateFileChooser = std::function<std::optional<std::string>(const std::string& filter)>;

// Installs the chooser for the whole process and returns the previous one. An empty chooser
// (the default) behaves as a dialog that the user closed.
TemplateFileChooser SetTemplateFileChooser(TemplateFileChooser chooser);
// Asks the installed chooser; nothing when there is none or the user cancelled.
std::optional<std::string> ChooseTemplateFile(const std::string& filter);

// Installs a chooser for the lifetime of the guard.
class ScopedTemplateFileChooser {
public:
    explicit ScopedTemplateFileChooser(TemplateFileChooser chooser)
        : previous_(SetTemplateFileChooser(std::move(chooser))) {}
    ~ScopedTemplateFileChooser() { SetTemplateFileChooser(std::move(previous_)); }
    ScopedTemplateFileChooser(const ScopedTemplateFileChooser&) = delete;
    ScopedTemplateFileChooser& operator=(const ScopedTemplateFileChooser&) = delete;

private:
    TemplateFileChooser previous_;
};

// What the user answered to "Do you want to apply the header from another file?".
struct TemplateAnswer {
    enum class Choice { UseTemplate, NoTemplate, Cancel };
    Choice choice = Choice::Cancel;
    std::string path;  // the chosen file, for UseTemplate
};

// Asks the header question (Yes/No/Cancel) and, on Yes, the chooser with the service's filter
// (description, " (", filter, ")|", filter, "||"). Yes followed by a closed dialog is Cancel.
TemplateAnswer AskForTemplate(const IFileService& service);

// A foreign format that keeps a header record between calls and whose saves ask the header
// question: Yes loads the chosen file's header as the template, No resets it to the defaults,
// Cancel (or a closed dialog, or an unreadable template) cancels the save.
class TemplatedFileService : public FileServiceOf<ISurface> {
public:
    bool PrepareSave() override;
    // Reads the header of an existing file of the format and keeps it for the coming saves.
    virtual bool LoadTemplate(const std::string& path) = 0;
    // Forgets the kept header: saves write the format's defaults.
    virtual void ResetTemplate() = 0;

protected:
    using FileServiceOf::FileServiceOf;
};

}  // namespace orvane
