/*
 * Builds the user-facing message of a DatabaseError from four inputs: the action, the file, the
 * engine's result code and the engine's own message text. Each result code is mapped to a cause
 * written in Chinese.
 */
#include "core/store/database_error.h"

#include <sqlite3.h>

namespace kestrel {
namespace {

// The fallback after the switch covers a value outside the three enumerators, which the switch
// cannot reach.
const char* actionText(DatabaseAction action) {
    switch (action) {
    case DatabaseAction::Open:
        return "打开";
    case DatabaseAction::Read:
        return "读取";
    case DatabaseAction::Write:
        return "写入";
    }
    return "访问";
}

// The cause in the user's words; extended codes share their primary code's low byte.
const char* reasonText(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "数据库文件已损坏";
    case SQLITE_FULL:
        return "磁盘已满";
    case SQLITE_READONLY:
        return "文件不允许写入";
    case SQLITE_CANTOPEN:
        return "无法打开文件";
    case SQLITE_IOERR:
        return "读写磁盘时出错";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "文件正被其他程序使用";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "没有访问权限";
    case SQLITE_CONSTRAINT:
        return "数据与表的约束冲突";
    case SQLITE_NOMEM:
        return "内存不足";
    default:
        return "数据库引擎报告错误";
    }
}

// The parts run action, file, cause, then the engine detail in full-width brackets; e.g. Write,
// /d/k.mdb, SQLITE_FULL and detail d give 写入数据库文件 /d/k.mdb 失败：磁盘已满（d）.
std::string message(DatabaseAction action, std::string_view path, int code, std::string_view detail) {
    return std::string(actionText(action)) + "数据库文件 " + std::string(path) + " 失败：" + reasonText(code) + "（" +
           std::string(detail) + "）";
}

} // namespace

DatabaseError::DatabaseError(DatabaseAction action, std::string_view path, int code, std::string_view detail)
    : std::runtime_error(message(action, path, code, detail)) {}

} // namespace kestrel
