// The system clipboard behind the clipboard interface.
#pragma once

#include <QString>

#include "platform/Clipboard.h"

namespace orvane {

// Formats travel as MIME types: "Text" as plain text, "Csv" as text/csv, "Bitmap" (a packed
// device-independent bitmap) as an image, and every other name as the private type
// "application/x-orvane-<name in lower case, blanks as dashes>". Texts and bitmaps are also
// kept byte for byte under private types, so that what the program copies it pastes unchanged;
// from other programs it takes plain text as UTF-8 and images as 24- or 32-bit bitmaps.
// Use on the user-interface thread only.
class QtClipboard : public IClipboard {
public:
    bool SetData(const ClipboardFormats& formats) override;
    bool GetData(const std::string& format, std::string& bytes) const override;
    bool HasFormat(const std::string& format) const override;
    void Clear() override;

    // The private MIME type of a format name.
    static QString PrivateMimeType(const std::string& format);
};

}  // namespace orvane
