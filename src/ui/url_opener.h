#pragma once
// Starts the desktop's web browser on an address. Behind an interface so that tests can see
// which address a command opens without starting a browser.

#include <QUrl>

namespace kestrel::ui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Fire and forget: a browser that cannot be started is not reported.
    virtual void open(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace kestrel::ui
