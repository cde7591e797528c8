#pragma once
// Whether a file may be opened for writing as this program's database. Only its own files (by the
// header's application_id or, from before it, by their tables) and empty ones are taken; the
// judgement itself changes nothing on disk, not even a write-ahead log beside the file.

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel {

// Nothing when path is missing, empty (zero bytes, or SQLite without schema objects, application_id and
// user_version 0) or this program's; else the Chinese message refusing it. Throws DatabaseError when the
// engine cannot read a file it must look into.
std::optional<std::string> refusalToOpen(const std::filesystem::path& path);

// The refusal of a database that is not this program's, with the reason shown in brackets.
std::string notOurDatabase(const std::string& shown, const std::string& reason);

} // namespace kestrel
