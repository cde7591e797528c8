#pragma once
// What the main window's download group opens: the user guide that ships beside the program,
// the addresses of the settings for the illustrated guide and the video, and the fixed menu of
// sibling products.

#include <QString>
#include <QUrl>
#include <filesystem>
#include <span>
#include <vector>

namespace kestrel {
struct Settings;
}

namespace kestrel::ui {

// The user guide, copied beside the executables by the build.
inline constexpr const char* kUserGuideFileName = "user-guide.html";

struct DocumentationLink {
    const char* objectName;
    const char* caption;
    QUrl url;        // empty: there is nothing to open and the button is disabled
    QString missing; // the disabled button's tooltip: why there is nothing
};

// "使用说明文档下载(&L)" (the guide in guideDir, when it is there), "幻灯图示说明下载(&P)" and
// "演示说明录像下载(&M)" (the addresses of the settings), in that order.
std::vector<DocumentationLink> documentationLinks(const Settings& settings, const std::filesystem::path& guideDir);

struct DownloadLink {
    const char* objectName;
    const char* caption;
    const char* url;
};

// One entry per sibling product, for the download menu.
std::span<const DownloadLink> productLinks();

} // namespace kestrel::ui
