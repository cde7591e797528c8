// The session's draws: typed and imported, deleted from the end with their compaction.

#include "core/workbench/draw_service.h"

#include "core/history/draw_import.h"
#include "core/history/history_maintenance.h"
#include "core/history/manual_entry.h"
#include "core/workbench/workbench.h"

namespace kestrel {

std::optional<DrawDate> DrawService::nextDate() const {
    return nextDrawDate(session_.history());
}

std::optional<PeriodProposal> DrawService::nextPeriod() const {
    return proposeNextPeriod(session_.history());
}

Parsed<DrawRecord> DrawService::storeDraw(std::string_view periodText, std::string_view dateText,
                                          std::span<const std::string> numberTexts) {
    const Workbench::ChangeBatch batch(session_);
    if (session_.updatingOnline())
        return Parsed<DrawRecord>::failure(kOnlineUpdateBusyMessage);
    session_.cancelEvaluation();
    return storeManualDraw(session_.openStore(), periodText, dateText, numberTexts);
}

Parsed<int> DrawService::importDraws(const std::filesystem::path& file) {
    const Workbench::ChangeBatch batch(session_);
    if (session_.updatingOnline())
        return Parsed<int>::failure(kOnlineUpdateBusyMessage);
    Parsed<int> stored = importDrawFile(session_.openStore(), file);
    // The evaluation running reads a snapshot of its own; only a changed history makes it stale.
    if (stored)
        session_.cancelEvaluation();
    return stored;
}

int DrawService::deleteLastDraw() {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    session_.cancelEvaluation();
    return kestrel::deleteLastDraws(session_.openStore(), 1);
}

DeletionOutcome DrawService::deleteLastDraws(int count) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    session_.cancelEvaluation();
    // A count of 0 or less deletes nothing; the command still ends with its compaction.
    const int deleted = kestrel::deleteLastDraws(session_.openStore(), count);
    DeletionOutcome outcome = session_.compactAfter(deleted);
    session_.reloadList();
    return outcome;
}

DeletionOutcome DrawService::deleteDrawsAfter(std::int64_t keepThrough) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    session_.cancelEvaluation();
    const int deleted = kestrel::deleteDrawsAfter(session_.openStore(), keepThrough);
    DeletionOutcome outcome = session_.compactAfter(deleted);
    session_.reloadList();
    return outcome;
}

} // namespace kestrel
