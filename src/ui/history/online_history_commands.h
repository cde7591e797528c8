#pragma once
// "开奖历史号在线更新(&O)": after the user agreed, the workbench reads the results pages while the
// window stays usable; the commands that change the history or the formula book wait meanwhile.

#include <QObject>

class QPushButton;
class QWidget;

namespace kestrel {
class PageFetcher;
class Workbench;
struct HistoryUpdateOutcome;
} // namespace kestrel

namespace kestrel::ui {

class OnlineHistoryCommands : public QObject {
    Q_OBJECT
public:
    OnlineHistoryCommands(Workbench& workbench, PageFetcher& fetcher, QPushButton* button, QWidget* window);

    void update();

signals:
    // Draws were stored: the next period and date are due (the window refreshes on the
    // workbench's word).
    void historyUpdated();
    void statusMessage(const QString& text);

private:
    void finished(const HistoryUpdateOutcome& outcome);

    Workbench& workbench_;
    PageFetcher& fetcher_;
    QWidget* window_;
};

} // namespace kestrel::ui
