/*
 * Keeps the main window's fixed download entries in two constant tables and hands each one out as
 * a read-only span over static storage, so callers may keep the spans for the whole run.
 */
#include "ui/main/download_links.h"

namespace kestrel::ui {
namespace {

constexpr DownloadLink kDocumentation[] = {
    {"Command18", "使用说明文档下载(&L)", "https://kestrel.example.org/download/manual.pdf"},
    {"Command139", "幻灯图示说明下载(&P)", "https://kestrel.example.org/download/slides.pdf"},
    {"Command6", "演示说明录像下载(&M)", "https://kestrel.example.org/download/demo.mp4"},
};

constexpr DownloadLink kProducts[] = {
    {"mnuXiazai11x5", "11选5Quillmark下载(&1)", "https://kestrel.example.org/download/11x5"},
    {"mnuXiazai22x5", "22选5Quillmark下载(&2)", "https://kestrel.example.org/download/22x5"},
    {"mnuXiazaiKl10", "快乐十分Quillmark下载(&3)", "https://kestrel.example.org/download/kl10"},
};

} // namespace

// The span covers the whole table, so its size is the table's entry count and follows any entry
// added above.
std::span<const DownloadLink> documentationLinks() {
    return kDocumentation;
}

std::span<const DownloadLink> productLinks() {
    return kProducts;
}

} // namespace kestrel::ui
