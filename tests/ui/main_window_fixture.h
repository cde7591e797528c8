#pragma once
// A main window started on its own empty data directory, with in-memory settings and a
// recording browser opener.

#include "core/store/settings_store.h"
#include "support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/platform/url_opener.h"

#include <QList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace kestrel::ui::test {

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true; // whether the desktop has a program for what is opened
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the window on the data directory as the test has prepared it.
    MainWindow& start();
    // Lets the window's evaluation finish: its results arrive through the event loop.
    void settle();
    // The stored text of a settings key, empty when missing.
    std::string stored(const char* key);

    // The named child of the window; fails the test when it is missing.
    template <typename T> T* find(const QString& name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    kestrel::test::TempDir dir;
    MemorySettingsStore settings;
    RecordingUrlOpener opener;
    std::unique_ptr<MainWindow> window;
};

} // namespace kestrel::ui::test
