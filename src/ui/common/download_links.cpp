/*
 * Builds the three documentation links: the local guide, when a regular file exists in guideDir,
 * and two web addresses from the settings checked by webAddress. Every link without a URL carries
 * its reason in missing. productLinks exposes the fixed product table.
 */
#include "ui/common/download_links.h"

#include "core/store/settings.h"
#include "core/store/web_address.h"
#include "ui/widgets/paths.h"

namespace kestrel::ui {
namespace {

constexpr DownloadLink kProducts[] = {
    {"mnuXiazai11x5", "11选5Quillmark下载(&1)", "https://kestrel.example.org/download/11x5"},
    {"mnuXiazai22x5", "22选5Quillmark下载(&2)", "https://kestrel.example.org/download/22x5"},
    {"mnuXiazaiKl10", "快乐十分Quillmark下载(&3)", "https://kestrel.example.org/download/kl10"},
};

// An address that is not an http(s) one is offered no more than an empty one.
DocumentationLink webLink(const char* objectName, const char* caption, const std::string& setting) {
    // A nullopt from webAddress means the setting was rejected, and an empty string means nothing
    // is set. Each case gets its own tooltip.
    const std::optional<std::string> address = webAddress(setting);
    if (!address)
        return {objectName, caption, QUrl(), QStringLiteral("下载网址无效：") + QString::fromStdString(setting)};
    if (address->empty())
        return {objectName, caption, QUrl(), QStringLiteral("未设置下载网址")};
    return {objectName, caption, QUrl(QString::fromStdString(*address)), QString()};
}

} // namespace

std::vector<DocumentationLink> documentationLinks(const Settings& settings, const std::filesystem::path& guideDir) {
    const std::filesystem::path guide = guideDir / kUserGuideFileName;
    // The error_code overload reports failures through ignored instead of throwing, and any
    // failure gives false here.
    std::error_code ignored; // a guide that cannot be looked at counts as missing
    const bool shipped = std::filesystem::is_regular_file(guide, ignored);
    // The missing-guide text is filled even when the guide is shipped. It only shows when the URL
    // is empty.
    return {
        {"Command18", "使用说明文档下载(&L)", shipped ? QUrl::fromLocalFile(fromPath(guide)) : QUrl(),
         QStringLiteral("没有找到使用说明文档 ") + fromPath(guide)},
        webLink("Command139", "幻灯图示说明下载(&P)", settings.slidesUrl),
        webLink("Command6", "演示说明录像下载(&M)", settings.videoUrl),
    };
}

std::span<const DownloadLink> productLinks() {
    // The span views a static array, so it stays valid for the whole run.
    return kProducts;
}

} // namespace kestrel::ui
