// Palettes of the application looks.
#include "shell/ApplicationLook.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

#include "display/Contrast.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

struct LookColours {
    QColor window;  // frames, menus, toolbars, dialogs
    QColor base;    // fields and lists
    QColor text;
    QColor button;
    QColor highlight;  // selections and the checked look
    QColor highlightedText;
    bool dark = false;
};

LookColours ColoursOf(int id) {
    switch (id) {
        case 224:  // Windows 2000: the classic grey
            return {"#d4d0c8", "#ffffff", "#000000", "#d4d0c8", "#0a246a", "#ffffff"};
        case 225:  // Office XP: light grey with a pale blue selection
            return {"#f0eee8", "#ffffff", "#000000", "#f7f6f3", "#316ac5", "#ffffff"};
        case 226:  // Windows XP: beige frames, royal blue selection
            return {"#ece9d8", "#ffffff", "#000000", "#f4f3ee", "#316ac5", "#ffffff"};
        case 227:  // Office 2003: light blue frames
            return {"#dbe8f9", "#ffffff", "#000000", "#e3effd", "#fbc46b", "#000000"};
        case 228:  // Visual Studio 2005
            return {"#eeede5", "#ffffff", "#000000", "#f5f4ee", "#3169c6", "#ffffff"};
        case 229:  // Visual Studio 2008
            return {"#e9ecee", "#ffffff", "#000000", "#f2f4f6", "#3399ff", "#ffffff"};
        case 230:  // Blue Style
            return {"#c5d9f1", "#ffffff", "#15428b", "#dbe7f7", "#ffd86b", "#000000"};
        case 231:  // Black Style: dark frames and fields
            return {"#2d2e30", "#1e1f21", "#e6e6e6", "#3a3b3e", "#e8a33d", "#101010", true};
        case 232:  // Silver Style
            return {"#dfe3ea", "#ffffff", "#20242b", "#eceff3", "#ffd86b", "#000000"};
        case 233:  // Aqua Style
            return {"#cfe6ec", "#ffffff", "#0d3b4c", "#e2f1f5", "#4aa3c2", "#ffffff"};
        case 234:  // Windows 7
            return {"#f0f0f0", "#ffffff", "#000000", "#f7f7f7", "#3399ff", "#ffffff"};
        default:
            return ColoursOf(kDefaultLook);
    }
}

ColorValue Value(const QPalette& p, QPalette::ColorGroup group, QPalette::ColorRole role) {
    return FromQColor(p.color(group, role));
}

// Moves the text colours that would not read on their grounds; a selection colour is moved
// instead of the text drawn on it, so that selected text keeps the look's text colour.
void MakeReadable(QPalette& p) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const LookTextPair& pair : LookTextPairs()) {
            if (pair.text == QPalette::HighlightedText) {
                const ColorValue text = Value(p, group, pair.text);
                p.setColor(group, QPalette::Highlight,
                           ToQColor(ReadableColor(Value(p, group, QPalette::Highlight), {text})));
                continue;
            }
            std::vector<ColorValue> grounds;
            for (QPalette::ColorRole ground : pair.grounds)
                grounds.push_back(Value(p, group, ground));
            const ColorValue text = ReadableColor(Value(p, group, pair.text), grounds);
            p.setColor(group, pair.text, ToQColor(text));
        }
    }
}

}  // namespace

const std::vector<LookEntry>& ApplicationLooks() {
    static const std::vector<LookEntry> looks = {
        {224, QStringLiteral("Windows &2000")},       {225, QStringLiteral("Office &XP")},
        {226, QStringLiteral("&Windows XP")},         {227, QStringLiteral("Office 200&3")},
        {228, QStringLiteral("Visual Studio 200&5")}, {229, QStringLiteral("Visual Studio 200&8")},
        {230, QStringLiteral("&Blue Style")},         {231, QStringLiteral("B&lack Style")},
        {232, QStringLiteral("&Silver Style")},       {233, QStringLiteral("&Aqua Style")},
        {234, QStringLiteral("Wind&ows 7")},
    };
    return looks;
}

int ValidLook(int id) {
    return id >= 224 && id <= 234 ? id : kDefaultLook;
}

bool IsDarkLook(int id) {
    return ColoursOf(ValidLook(id)).dark;
}

QPalette LookPalette(int id) {
    const LookColours c = ColoursOf(ValidLook(id));
    QPalette p(c.button, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.dark ? c.base.lighter(130) : c.window.lighter(104));
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, c.dark ? QColor("#ffffff") : QColor("#ff0000"));
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::ToolTipBase, c.dark ? QColor("#3a3b3e") : QColor("#ffffe1"));
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.dark ? QColor("#8a8a8a") : QColor("#808080"));
    p.setColor(QPalette::Link, c.dark ? QColor("#6fb1ff") : QColor("#0b57d0"));
    p.setColor(QPalette::Light, c.button.lighter(c.dark ? 130 : 150));
    p.setColor(QPalette::Midlight, c.button.lighter(c.dark ? 115 : 125));
    p.setColor(QPalette::Mid, c.button.darker(c.dark ? 120 : 150));
    p.setColor(QPalette::Dark, c.button.darker(c.dark ? 150 : 200));
    p.setColor(QPalette::Shadow, QColor("#000000"));
    // Disabled texts still read at the minimum contrast, on the lighter faces the style draws for
    // buttons and group boxes too (#505154 in the dark look); they look disabled by being dimmer
    // than the enabled texts.
    const QColor disabled = c.dark ? QColor("#c4c4c4") : QColor("#8c8c8c");
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight,
               c.dark ? QColor("#505050") : QColor("#c0c0c0"));
    p.setColor(QPalette::LinkVisited, c.dark ? QColor("#c58af9") : QColor("#681da8"));
    MakeReadable(p);
    return p;
}

const std::vector<LookTextPair>& LookTextPairs() {
    using R = QPalette::ColorRole;
    static const std::vector<LookTextPair> pairs = {
        {R::WindowText, {R::Window, R::Button}},
        {R::ButtonText, {R::Button, R::Window}},
        {R::Text, {R::Base, R::AlternateBase, R::Window}},
        {R::PlaceholderText, {R::Base}},
        {R::ToolTipText, {R::ToolTipBase}},
        {R::Link, {R::Base, R::Window}},
        {R::LinkVisited, {R::Base, R::Window}},
        {R::HighlightedText, {R::Highlight}},
    };
    return pairs;
}

int StoredLook(ISettings& settings) {
    const int stored = settings.GetInt(kWorkspaceSection, kLookKey, kDefaultLook);
    const int look = ValidLook(stored);
    if (look != stored) settings.SetInt(kWorkspaceSection, kLookKey, look);
    return look;
}

void ApplyLook(int id) {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(LookPalette(id));
}

}  // namespace orvane
