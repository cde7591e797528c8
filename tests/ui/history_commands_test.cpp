#include "core/store/store.h"
#include "history_window_fixture.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QPushButton>
#include <fstream>
#include <optional>

namespace kestrel::ui::test {
namespace {

class HistoryCommandsTest : public HistoryWindowTest {
protected:
    // A window over `draws` random draws from period 2007001, counting the compactions.
    MainWindow& startWith(int draws) {
        window.reset();
        std::filesystem::remove(dir / kDatabaseFileName);
        if (draws > 0)
            seedRandom(draws);
        MainWindow& w = startShown();
        compactions = 0;
        w.store()->compactionHook = [this](CompactionStep step) {
            if (step == CompactionStep::Replaced)
                ++compactions;
        };
        MessageBox::reset();
        return w;
    }
    // Answers the next input box with text, or cancels it.
    static void answer(const std::optional<const char*>& text) {
        MessageBox::setNextAnswer(text ? MessageBox::Answer{true, QString::fromUtf8(*text)}
                                       : MessageBox::Answer{false, {}});
    }
    std::vector<std::int32_t> periodsThrough(std::int32_t last) {
        std::vector<std::int32_t> periods;
        for (std::int32_t p = 2007001; p <= last; ++p)
            periods.push_back(p);
        return periods;
    }

    // One answer to a menu deletion's input box and what it leaves of five draws.
    struct MenuCase {
        std::optional<const char*> answer; // none: Cancel
        std::int32_t keptThrough;
        int compactions;
    };
    // Runs the menu entry on five draws once per case.
    void runMenuDeletions(const char* action, const char* prompt, const char* proposed,
                          std::initializer_list<MenuCase> cases) {
        for (const MenuCase& c : cases) {
            startWith(5);
            answer(c.answer);
            find<QAction>(action)->trigger();
            const std::string what = c.answer ? *c.answer : "Cancel";
            ASSERT_EQ(MessageBox::shown().size(), 1) << what;
            const MessageBox::Shown& box = MessageBox::shown()[0];
            EXPECT_EQ(box.kind, MessageBox::Kind::Input);
            EXPECT_EQ(box.title, "删除期数");
            EXPECT_EQ(box.text, QString::fromUtf8(prompt));
            EXPECT_EQ(box.proposed, proposed);
            EXPECT_EQ(storedPeriods(), periodsThrough(c.keptThrough)) << what;
            EXPECT_EQ(window->historyGrid().rowCount(), static_cast<int>(c.keptThrough - 2007000)) << what;
            EXPECT_EQ(compactions, c.compactions) << what;
            // The menu deletions leave the period fields alone.
            EXPECT_EQ(field("Text1")->text(), "2007006");
            EXPECT_EQ(field("Text3")->text(), "2007005");
        }
    }

    int compactions = 0;
};

TEST_F(HistoryCommandsTest, DeleteLastDrawProposesTheDeletedPeriodAgain) {
    struct Case {
        int draws;
        const char* next; // Text1 afterwards
        const char* last; // Text3 afterwards
    };
    // With one draw the history becomes empty and the period fields keep their text.
    for (const Case& c :
         {Case{3, "2007003", "2007002"}, Case{1, "2007002", "2007001"}, Case{0, "2007001", "2007001"}}) {
        startWith(c.draws);
        field("Text4")->setText("2016-05-08");
        box(2)->setText("07");
        find<QPushButton>("Command3")->click();
        EXPECT_EQ(storedPeriods(), periodsThrough(2007000 + std::max(c.draws - 1, 0))) << c.draws;
        EXPECT_EQ(window->historyGrid().rowCount(), std::max(c.draws - 1, 0));
        EXPECT_EQ(field("Text1")->text(), c.next) << c.draws;
        EXPECT_EQ(field("Text3")->text(), c.last) << c.draws;
        EXPECT_EQ(field("Text4")->text(), "2016-05-08"); // the date is not moved back
        EXPECT_EQ(focusedBox(), 1);
        EXPECT_EQ(boxTexts(), QStringList({"", "", "", "", ""}));
        EXPECT_EQ(compactions, 0);
        EXPECT_TRUE(MessageBox::shown().isEmpty());
    }
}

TEST_F(HistoryCommandsTest, DeleteToAChosenPeriodKeepsThatPeriodAndCompacts) {
    runMenuDeletions("mnuDlzd", "请输入需要删除到的期数(保留到该期），例如‘160121001’", "2007004",
                     {
                         {"2007005", 2007005, 1},    // the latest: nothing deleted
                         {"2007003", 2007003, 1},    // kept through the given period
                         {" 2007004 ", 2007004, 1},  // blanks around the number
                         {"2006999", 2007000, 1},    // below every period: all deleted
                         {"", 2007005, 0},           // no number: the command ends
                         {std::nullopt, 2007005, 0}, // Cancel
                         {"abc", 2007005, 0},        // not a number
                     });
}

TEST_F(HistoryCommandsTest, DeleteTheLastNDrawsAndCompact) {
    runMenuDeletions("mnuEszhzd", "请输入需要删除最后多少期历史号码（例如输入3，那么就将删除最后的3期历史号码）", "1",
                     {
                         {"1", 2007004, 1},          // the latest draw
                         {"3", 2007002, 1},          // the latest three
                         {"10", 2007000, 1},         // more than stored: all deleted
                         {"-2", 2007005, 1},         // negative: nothing deleted, still compacted
                         {"0", 2007005, 0},          // zero ends the command
                         {"", 2007005, 0},           // no number
                         {std::nullopt, 2007005, 0}, // Cancel
                         {"x", 2007005, 0},          // not a number
                     });
}

TEST_F(HistoryCommandsTest, AFailedCompactionIsReportedAndTheDeletionStands) {
    MainWindow& w = startWith(5);
    w.store()->compactionHook = [](CompactionStep step) {
        if (step == CompactionStep::CopyWritten)
            throw std::runtime_error("disk full");
    };
    answer("2");
    find<QAction>("mnuEszhzd")->trigger();
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Warning);
    EXPECT_EQ(MessageBox::shown()[1].title, "数据库错误");
    EXPECT_TRUE(MessageBox::shown()[1].text.startsWith("压缩数据库文件")) << MessageBox::shown()[1].text.toStdString();
    EXPECT_EQ(storedPeriods(), periodsThrough(2007003));
    EXPECT_EQ(w.historyGrid().rowCount(), 3);
}

TEST_F(HistoryCommandsTest, TextExportWritesTheFileAndOpensItInTheViewer) {
    seed({{3, 7, 11, 12, 15}, {10, 1, 2, 9, 14}, {5, 4, 13, 6, 8}});
    startShown();
    find<QPushButton>("cmdLsdcTxt")->click();
    const std::filesystem::path path = dir / "更新至2007003期历史号码.txt";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "2007001 03 07 11 12 15 \r\n2007002 10 01 02 09 14 \r\n2007003 05 04 13 06 08 \r\n");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(QString::fromStdString(path.string())));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(HistoryCommandsTest, ATextExportThatCannotBeWrittenIsReportedAndOpensNothing) {
    seed({{3, 7, 11, 12, 15}});
    std::filesystem::create_directory(dir / "更新至2007001期历史号码.txt"); // in the file's way
    startShown();
    find<QPushButton>("cmdLsdcTxt")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].title, "导出失败");
    EXPECT_TRUE(MessageBox::shown()[0].text.contains("更新至2007001期历史号码.txt"));
    EXPECT_TRUE(opener.opened.isEmpty());
}

} // namespace
} // namespace kestrel::ui::test
