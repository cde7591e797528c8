/*
 * Builds a dialog of ten line edits, a lower and an upper limit for each list statistic. showEvent
 * refills them from the ranges of the selected formulas whenever the window is opened. The confirm
 * button parses all ten, narrows the list's selection through filterSelection, tells the model to
 * repaint the flags and reports how many formulas remain. The dialog also watches its own fields'
 * focus-in events so that it can select their text.
 */
#include "ui/filter/filter_window.h"

#include "core/book/selection_filter.h"
#include "core/formula/formula_record.h"
#include "core/text/number_text.h"
#include "ui/formula/formula_list_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

constexpr const char* kTitle = "公式过滤设置窗口";
constexpr const char* kResultTitle = "公式过滤结果";
// kScoreNames are by ListStatistic.
static_assert(kScoreNames.size() == kListStatisticCount);

// The rate as the float it is: its shortest decimal text (90, 66.6667), never an exponent.
QString limitText(double value, ListStatistic which) {
    // Every statistic except the rate is a whole count, so the int cast only drops the fraction:
    // 12.0 shows as 12.
    if (which != ListStatistic::Rate)
        return QString::number(static_cast<int>(value));
    return floatText(static_cast<float>(value));
}

// field runs from 0 to 9. field / 2 picks the statistic and the parity picks the bound, so field 5
// names statistic 2's 上限.
QString notANumberText(int field) {
    return QStringLiteral("“%1”的%2不是数字，请重新输入。")
        .arg(QString::fromUtf8(kScoreNames[static_cast<std::size_t>(field / 2)]),
             field % 2 == 0 ? QStringLiteral("下限") : QStringLiteral("上限"));
}

} // namespace

FilterWindow::FilterWindow(FormulaList& list, FormulaListModel& model, QWidget* parent)
    : QDialog(parent), list_(list), model_(model) {
    setObjectName(QStringLiteral("FilterWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));

    auto* frame = new QGroupBox(QStringLiteral("公式参数"), this);
    auto* grid = new QGridLayout(frame);
    // Row s holds the label in column 0 and the two fields in columns 1 and 2. The object names
    // txtFilter0 to txtFilter9 follow the same 2s + bound order that field() uses.
    for (int s = 0; s < kListStatisticCount; ++s) {
        grid->addWidget(new QLabel(QString::fromUtf8(kScoreNames[static_cast<std::size_t>(s)]), frame), s, 0);
        for (int bound = 0; bound < 2; ++bound) {
            const int i = 2 * s + bound;
            fields_[static_cast<std::size_t>(i)] = makeField(QStringLiteral("txtFilter%1").arg(i), {}, frame);
            // This lets eventFilter below see each field's focus-in.
            field(i)->installEventFilter(this);
            grid->addWidget(field(i), s, 1 + bound);
        }
    }

    QPushButton* ok = makeButton("cmdOK", QStringLiteral("确定(&K)"), this);
    // Because this is the default button, Enter in any field runs applyLimits.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FilterWindow::applyLimits);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void FilterWindow::showEvent(QShowEvent* event) {
    // A window restored by the system shows what it showed; one opened shows the selection now.
    if (!event->spontaneous())
        fillRanges();
    QDialog::showEvent(event);
}

bool FilterWindow::eventFilter(QObject* watched, QEvent* event) {
    // The whole limit is selected, so that typing replaces it. Later, because a mouse press that
    // brought the focus places the cursor after the focus arrived.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

// The fields are overwritten each time, so text that was typed but not confirmed is gone when the
// window reopens.
void FilterWindow::fillRanges() {
    // selectedRanges gives one lower/upper pair per statistic, indexed by ListStatistic like
    // kScoreNames.
    const SelectionLimits ranges = selectedRanges(list_);
    for (int s = 0; s < kListStatisticCount; ++s) {
        const auto which = static_cast<ListStatistic>(s);
        field(2 * s)->setText(limitText(ranges[static_cast<std::size_t>(s)].lower, which));
        field(2 * s + 1)->setText(limitText(ranges[static_cast<std::size_t>(s)].upper, which));
    }
}

void FilterWindow::applyLimits() {
    SelectionLimits limits;
    // Fields are read from 0 to 9, and the first one that does not parse ends the method. An error
    // in field 3 is reported even if field 8 also fails, and nothing is filtered.
    for (int i = 0; i < kFieldCount; ++i) {
        const std::optional<double> value = parseLimit(field(i)->text().toStdString());
        if (!value) {
            MessageBox::warning(this, QString::fromUtf8(kResultTitle), notANumberText(i));
            // Selected also when it kept the focus, so that typing replaces the refused text.
            field(i)->setFocus(Qt::OtherFocusReason);
            field(i)->selectAll();
            return;
        }
        // Field i fills statistic i / 2: an even i sets the lower bound, an odd i the upper.
        StatisticLimits& limit = limits[static_cast<std::size_t>(i / 2)];
        (i % 2 == 0 ? limit.lower : limit.upper) = *value;
    }
    const int kept = filterSelection(list_, limits);
    // The flags changed only inside the list, so the model must signal them for the 序号 column to
    // repaint.
    model_.flagsChanged();
    accept();
    // The count is shown over the parent, because accept has already hidden this dialog.
    MessageBox::information(parentWidget(), QString::fromUtf8(kResultTitle),
                            QStringLiteral("过滤后公式剩余%1条").arg(kept));
}

} // namespace kestrel::ui
