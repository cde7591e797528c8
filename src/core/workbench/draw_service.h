#pragma once
// The draws of the session's history: the next period proposed, a typed draw, a file of draws,
// and the deletions from the end with their compaction. Each refuses while an online update runs.

#include "core/game/draw_record.h"
#include "core/history/draw_input.h"
#include "core/history/period_numbers.h"
#include "core/workbench/deletion_outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

class Workbench;

class DrawService {
public:
    explicit DrawService(Workbench& session) : session_(session) {}

    // proposeNextPeriod over the stored history; nothing while no draw is stored.
    std::optional<PeriodProposal> nextPeriod() const;
    // The day after the latest draw's date; nothing while no draw is stored.
    std::optional<DrawDate> nextDate() const;
    // Checks the typed texts and stores the draw; bad input stores nothing and says why.
    Parsed<DrawRecord> storeDraw(std::string_view periodText, std::string_view dateText,
                                 std::span<const std::string> numberTexts);
    // Reads a draw text file and appends every draw in one transaction, or none: the message
    // says why. Returns the number stored.
    Parsed<int> importDraws(const std::filesystem::path& file);
    // "删除最后历史": the latest draw, without compaction.
    int deleteLastDraw();
    // The latest count draws, then the compaction (also when none was deleted), then the list
    // is rebuilt.
    DeletionOutcome deleteLastDraws(int count);
    // Every draw after keepThrough, then the compaction and the list rebuilt.
    DeletionOutcome deleteDrawsAfter(std::int64_t keepThrough);

private:
    Workbench& session_;
};

} // namespace kestrel
