#pragma once
// The fixed download addresses of the main window: the three documentation buttons and the
// menu of sibling products.

#include <span>

namespace kestrel::ui {

struct DownloadLink {
    const char* objectName;
    const char* caption;
    const char* url;
};

// "使用说明文档下载(&L)", "幻灯图示说明下载(&P)", "演示说明录像下载(&M)" in that order.
std::span<const DownloadLink> documentationLinks();
// One entry per sibling product, for the download menu.
std::span<const DownloadLink> productLinks();

} // namespace kestrel::ui
