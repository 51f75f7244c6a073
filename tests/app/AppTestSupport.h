// Test doubles of the desktop side of the documents: scripted dialogs, a recording frame host
// and status bar, a view that records what it was told, and a fresh application per test.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ChangeHint.h"
#include "app/Document.h"
#include "app/LongOperation.h"
#include "app/UiRequests.h"
#include "app/View.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

namespace orvane::test {

// Dialog answers from a script. File dialogs return the scripted paths in order (a save dialog
// asks the overwrite question for an existing file and goes to the next scripted path on No);
// the other dialogs run the scripted function on their request, or accept the preset.
class ScriptedUiRequests : public IUiRequests {
public:
    ScriptedUiRequests() : scope_(*this) {}

    std::optional<std::string> SaveFileName(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        while (!savePaths.empty()) {
            std::string path = savePaths.front();
            savePaths.pop_front();
            if (ConfirmOverwrite(path)) return path;
        }
        return std::nullopt;
    }
    std::vector<std::string> OpenFileNames(const OpenFileRequest& request) override {
        openRequests.push_back(request);
        if (openPaths.empty()) return {};
        std::vector<std::string> paths = openPaths.front();
        openPaths.pop_front();
        return paths;
    }
    bool Resample(ResampleRequest& request) override {
        resampleRequests.push_back(request);
        return resample ? resample(request) : true;
    }
    bool AdjustAberration(AberrationRequest& request) override {
        aberrationRequests.push_back(request);
        return aberration ? aberration(request) : true;
    }
    bool OverlayStatistics(OverlayStatisticsRequest& request) override {
        ++overlayRequests;
        return overlay ? overlay(request) : true;
    }
    bool PhaseOptions(PhaseOptionsRequest& request) override {
        phaseRequests.push_back(request.opdScale * 2 + request.calculationMask);
        return phase ? phase(request) : true;
    }

    std::deque<std::string> savePaths;
    std::deque<std::vector<std::string>> openPaths;
    std::function<bool(ResampleRequest&)> resample;
    std::function<bool(AberrationRequest&)> aberration;
    std::function<bool(OverlayStatisticsRequest&)> overlay;
    std::function<bool(PhaseOptionsRequest&)> phase;

    std::vector<SaveFileRequest> saveRequests;
    std::vector<OpenFileRequest> openRequests;
    std::vector<ResampleRequest> resampleRequests;
    std::vector<AberrationRequest> aberrationRequests;
    int overlayRequests = 0;
    std::vector<int> phaseRequests;  // opdScale·2 + calculationMask of each request

private:
    ScopedUiRequests scope_;
};

// Records what the application asked of the windows.
class RecordingFrameHost : public IFrameHost {
public:
    void DocumentCreated(CDocument& d, bool visible) override {
        created.push_back(&d);
        createdVisible.push_back(visible);
    }
    void ShowDocument(CDocument& d) override { shown.push_back(&d); }
    void ActivateDocument(CDocument& d) override { activated.push_back(&d); }
    void OpenView(CDocument& d, ViewKind kind) override { views.push_back({&d, kind}); }
    void DocumentClosing(CDocument& d) override { closed.push_back(&d); }
    void RedrawAll() override { ++redraws; }

    std::vector<CDocument*> created;
    std::vector<bool> createdVisible;
    std::vector<CDocument*> shown;
    std::vector<CDocument*> activated;
    std::vector<std::pair<CDocument*, ViewKind>> views;
    std::vector<CDocument*> closed;
    int redraws = 0;
};

// Records what a document told it.
class RecordingView : public IView {
public:
    explicit RecordingView(CDocument& document, bool keepsViewState = true)
        : document_(document), keepsViewState_(keepsViewState) {
        document_.AddView(this);
    }
    ~RecordingView() override { document_.RemoveView(this); }
    void OnUpdate(IView*, int hint) override { hints.push_back(hint); }
    bool OnViewState(ViewStateNotice notice) override {
        notices.push_back(notice);
        return keepsViewState_;
    }

    std::vector<int> hints;
    std::vector<ViewStateNotice> notices;

private:
    CDocument& document_;
    bool keepsViewState_;
};

// Everything a document test needs: in-memory settings and clipboard, recorded messages,
// scripted dialogs, a frame host and a fresh application.
struct AppFixture {
    MemorySettings settings;
    ScopedSettings settingsScope{settings};
    MemoryClipboard clipboard;
    ScopedClipboard clipboardScope{clipboard};
    RecordingMessageSink messages;
    ScriptedUiRequests dialogs;
    RecordingFrameHost frames;
    COrvaneApp app;

    AppFixture() { app.SetFrameHost(&frames); }
    ~AppFixture() { app.SetFrameHost(nullptr); }
};

}  // namespace orvane::test

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "platform/LongOperation.h"

namespace orvane::test {

// A frame host that puts a recording view on every document it is told of, so that tests see
// the hints a command sends to the documents it creates.
class ViewingFrameHost : public RecordingFrameHost {
public:
    void DocumentCreated(CDocument& d, bool visible) override {
        RecordingFrameHost::DocumentCreated(d, visible);
        views_.emplace_back(&d, std::make_unique<RecordingView>(d));
    }
    void DocumentClosing(CDocument& d) override {
        RecordingFrameHost::DocumentClosing(d);
        std::erase_if(views_, [&](const auto& v) { return v.first == &d; });
    }
    std::vector<int> HintsOf(const CDocument* d) const {
        for (const auto& [document, view] : views_)
            if (document == d) return view->hints;
        return {};
    }

private:
    std::vector<std::pair<CDocument*, std::unique_ptr<RecordingView>>> views_;
};

// Everything a surface holds that a command may change (statistics by their count).
inline void ExpectSameSurface(const Surface& actual, const Surface& expected) {
    EXPECT_EQ(actual.GetSize(), expected.GetSize());
    std::vector<double> a, e;
    for (int r = 0; r < actual.Rows(); ++r)
        for (int c = 0; c < actual.Cols(); ++c) a.push_back(actual.Get(r, c));
    for (int r = 0; r < expected.Rows(); ++r)
        for (int c = 0; c < expected.Cols(); ++c) e.push_back(expected.Get(r, c));
    EXPECT_EQ(a, e);
    EXPECT_EQ(actual.Transform(), expected.Transform());
    EXPECT_EQ(actual.HeightUnits(), expected.HeightUnits());
    EXPECT_EQ(actual.GetNotes(), expected.GetNotes());
    EXPECT_EQ(actual.FiducialGroups(), expected.FiducialGroups());
    EXPECT_EQ(actual.FiducialLabels(), expected.FiducialLabels());
    EXPECT_EQ(actual.GetStats().count, expected.GetStats().count);
}

// Writes data through the service of the path's extension, adapting nothing; false on failure.
inline bool WriteDataFile(const std::string& path, ICoordinateData& data) {
    IFileService* service =
        FindServiceByExtension(FileServiceRegistry::Instance().All(), ExtensionOf(path));
    NullLongOperation op;
    return service && StoreThroughService(*service, data, path, op);
}

}  // namespace orvane::test
