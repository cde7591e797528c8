/*
 * Tests the sort settings dialog: its initial layout and defaults, how each radio option in the
 * three sort-level groups maps to a statistic and direction in keys(), and how the quota field is
 * checked when OK is clicked. Group boxes are found by the object names "sortLevel1" to
 * "sortLevel3". MessageBox is reset around each test so its record of shown boxes starts empty.
 */
#include "ui/analysis/sort_settings_window.h"
#include "ui/widgets/message_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kestrel::ui::test {
namespace {

// Returns the radio buttons of sort level `level` (1 to 3) in findChildren order, which the tests
// treat as option indexes 0 to 4; a missing group records a non-fatal failure and yields an empty
// list.
QList<QRadioButton*> options(const SortSettingsWindow& window, int level) {
    auto* frame = window.findChild<QGroupBox*>(QStringLiteral("sortLevel%1").arg(level));
    EXPECT_NE(frame, nullptr) << level;
    return frame ? frame->findChildren<QRadioButton*>() : QList<QRadioButton*>();
}

class SortSettingsWindowTest : public ::testing::Test {
protected:
    // MessageBox keeps its record of shown boxes in static state, so resetting on both ends keeps
    // one test's warnings out of another test's checks.
    void SetUp() override { MessageBox::reset(); }
    void TearDown() override { MessageBox::reset(); }
};

TEST_F(SortSettingsWindowTest, StartsWithRateLongestRightAndLastRightAndAQuotaOfOne) {
    SortSettingsWindow window;
    EXPECT_EQ(window.windowTitle(), "公式排序设置");
    EXPECT_EQ(window.okButton()->text(), "确定(&O)");
    EXPECT_EQ(window.quotaField()->text(), "1");
    bool labelled = false;
    for (const QLabel* label : window.findChildren<QLabel*>())
        labelled |= label->text() == "设置需要保留的项目个数限额(少于或等于)" && label->buddy() == window.quotaField();
    EXPECT_TRUE(labelled);

    const char* titles[] = {"第一排序", "第二排序", "第三排序"};
    const char* texts[] = {"正确率", "最大连错", "最大连对", "最后连错", "最后连对"};
    // Index of the checked option for each level: level 1 starts on option 0, level 2 on option 2
    // and level 3 on option 4, which matches the expected keys below.
    const int initial[] = {0, 2, 4};
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(window.findChild<QGroupBox*>(QStringLiteral("sortLevel%1").arg(level))->title(),
                  QString::fromUtf8(titles[level - 1]));
        const QList<QRadioButton*> buttons = options(window, level);
        ASSERT_EQ(buttons.size(), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(buttons[k]->text(), QString::fromUtf8(texts[k]));
            EXPECT_EQ(buttons[k]->isChecked(), k == initial[level - 1]) << level << "," << k;
        }
    }
    // keys() holds one SortKey per level, in level order; all three default keys sort descending.
    const std::vector<SortKey> expected = {
        {ListStatistic::Rate, true}, {ListStatistic::LongestRight, true}, {ListStatistic::LastRight, true}};
    EXPECT_EQ(window.keys(), expected);
    EXPECT_EQ(window.keepQuota(), 1);
}

TEST_F(SortSettingsWindowTest, EveryKeySortsTheBetterFormulasFirst) {
    SortSettingsWindow window;
    struct Choice {
        int option;
        ListStatistic statistic;
        bool descending;
    };
    // Statistics where more is better (rate and the longest and last right runs) sort descending,
    // while the wrong-run statistics sort ascending, so in every case the better formulas come
    // first.
    const Choice choices[] = {{0, ListStatistic::Rate, true},
                              {1, ListStatistic::LongestWrong, false},
                              {2, ListStatistic::LongestRight, true},
                              {3, ListStatistic::LastWrong, false},
                              {4, ListStatistic::LastRight, true}};
    for (const Choice& c : choices)
        for (int level = 1; level <= 3; ++level) {
            // Clicking a radio button is enough to change keys(); no OK press is needed.
            options(window, level)[c.option]->click();
            const SortKey key = window.keys()[static_cast<std::size_t>(level - 1)];
            EXPECT_EQ(key.statistic, c.statistic) << level << "," << c.option;
            EXPECT_EQ(key.descending, c.descending) << level << "," << c.option;
        }
}

TEST_F(SortSettingsWindowTest, TakesOnlyAWholeQuotaFromZeroToFourteen) {
    struct Case {
        const char* text;
        int quota; // -1: refused
    };
    // Only whole numbers from 0 to 14 pass, and surrounding spaces are allowed, so " 3 " gives 3;
    // empty text, letters, a sign, a fraction, trailing letters and 15 are refused.
    const Case cases[] = {{"", -1},   {"abc", -1}, {"-1", -1}, {"15", -1}, {"1.5", -1},
                          {"2x", -1}, {"0", 0},    {"14", 14}, {" 3 ", 3}};
    for (const Case& c : cases) {
        // Each case gets a fresh window and a cleared message record, so a refusal can be checked
        // for exactly one warning.
        MessageBox::reset();
        SortSettingsWindow window;
        QSignalSpy accepted(&window, &QDialog::accepted);
        window.open();
        window.quotaField()->setText(QString::fromUtf8(c.text));
        window.okButton()->click();
        // A refused value shows one warning that names the range, leaves the dialog open without
        // emitting accepted, and keeps the earlier quota of 1.
        if (c.quota < 0) {
            ASSERT_EQ(MessageBox::shown().size(), 1) << c.text;
            EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
            EXPECT_EQ(MessageBox::shown()[0].title, "公式排序设置");
            EXPECT_TRUE(MessageBox::shown()[0].text.contains("0到14")) << c.text;
            EXPECT_TRUE(window.isVisible()) << c.text;
            EXPECT_EQ(accepted.count(), 0) << c.text;
            EXPECT_EQ(window.keepQuota(), 1) << c.text;
        } else {
            // An accepted value shows no box, closes the dialog, emits accepted once and becomes
            // keepQuota().
            EXPECT_TRUE(MessageBox::shown().isEmpty()) << c.text;
            EXPECT_FALSE(window.isVisible()) << c.text;
            EXPECT_EQ(accepted.count(), 1) << c.text;
            EXPECT_EQ(window.keepQuota(), c.quota) << c.text;
        }
    }
}

} // namespace
} // namespace kestrel::ui::test
