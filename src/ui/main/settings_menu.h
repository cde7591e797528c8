#pragma once
// The popup menu "设置": where the history grid shows formula results, the look-back window of
// the statistics, the weighted correct rate, the years of the online update, the
// addresses of the results pages and the formula download, and restoring the
// defaults. Every command saves its setting at once.

#include "core/store/settings.h"

#include <QMenu>
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel::ui {

class SettingsMenu : public QMenu {
    Q_OBJECT
public:
    SettingsMenu(SettingsService& settings, SettingsStore& store, QWidget* parent = nullptr);

    // Puts every check mark in line with the current settings.
    void showSettings();

signals:
    // A window entry was chosen: the statistics must be computed again.
    void windowEntryChosen();

private:
    QAction* addEntry(QMenu* menu, const char* objectName, const char* caption);
    // Runs the change of a command, then shows the check marks it leaves.
    void onTriggered(QAction* action, std::function<void()> change);
    void askYears();
    // Asks for an address until the answer is taken or the box is cancelled.
    void askAddress(const char* title, const char* prompt, const std::string& current,
                    const std::function<AddressAnswer(std::string_view)>& answer);

    SettingsService& settings_;
    SettingsStore& store_;
    QAction* showInNext_ = nullptr;
    QAction* showInCurrent_ = nullptr;
    QAction* excludeCurrent_ = nullptr;
    std::array<QAction*, kWindowEntryCount> windowEntries_{};
    QAction* weighted_ = nullptr;
};

} // namespace kestrel::ui
