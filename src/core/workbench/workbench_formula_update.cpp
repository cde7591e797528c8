// "公式在线更新" of the workbench: the formula file fetched in the background, then made the book.

#include "core/workbench/workbench.h"

#include <exception>
#include <string>
#include <utility>

namespace kestrel {

bool Workbench::startFormulaUpdate(PageFetcher& fetcher, std::function<void(const FormulaUpdateOutcome&)> finished,
                                   const std::optional<std::string>& url) {
    if (!store_ || updatingOnline())
        return false;
    const std::string address = url.value_or(settings_.current().formulaUrl);
    if (address.empty()) {
        finished(formulaUrlMissing());
        return true;
    }
    formulaFetcher_ = &fetcher;
    markChanged(Change::Busy);
    fetcher.fetch(address, kFormulaFileLimits,
                  [this, generation = formulaUpdateRun_, finished = std::move(finished)](FetchReply reply) {
                      if (generation != formulaUpdateRun_ || !store_)
                          return; // the store it was meant for is gone
                      FormulaUpdateOutcome outcome;
                      {
                          // Told before the end is reported, so that the views are current under its message.
                          const ChangeBatch batch(*this);
                          formulaFetcher_ = nullptr;
                          markChanged(Change::Busy);
                          // The reply comes from the fetcher's event loop: a failure ends the update with a
                          // message, never an exception through that loop.
                          try {
                              outcome =
                                  storeDownloadedFormulas(store_->db(), store_->dataDir(), reply, position_, killFlag_);
                              if (outcome.replaced) {
                                  cancelEvaluation();
                                  bookChanged();
                                  reloadList();
                              }
                          } catch (const std::exception& e) {
                              if (!outcome.replaced)
                                  outcome = formulaUpdateFailed(e.what());
                              else
                                  outcome.message += std::string("\n（公式已保存，但未能重新计算：") + e.what() + "）";
                          }
                      }
                      finished(outcome);
                  });
    return true;
}

void Workbench::stopFormulaUpdate() {
    ++formulaUpdateRun_;
    if (PageFetcher* fetcher = std::exchange(formulaFetcher_, nullptr)) {
        fetcher->cancel();
        markChanged(Change::Busy);
    }
}

} // namespace kestrel
