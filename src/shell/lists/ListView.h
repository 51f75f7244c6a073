// The text view of a surface or image list: the list file's text, editable, in the display font.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "app/View.h"

class QTimer;

namespace orvane {

class CListDoc;
class CImageListDoc;

// Shows the document's text and hands every edit back to it byte for byte: the editor shows the
// text decoded (UTF-8, or Latin-1 when it is not valid UTF-8, "\r\n" and "\r" as line breaks),
// and an edit replaces only the bytes of the characters it changed, so line endings, encodings
// and everything the user did not touch stay exactly as they were. Typed line breaks take the
// text's own ending ("\r\n" unless the text uses only "\n").
//
// After an edit the document's text is replaced, re-parsed and marked modified, and its other
// views are updated (hint 0). An image list starts loading its entries again 2 seconds after the
// last edit. A double click opens the file named by the line under the pointer.
class CListView : public QPlainTextEdit, public IView {
    Q_OBJECT
public:
    explicit CListView(CListDoc& doc, QWidget* parent = nullptr);
    ~CListView() override;

    CListDoc& Document() const { return doc_; }

    // Any hint: the display font is taken again and, when the document's text is not what the
    // view shows, the whole text is shown anew.
    void OnUpdate(IView* sender, int hint) override;

    // The bytes of the document's line under a viewport point (line break excluded).
    std::string LineBytesAt(const QPoint& viewportPoint) const;
    // The reload of an image list after an edit is waiting.
    bool ReloadTimerActive() const;

    static constexpr int kReloadDelayMs = 2000;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowDocumentText();
    void ApplyFont();
    void TextEdited();
    QString EditorText() const;

    CListDoc& doc_;
    CImageListDoc* imageList_;
    QTimer* reloadTimer_ = nullptr;
    // The bytes shown, the text the editor holds for them, and where each of its characters
    // starts in the bytes (one more entry: the end).
    std::string bytes_;
    QString shown_;
    std::vector<size_t> offsets_;
    bool latin1_ = false;
    std::string lineBreak_ = "\r\n";
    bool updating_ = false;
};

}  // namespace orvane
