/*
 * Puts a size_t count onto an int progress bar.
 */
#include "ui/widgets/progress.h"

#include <QProgressBar>
#include <limits>

namespace kestrel::ui {

void showProgress(QProgressBar& bar, std::size_t done, std::size_t total) {
    // The scale stays 1 until total exceeds INT_MAX. A total of 2^32 gives a scale of 3 and a
    // range of 1431655765.
    const std::size_t scale = total / static_cast<std::size_t>(std::numeric_limits<int>::max()) + 1;
    bar.setRange(0, static_cast<int>(total / scale));
    bar.setValue(static_cast<int>(done / scale));
}

} // namespace kestrel::ui
