#pragma once
// Starts the desktop's web browser on an address, or its viewer on a file. Behind an interface
// so that tests can see what a command opens without starting a program.

#include "ui/widgets/paths.h"

#include <QUrl>

namespace kestrel::ui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the address; a browser that cannot be started is not waited for.
    virtual bool open(const QUrl& url) = 0;
    // A file the program wrote, shown by the desktop's program for its type (a text viewer for
    // .txt).
    bool openFile(const std::filesystem::path& file) { return open(QUrl::fromLocalFile(fromPath(file))); }
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

// Opens a file the program exported and returns the status line that says where it went,
// whether or not a program could show it.
QString openExportedFile(UrlOpener& opener, const std::filesystem::path& file);

} // namespace kestrel::ui
