#pragma once

// What the docking tests share: running the deferred deletions that docks
// use to dispose of emptied containers, and the ending of a test that owns a
// window full of docks (every dock must be gone with it, and the next test
// starts from the toolkit's own style).

#include "gui/docking/BaseDock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStyleFactory>

#include <memory>

namespace DockTest {

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Window>
void closeWindow(std::unique_ptr<Window>& window)
{
    window.reset();
    QApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(Ilvex::GUI::DockList::instance().docks().isEmpty());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace DockTest
