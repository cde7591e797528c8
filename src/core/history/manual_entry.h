#pragma once
// Storing one typed draw: the checks, buildDrawRecord with the manual period rule and the
// previous draw, and the append.

#include "core/history/draw_input.h"

#include <span>
#include <string>

namespace kestrel {

class Store;

// "期号 P 已经存在，不能重复添加".
std::string duplicatePeriodMessage(std::int32_t period);

// Checks the typed texts and stores the draw. On bad input nothing is stored and the result
// carries the message that says what is wrong.
Parsed<DrawRecord> storeManualDraw(Store& store, std::string_view periodText, std::string_view dateText,
                                   std::span<const std::string> numberTexts);

} // namespace kestrel
