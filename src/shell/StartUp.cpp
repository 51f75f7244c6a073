// The start-up sequence of the desktop program.
#include "shell/StartUp.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdlib>
#include <ctime>

#include "app/Application.h"
#include "app/ImageDoc.h"
#include "app/ListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/View.h"
#include "display/qt/ImageView.h"
#include "display/qt/QtConvert.h"
#include "display/qt/Surface2DView.h"
#include "shell/MainFrame.h"
#include "shell/TipDialog.h"

namespace orvane {
namespace {

// The text of a list document, read-only, refreshed whenever the document changes.
class CListTextView : public QPlainTextEdit, public IView {
public:
    CListTextView(CListDoc& document, QWidget* parent) : QPlainTextEdit(parent), doc_(document) {
        setReadOnly(true);
        setAcceptDrops(false);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        doc_.AddView(this);
        OnUpdate(nullptr, 3);
    }
    ~CListTextView() override { doc_.RemoveView(this); }
    void OnUpdate(IView*, int) override {
        const QString text = ToQString(doc_.ListText());
        if (toPlainText() != text) setPlainText(text);
        setWindowTitle(ToQString(doc_.GetTitle()));
    }

private:
    CListDoc& doc_;
};

}  // namespace

void InstallStandardViews(CMainFrame& frame) {
    frame.SetFirstViewFactory(DocumentKind::Surface, [](CDocument& d, QWidget* parent) -> QWidget* {
        auto* surface = dynamic_cast<CSurfaceDoc*>(&d);
        return surface ? new CSurface2DView(*surface, parent) : nullptr;
    });
    frame.SetFirstViewFactory(DocumentKind::Image, [](CDocument& d, QWidget* parent) -> QWidget* {
        auto* image = dynamic_cast<CImageDoc*>(&d);
        return image ? new CImageView(*image, parent) : nullptr;
    });
    auto listText = [](CDocument& d, QWidget* parent) -> QWidget* {
        auto* list = dynamic_cast<CListDoc*>(&d);
        return list ? new CListTextView(*list, parent) : nullptr;
    };
    frame.SetFirstViewFactory(DocumentKind::SurfaceList, listText);
    frame.SetFirstViewFactory(DocumentKind::ImageList, listText);
}

COrvaneProgram::COrvaneProgram(FileServiceRegistry& registry) : registry_(registry) {}

COrvaneProgram::~COrvaneProgram() {
    // The window and its views go before the documents and templates they show.
    frame_.reset();
    app_.reset();
}

bool COrvaneProgram::Start(const std::vector<std::string>& files,
                           const std::function<void(CMainFrame&)>& wire, bool showWindow) {
    // No help file, common-control classes or framework initialisation to set up here: the
    // QApplication has done what they stand for.
    // The nine file services and the surface and image lists; the four document templates and
    // the further views (OpenView) come with the application object.
    app_ = std::make_unique<COrvaneApp>(registry_);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // GDI+, OLE, shell registration and class factories have no counterpart on this platform.

    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    app_->ReadFontSettings(FromQColor(windowText));

    frame_ = std::make_unique<CMainFrame>(*app_);
    InstallStandardViews(*frame_);
    if (wire) wire(*frame_);
    frame_->RestoreLayout();

    // The program starts without an empty document; each file named is opened as "&Open..."
    // would (a file given twice is only activated).
    for (const std::string& path : files) frame_->OpenFile(path);

    if (showWindow) frame_->show();
    if (files.empty() && showWindow && ShowTipsAtStartUp())
        QTimer::singleShot(0, frame_.get(), [frame = frame_.get()] { frame->ShowTipOfTheDay(); });
    return true;
}

}  // namespace orvane
