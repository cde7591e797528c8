#include "core/store/ownership.h"

#include "core/store/database.h"
#include "core/store/schema.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kestrel {
namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kFileHeaderSize = 100;
// The file header is followed by the b-tree header of page 1, which holds the schema: its page type and,
// at offsets 3-4, how many cells (schema objects, when it is a leaf) it has.
constexpr std::size_t kPrefixSize = kFileHeaderSize + 8;
constexpr unsigned char kLeafTablePage = 13;

using Prefix = std::array<unsigned char, kPrefixSize>;

std::uint32_t bigEndian(const Prefix& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

} // namespace

std::string notOurDatabase(const std::string& shown, const std::string& reason) {
    return "数据库文件 " + shown + " 不是本软件的数据库（" + reason + "），软件没有改动它。";
}

std::optional<std::string> refusalToOpen(const std::filesystem::path& path) {
    const std::string shown = path.string();
    // The engine would replay, fold in or delete a log beside the file; this program never writes one.
    const std::filesystem::path log = shown + "-wal";
    std::error_code ec;
    if (const auto logSize = std::filesystem::file_size(log, ec); !ec && logSize > 0)
        return notOurDatabase(shown, "旁边有预写日志文件 " + log.string());
    if (!std::filesystem::exists(path, ec) && !ec)
        return std::nullopt;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size == 0)
        return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "无法读取数据库文件 " + shown + "（" + std::strerror(errno) + "），软件没有改动它。";
    Prefix bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < kFileHeaderSize || std::string_view(reinterpret_cast<const char*>(bytes.data()), 16) != kSqliteMagic)
        return "数据库文件 " + shown + " 不是有效的数据库文件，软件没有改动它。";
    // Read and write format versions of 2 mean WAL mode.
    if (bytes[18] == 2 || bytes[19] == 2)
        return notOurDatabase(shown, "它处于预写日志（WAL）模式");
    const std::uint32_t applicationId = bigEndian(bytes, 68, 4);
    if (applicationId == kApplicationId)
        return std::nullopt;
    if (applicationId != 0)
        return notOurDatabase(shown, "它属于另一个程序，application_id 为 " + std::to_string(applicationId));
    const bool noSchemaObjects =
        got == kPrefixSize && bytes[kFileHeaderSize] == kLeafTablePage && bigEndian(bytes, kFileHeaderSize + 3, 2) == 0;
    if (noSchemaObjects && bigEndian(bytes, 60, 4) == 0)
        return std::nullopt;

    // Unmarked and not empty: ours only if it holds our tables, as files from before the mark do. Read as it lies,
    // so that a journal left by a crash is rolled back only once the file is known to be ours.
    Database reader(shown, Database::OpenMode::Immutable);
    if (const std::string problem = schemaProblem(reader); !problem.empty())
        return notOurDatabase(shown, problem);
    return std::nullopt;
}

} // namespace kestrel
