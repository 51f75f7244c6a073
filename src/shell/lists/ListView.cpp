// The list text view: the text shown byte for byte, edits handed to the document.
#include "shell/lists/ListView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "app/Application.h"
#include "app/ImageListDoc.h"
#include "app/ListDoc.h"
#include "display/Contrast.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// One UTF-8 sequence at p (n bytes left): its length, or 0 when it is not valid UTF-8.
int DecodeUtf8(const unsigned char* p, size_t n, char32_t& cp) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < static_cast<size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = p[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return length;
}

bool IsValidUtf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        const int n = DecodeUtf8(p + i, bytes.size() - i, cp);
        if (n == 0) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

// Characters the editor turns into a line break of its own.
bool IsBreakCharacter(char32_t cp) {
    return cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1;
}

// The text as the editor will hold it, with the byte offset of each character.
void Decode(const std::string& bytes, bool latin1, QString& text, std::vector<size_t>& offsets) {
    text.clear();
    offsets.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    offsets.reserve(bytes.size() + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        offsets.push_back(i);
        if (p[i] == '\r') {
            text += QLatin1Char('\n');
            i += (i + 1 < bytes.size() && p[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (latin1) {
            text += QChar(p[i]);
            ++i;
            continue;
        }
        char32_t cp = 0;
        int n = DecodeUtf8(p + i, bytes.size() - i, cp);
        if (n == 0) {  // not reached: the text was checked
            cp = p[i];
            n = 1;
        }
        if (IsBreakCharacter(cp)) {
            text += QLatin1Char('\n');
        } else if (cp > 0xFFFF) {
            const char32_t c[1] = {cp};
            text += QString::fromUcs4(c, 1);
            offsets.push_back(i);  // the second half of the pair starts where the first does
        } else {
            text += QChar(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(n);
    }
    offsets.push_back(bytes.size());
}

// Typed text as bytes of the list's encoding; each character's start in `starts`.
std::string Encode(const QString& text, bool latin1, const std::string& lineBreak,
                   std::vector<size_t>& starts) {
    std::string bytes;
    starts.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(bytes.size());
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            bytes += lineBreak;
        } else if (latin1 && c.unicode() < 0x100) {
            bytes += static_cast<char>(c.unicode());
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes += text.mid(i, 2).toStdString();
            starts.push_back(starts.back());
            ++i;
        } else {
            // A character Latin-1 cannot hold goes in as UTF-8: nothing the user typed is lost.
            bytes += QString(c).toStdString();
        }
    }
    return bytes;
}

// Comments ("//" lines) and quoted text stand out from the entries: green and dark red, made
// lighter on the dark ground of a dark look so that they stay readable, and again whenever the
// view's palette changes.
class ListHighlighter : public QSyntaxHighlighter {
public:
    ListHighlighter(QTextDocument* document, QWidget* view)
        : QSyntaxHighlighter(document), view_(view) {
        TakeColours();
        view_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::PaletteChange) {
            TakeColours();
            rehighlight();
        }
        return QSyntaxHighlighter::eventFilter(watched, event);
    }

    void highlightBlock(const QString& text) override {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1String("//"))) {
            setFormat(0, static_cast<int>(text.size()), comment_);
            return;
        }
        for (qsizetype open = text.indexOf(QLatin1Char('"')); open >= 0;) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            setFormat(static_cast<int>(open), static_cast<int>(end - open), quoted_);
            open = close < 0 ? -1 : text.indexOf(QLatin1Char('"'), end);
        }
    }

private:
    void TakeColours() {
        const ColorValue ground = FromQColor(view_->palette().color(QPalette::Base));
        comment_.setForeground(ToQColor(ReadableColor(MakeColor(0, 128, 0), {ground})));
        quoted_.setForeground(ToQColor(ReadableColor(MakeColor(163, 21, 21), {ground})));
    }

    QWidget* view_;
    QTextCharFormat comment_;
    QTextCharFormat quoted_;
};

}  // namespace

CListView::CListView(CListDoc& doc, QWidget* parent)
    : QPlainTextEdit(parent), doc_(doc), imageList_(dynamic_cast<CImageListDoc*>(&doc)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    new ListHighlighter(document(), this);
    if (imageList_) {
        reloadTimer_ = new QTimer(this);
        reloadTimer_->setSingleShot(true);
        reloadTimer_->setInterval(kReloadDelayMs);
        connect(reloadTimer_, &QTimer::timeout, this, [this] {
            if (imageList_) imageList_->ReloadIfPending(this);
        });
    }
    ShowDocumentText();
    connect(document(), &QTextDocument::contentsChanged, this, &CListView::TextEdited);
    doc_.AddView(this);
}

