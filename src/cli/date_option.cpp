/*
 * Reads a date option through parseDate, refusing a bad one with a CommandError, or falls back to
 * the system clock's current date.
 */
#include "cli/date_option.h"

#include "cli/refuse.h"
#include "core/history/draw_input.h"

#include <chrono>

namespace kestrel::cli {
namespace {

DrawDate today() {
    // Flooring to days gives the UTC civil date, not the local one.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

} // namespace

DrawDate dateOption(Args& args, std::string_view name) {
    const auto text = args.option(name);
    return text ? orRefuse(parseDate(*text)) : today();
}

} // namespace kestrel::cli
