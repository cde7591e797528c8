#pragma once
// "参数对照": every attribute name of the formula notation beside its value in the latest draw.
// Modeless, created once and reused; a click on a cell copies its text to the clipboard.

#include "core/game/draw_record.h"

#include <QWidget>
#include <optional>

namespace kestrel::ui {

class GridView;
class ReferenceModel;

class ReferenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceWindow(QWidget* parent = nullptr);

    // Fills the values from draw, the latest stored one; none leaves them empty.
    void showDraw(const std::optional<DrawRecord>& draw);

    GridView* grid() const { return grid_; }
    ReferenceModel& model() const { return *model_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copyCell(const QModelIndex& cell);

    GridView* grid_ = nullptr;
    ReferenceModel* model_ = nullptr;
};

} // namespace kestrel::ui
