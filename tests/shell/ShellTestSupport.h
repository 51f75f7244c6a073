// A main window over in-memory settings and a recording message sink, with every kind of view,
// for the tests of the desktop shell.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "shell/MainFrame.h"
#include "shell/StartUp.h"
#include "shell/ViewKinds.h"
#include "support/TestSupport.h"

namespace orvane::test {

inline std::string DatSample() {
    return SamplesDir() + "/prysm-zygo-dat/valid_zygo_dat_file.dat";
}

// Settings and messages of one test; the window is made by MakeFrame so that a test can fill
// the settings first.
struct ShellFixture {
    MemorySettings settings;
    ScopedSettings installSettings{settings};
    RecordingMessageSink messages;
    std::unique_ptr<COrvaneApp> app;
    std::unique_ptr<CMainFrame> frame;

    CMainFrame& MakeFrame() {
        app = std::make_unique<COrvaneApp>();
        frame = std::make_unique<CMainFrame>(*app);
        RegisterViewKinds(frame->Views());
        frame->resize(1280, 800);
        return *frame;
    }
    ~ShellFixture() {
        frame.reset();
        app.reset();
    }
};

// The titles of the menu bar's menus, in order.
inline QStringList MenuTitles(const QMenuBar* bar) {
    QStringList titles;
    for (QAction* a : bar->actions())
        if (a->menu()) titles << a->menu()->title();
    return titles;
}

inline QMenu* MenuTitled(const QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->title() == title) return a->menu();
    return nullptr;
}

// The texts of a menu's items after it was brought up to date as when it opens; separators as
// "-".
inline QStringList ItemTexts(QMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

inline QAction* ItemTexted(QMenu* menu, const QString& text) {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace orvane::test
