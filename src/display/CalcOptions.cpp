// The calculation-options document and its Save, Load and Restore commands.
#include "display/CalcOptions.h"

#include <optional>

#include "display/OptionsFile.h"

namespace orvane {
namespace {

constexpr char kRoot[] = "CALC_OPTIONS";

}  // namespace

// Resetting first means a reused document ends up with only a fresh CALC_OPTIONS root, so no
// earlier content remains before each view appends its own element after this base call.
void CalcOptionsHost::WriteOptions(XmlDocument& doc) const {
    doc.reset();
    doc.append_child(kRoot);
}

std::string CalcOptionsHost::OptionsText() const {
    XmlDocument doc;
    WriteOptions(doc);
    return WriteXml(doc);
}

void CalcOptionsHost::ReadOptionsText(std::string_view text) {
    XmlDocument doc;
    // ReadOptions runs only when ParseOptionsRoot gives back a root element; otherwise the current
    // options stay as they were.
    if (XmlElement root = ParseOptionsRoot(text, doc, kRoot)) ReadOptions(root);
}

void CalcOptionsHost::StorePreviousOptions() {
    previous_ = OptionsText();
}

void CalcOptionsHost::RestorePreviousOptions() {
    // The current text has to be captured before previous_ is read, so the two can swap places and
    // a second Restore returns to the options this one replaced.
    std::string current = OptionsText();
    ReadOptionsText(previous_);
    previous_ = std::move(current);
    OptionsChanged();
}

bool CalcOptionsHost::SaveOptions(const std::string& path) const {
    return WriteOptionsFile(path, OptionsText());
}

bool CalcOptionsHost::LoadOptions(const std::string& path) {
    std::string text;
    if (ReadOptionsFile(path, text) != OptionsFileRead::Read) return false;
    // The snapshot is taken only after the file was read, so a failed load leaves the previous
    // options untouched.
    StorePreviousOptions();
    ReadOptionsText(text);
    OptionsChanged();
    return true;
}

bool CalcOptionsHost::SaveOptionsCommand() const {
    const std::optional<std::string> path = AskOptionsSavePath(kCalcOptionsFilter);
    return path && SaveOptions(*path);
}

bool CalcOptionsHost::LoadOptionsCommand() {
    const std::optional<std::string> path = AskOptionsOpenPath(kCalcOptionsFilter);
    return path && LoadOptions(*path);
}

}  // namespace orvane