CListView::~CListView() {
    doc_.RemoveView(this);
}

void CListView::ApplyFont() {
    if (const COrvaneApp* app = COrvaneApp::Instance()) {
        // The display font's face; its colour is not the user's choice, and the text takes the
        // look's, readable on the look's ground.
        setFont(ToQFont(app->Font()));
    }
}

void CListView::ShowDocumentText() {
    ApplyFont();
    bytes_ = doc_.ListText();
    latin1_ = !IsValidUtf8(bytes_);
    // Typed line breaks follow the text: "\n" only for a text that has line feeds and no
    // "\r\n"; the list files this program writes end their lines in "\r\n".
    lineBreak_ =
        (bytes_.find('\n') != std::string::npos && bytes_.find("\r\n") == std::string::npos)
            ? "\n"
            : "\r\n";
    Decode(bytes_, latin1_, shown_, offsets_);
    const int position = textCursor().position();
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    updating_ = true;
    setPlainText(shown_);
    updating_ = false;
    // The editor may hold the text differently from what was given to it; what it holds counts.
    if (EditorText() != shown_) {
        shown_ = EditorText();
        // Should never happen; the mapping then falls back to one byte per character at the end.
        while (offsets_.size() < static_cast<size_t>(shown_.size()) + 1)
            offsets_.push_back(bytes_.size());
        offsets_.resize(static_cast<size_t>(shown_.size()) + 1);
        offsets_.back() = bytes_.size();
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(shown_.size())));
    setTextCursor(cursor);
    if (verticalScrollBar()) verticalScrollBar()->setValue(scroll);
}

QString CListView::EditorText() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void CListView::OnUpdate(IView*, int) {
    ApplyFont();
    if (doc_.ListText() != bytes_) ShowDocumentText();
}

void CListView::TextEdited() {
    if (updating_) return;
    const QString now = EditorText();
    if (now == shown_) return;  // formats only
    const qsizetype oldSize = shown_.size(), newSize = now.size();
    qsizetype prefix = 0;
    const qsizetype limit = std::min(oldSize, newSize);
    while (prefix < limit && shown_.at(prefix) == now.at(prefix)) ++prefix;
    qsizetype suffix = 0;
    while (suffix < limit - prefix &&
           shown_.at(oldSize - 1 - suffix) == now.at(newSize - 1 - suffix))
        ++suffix;
    // Never cut a surrogate pair: its halves share one byte sequence.
    if (prefix > 0 && shown_.at(prefix - 1).isHighSurrogate()) --prefix;
    if (suffix > 0 && shown_.at(oldSize - suffix).isLowSurrogate()) --suffix;

    const size_t begin = offsets_[static_cast<size_t>(prefix)];
    const size_t end = offsets_[static_cast<size_t>(oldSize - suffix)];
    std::vector<size_t> starts;
    const std::string inserted =
        Encode(now.mid(prefix, newSize - prefix - suffix), latin1_, lineBreak_, starts);

    std::vector<size_t> offsets;
    offsets.reserve(static_cast<size_t>(newSize) + 1);
    offsets.insert(offsets.end(), offsets_.begin(), offsets_.begin() + prefix);
    for (size_t s : starts) offsets.push_back(begin + s);
    for (auto it = offsets_.begin() + (oldSize - suffix); it != offsets_.end(); ++it)
        offsets.push_back(*it - end + begin + inserted.size());
    bytes_ = bytes_.substr(0, begin) + inserted + bytes_.substr(end);
    offsets_ = std::move(offsets);
    shown_ = now;

    doc_.SetListText(bytes_);
    doc_.UpdateAllViews(this, 0);
    // The image list loads its entries again once the typing has stopped.
    if (reloadTimer_) reloadTimer_->start();
}

std::string CListView::LineBytesAt(const QPoint& viewportPoint) const {
    const QTextBlock block = cursorForPosition(viewportPoint).block();
    if (!block.isValid()) return {};
    const size_t first = static_cast<size_t>(block.position());
    const size_t last = first + static_cast<size_t>(std::max(0, block.length() - 1));
    if (last >= offsets_.size()) return {};
    return bytes_.substr(offsets_[first], offsets_[last] - offsets_[first]);
}

bool CListView::ReloadTimerActive() const {
    return reloadTimer_ && reloadTimer_->isActive();
}

void CListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    const std::string line = LineBytesAt(event->position().toPoint());
    doc_.OpenEntryLine(line);
}

}  // namespace orvane
