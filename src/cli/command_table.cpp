/*
 * Builds the one table of verbs that maps each name to its usage text, its Chinese summary and the
 * function from commands.h that runs it. The table is a function-local static: it is constructed
 * on the first call to commands(), and every later call returns the same vector by reference.
 * Several verbs share kPredictUsage as their argument text, and backtest extends it with " [--last
 * M]". The usage and summary strings are display text only; nothing here checks them against the
 * options each verb actually reads.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/predict_args.h"

namespace kestrel::cli {

// The reference stays valid for the rest of the program because it refers to a static, so callers
// can keep it without copying the table.
const std::vector<Command>& commands() {
    // Entries keep this order. A two-word name such as "history add" shares its first word with
    // the other history verbs, so both words together identify the verb. kPredictUsage is wrapped
    // in std::string in the backtest entry so that + concatenates the extra usage text. When a
    // verb gains or loses an option, its usage and summary here must be edited by hand.
    static const std::vector<Command> table = {
        {"init", "", "创建数据库（已存在时不改动）", initCommand},
        {"draw", "N1 N2 N3 N4 N5 [--prev P1 P2 P3 P4 P5] [--period 7DIGITS] [--date YYYY-MM-DD] [--rule manual|online]",
         "以CSV输出一期开奖号码的全部属性列", drawCommand},
        {"history add", "PERIOD YYYY-MM-DD N1 N2 N3 N4 N5", "手工添加一期开奖号码", historyAddCommand},
        {"history import", "FILE", "从文本文件导入开奖号码（每行：期号 [日期] 5个号码）", historyImportCommand},
        {"history export", "[--format text|csv] [--file]", "导出历史号码（--file 写入数据目录的文本文件）",
         historyExportCommand},
        {"history delete-last", "[N]", "删除最后N期历史号码（默认1期）", historyDeleteLastCommand},
        {"history delete-after", "K", "删除期号K之后的所有历史号码（保留到K期）", historyDeleteAfterCommand},
        {"history next", "", "以CSV输出下一期期号和最后一期期号", historyNextCommand},
        {"formula add", "--position P [--kill|--keep] LINE",
         "按输入规则添加一条公式（括号里没有杀或生时用--kill/--keep定生杀）", formulaAddCommand},
        {"formula import", "[--position P] FILE", "读取公式文本文件（UTF-8或GBK）", formulaImportCommand},
        {"formula list", "--position P", "以CSV列出一类公式及其保存的统计", formulaListCommand},
        {"formula export", "[--position P]", "公式中文导出（不带--position时导出所有类）", formulaExportCommand},
        {"formula delete", "--position P --idx I", "删除一条公式", formulaDeleteCommand},
        {"formula clear", "", "清空所有类别的公式", formulaClearCommand},
        {"formula parse", "LINE [--import]",
         "以CSV输出一行公式的存储式、生杀、类别和字符检查结果（--import按读取文本的规则）", formulaParseCommand},
        {"values", "[--position P] [--keep] EXPR", "以CSV输出一个公式在每一期的值、上期值、预测号码和对错",
         valuesCommand},
        {"steps", "--position P --idx I", "以CSV输出一条公式在每一期的计算式（代入当期各列的值）和计算值",
         stepsCommand},
        {"eval",
         "--position P [--window N] [--exclude-current|--include-current] [--weighted|--unweighted] [--baseline]",
         "验算一类公式并保存统计，以CSV输出计算值、正确率和连对连错（选项默认取保存的设置；--baseline "
         "加上随机水平、提升和单侧二项检验的p值三列）",
         evalCommand},
        {"predict", kPredictUsage,
         "计算下期（或第Q期的下一期）各位置每个号码的杀留Err值，以CSV按排序输出保留/滤杀和计算结果", predictCommand},
        {"backtest", std::string(kPredictUsage) + " [--last M]",
         "历史回测：对截至第Q期（默认最后一期的前一期）的最近M期（默认100期）逐期按predict的选项计算，"
         "与下一期开奖号码对照，以CSV输出 period,position,struck,kept,drawn,kill_right,keep_hit（period为计算所依"
         "的期号，struck为滤杀号码，kept为保留号码，号码以空格分隔），最后每个位置一行 summary,位置,期数,"
         "杀对次数,杀对率,杀对机会率,杀对提升,杀对p值,留中次数,留中率,留中机会率,留中提升,留中p值（率为百分数，"
         "两位小数；机会率为号码与开奖无关时的期望：杀s个号每期1-s/15，留k个号每期k/15；提升为率减机会率，"
         "带符号；p值为偶然达到这么多次的概率，泊松二项分布精确计算，4位有效数字）",
         backtestCommand},
        {"past", "--position P",
         "以CSV输出历史开奖列表：每期该位开奖号在上一期该类全部公式排序中的名次、Err值和位次（第2期起）", pastCommand},
        {"search",
         "--position P (--kill|--keep) [--operands N] [--constant C | --random-constant] [--bounds B0,...,B9] "
         "[--count N] [--max-candidates M] [--seed S] [--threads T] [--form prefix|suffix] [--append|--replace] "
         "[--holdout H] [--chance] [--shuffle S]",
         "随机搜索一类公式，以CSV输出合格公式及其正确率和连对连错（界限和运算元数默认取保存的参数；--append "
         "追加到公式库，--replace 先删除该类原有公式；--holdout 保留最近H期验证，多一列 holdout_rate；--chance "
         "最后多一行 chance_best：同样多个随机公式中最好正确率的中位数；--shuffle 在按S打乱次序的历史上搜索"
         "同样多的候选公式，不写入数据库）",
         searchCommand},
        {"optimise",
         "--position P (--kill|--keep) --samples N [--operands N] [--constant C | --random-constant] "
         "[--seed S] [--threads T] [--save]",
         "抽样候选公式，以CSV输出一类公式建议的10个搜索界限（--save 保存为该类的参数）", optimiseCommand},
        {"export history", "[--per-period [--position P] [--first K] [--count N]]",
         "把历史号码列表写入数据目录的lishi.xlsx并输出路径（--per-period 加上一类公式各期的验算结果列，"
         "默认从第1个公式起的全部公式）",
         exportHistoryCommand},
        {"export formulas", "--position P [--code]",
         "验算一类公式后把公式列表写入数据目录的gongshi.xlsx并输出路径（--code 写存储式）", exportFormulasCommand},
        {"export errors", kPredictUsage,
         "计算后把各位置的杀留Err值写入数据目录的ErrarrLei.xlsx（每个位置一张工作表）并输出路径", exportErrorsCommand},
        {"export detail", kPredictUsage, "计算选中公式后把详细结果列表写入数据目录的gongshi.xlsx并输出路径",
         exportDetailCommand},
        {"export steps", "--position P --idx I", "把一条公式的计算步骤写入数据目录的LSJS.xlsx并输出路径",
         exportStepsCommand},
        {"export history-list", "--position P",
         "计算一类公式的往期位置值后把历史开奖列表写入数据目录的Print.xlsx并输出路径", exportHistoryListCommand},
        {"update-history", "[--url BASE] [--years N] [--now YYYY-MM-DD]",
         "从开奖数据网站读取缺少的开奖号码（BASE 默认取软件设置中的开奖数据网址）", updateHistoryCommand},
        {"update-formulas", "[--url URL]",
         "下载公式文本文件替换公式库中所有公式（URL 默认取软件设置中的公式下载网址；"
         "文件中没有可识别的公式时公式库不变）",
         updateFormulasCommand},
        {"demo", "[--periods N] [--seed S] [--today YYYY-MM-DD]",
         "在空的数据目录中生成随机演示开奖号码和示例公式（不是真实开奖结果）", demoCommand},
    };
    // Each Command holds its run function by value in a std::function, so the table keeps every
    // callable alive for as long as it exists.
    return table;
}

} // namespace kestrel::cli
