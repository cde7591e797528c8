#pragma once
// File names between Qt and the core: both ways without loss, whatever the characters.

#include <QString>
#include <filesystem>

namespace kestrel::ui {

inline QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

inline std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

} // namespace kestrel::ui
