#pragma once
// Starts the desktop's web browser on an address, or its viewer on a file. Behind an interface
// so that tests can see what a command opens without starting a program.

#include "ui/widgets/paths.h"

#include <QUrl>

namespace kestrel::ui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Fire and forget: a browser that cannot be started is not reported.
    virtual void open(const QUrl& url) = 0;
    // A file the program wrote, shown by the desktop's program for its type (a text viewer for
    // .txt); fire and forget too.
    void openFile(const std::filesystem::path& file) { open(QUrl::fromLocalFile(fromPath(file))); }
};

class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace kestrel::ui
