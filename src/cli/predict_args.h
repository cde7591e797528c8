#pragma once
// The options of a next-period calculation, shared by predict and the exports of its results.

#include "cli/args.h"
#include "core/analysis/prediction.h"

namespace kestrel::cli {

// The usage text of these options.
inline constexpr const char* kPredictUsage = "--upto P [--period Q] [--method selected|best] [--keep K] [--sort KEYS]";

// --upto P (required), [--period Q] [--method selected|best] [--keep K] [--sort KEYS].
PredictionRequest predictionRequest(Args& args);

} // namespace kestrel::cli
