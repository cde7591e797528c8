#pragma once
// The grids of the program: a table view whose column widths are given in twips, the unit of
// the window layouts, and kept across model resets.

#include <QTableView>
#include <vector>

namespace kestrel::ui {

class FrozenColumn;

// Layouts give sizes in twips; the screen has 15 twips per pixel.
constexpr int twipsToPixels(int twips) {
    return twips / 15;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * 15;
}

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Width of each column in twips; a width of 0 hides the column.
    void setColumnTwips(std::vector<int> twips);
    // Width in twips of every column beyond those of setColumnTwips. Such columns may come by
    // the thousand, so they take the header's default size instead of one call each.
    void setOtherColumnTwips(int twips);
    // Keeps the grid wide enough to show every column of the twips layout without scrolling.
    void fitWidthToColumns();
    // After each model reset that leaves at least `rows` rows, scrolls to the end so that the
    // latest rows show; 0 never scrolls.
    void setScrollToEndFrom(int rows) { scrollToEndFrom_ = rows; }
    // Holds the first column in place while the others scroll sideways.
    void freezeFirstColumn();
    // The width that shows every column of the twips layout, frame and scroll bar included.
    int layoutWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void applyColumnWidths();
    void afterReset();

    std::vector<int> columnTwips_;
    int scrollToEndFrom_ = 0;
    FrozenColumn* frozen_ = nullptr;
};

} // namespace kestrel::ui
