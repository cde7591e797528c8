#pragma once
// How far a long run is, on a progress bar.

#include <cstddef>

class QProgressBar;

namespace kestrel::ui {

// done of total; the bar counts in int, so a larger total is scaled down.
void showProgress(QProgressBar& bar, std::size_t done, std::size_t total);

} // namespace kestrel::ui
