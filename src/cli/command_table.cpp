#include "cli/command.h"
#include "cli/commands/commands.h"

namespace kestrel::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"init", "", "创建数据库（已存在时不改动）", runInit},
        {"draw", "N1 N2 N3 N4 N5 [--prev P1 P2 P3 P4 P5] [--period 7DIGITS] [--date YYYY-MM-DD] [--rule manual|online]",
         "以CSV输出一期开奖号码的全部属性列", runDraw},
    };
    return table;
}

} // namespace kestrel::cli
