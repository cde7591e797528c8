/*
 * Turns the predict options into a PredictionRequest, with --upto required and the period, method,
 * keep quota and sort keys optional.
 */
#include "cli/predict_args.h"

#include "cli/command.h"
#include "cli/refuse.h"

namespace kestrel::cli {
namespace {

PredictionMethod parseMethod(const std::optional<std::string>& text) {
    if (!text || *text == "selected")
        return PredictionMethod::Selected;
    if (*text == "best")
        return PredictionMethod::BestWalk;
    throw UsageError("--method 只能是 selected 或 best");
}

} // namespace

PredictionRequest predictionRequest(Args& args) {
    PredictionRequest request;
    request.upto = args.intOption("--upto", 0, 1, kPositionCount);
    // The default 0 can only mean --upto was absent, since given values start at 1.
    if (request.upto == 0)
        throw UsageError("缺少 --upto");
    if (const auto period = args.option("--period"))
        request.period = orRefuse(verificationPeriod(*period));
    request.method = parseMethod(args.option("--method"));
    // --keep defaults to 1 and may be 0 up to kMaxKeepQuota.
    request.keepQuota = args.intOption("--keep", 1, 0, kMaxKeepQuota);
    if (const auto sort = args.option("--sort"))
        request.keys = orUsageError(parseSortKeys(*sort));
    return request;
}

} // namespace kestrel::cli
