/*
 * Turns the command panel's state into a PredictionRequest and hands it to a caller's callback.
 * For the selected formulas the callback runs at once. For the best walk the request and callback
 * are parked in pending_ and chosen_ and the sort window opens; sortSettingsAccepted then adds its
 * keys and K and calls back, while rejection drops both.
 */
#include "ui/analysis/calculation_variant.h"

#include "core/workbench/workbench.h"
#include "ui/analysis/sort_settings_window.h"
#include "ui/common/command_panel.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QLineEdit>
#include <QRadioButton>

namespace kestrel::ui {

CalculationVariant::CalculationVariant(Workbench& workbench, CommandPanel& panel, QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), window_(window) {
    setObjectName(QStringLiteral("CalculationVariant"));
}

void CalculationVariant::choose(std::function<void(const PredictionRequest&)> chosen) {
    std::optional<PredictionRequest> request = fromPanel();
    // A refused period has already been reported by fromPanel.
    if (!request)
        return;
    if (request->method == PredictionMethod::Selected) {
        chosen(*request);
        return;
    }
    // The sort window is created once, so its accepted and rejected connections are made once.
    if (!sortWindow_) {
        sortWindow_ = new SortSettingsWindow(window_);
        connect(sortWindow_, &QDialog::accepted, this, &CalculationVariant::sortSettingsAccepted);
        connect(sortWindow_, &QDialog::rejected, this, [this] {
            pending_.reset();
            chosen_ = nullptr;
        });
    }
    // A second choose before the window answers replaces the earlier pending request and callback.
    pending_ = std::move(request);
    chosen_ = std::move(chosen);
    // open() returns at once; the answer arrives through accepted or rejected.
    sortWindow_->open();
}

std::optional<PredictionRequest> CalculationVariant::fromPanel() {
    PredictionRequest request;
    // The request covers the positions up to the workbench's current one.
    request.upto = workbench_.position();
    request.method = panel_.bestMethodOption()->isChecked() ? PredictionMethod::BestWalk : PredictionMethod::Selected;
    if (panel_.verifyOption()->isChecked()) {
        const Parsed<std::int32_t> period = verificationPeriod(panel_.lastPeriodField()->text().toStdString());
        if (!period) {
            MessageBox::warning(window_, QString::fromUtf8(kVerifyTitle), toQString(period.error));
            return std::nullopt;
        }
        request.period = *period;
    }
    return request;
}

void CalculationVariant::sortSettingsAccepted() {
    // An acceptance with nothing pending does nothing.
    if (!pending_ || !chosen_)
        return;
    // The request and callback are moved out and cleared before the call, so a callback that calls
    // choose again does not have its new pending state wiped afterwards.
    PredictionRequest request = std::move(*pending_);
    const std::function<void(const PredictionRequest&)> chosen = std::move(chosen_);
    pending_.reset();
    chosen_ = nullptr;
    request.keys = sortWindow_->keys();
    request.keepQuota = sortWindow_->keepQuota();
    chosen(request);
}

} // namespace kestrel::ui
