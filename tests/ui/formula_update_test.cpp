/*
 * Tests the online formula update started by cmdGsgx against a loopback server; SetUp writes the
 * server's address into the settings over a book of three position-1 formulas. runUpdate queues an
 * OK and clicks. It then lets the caller inspect the window while the download is pending, and
 * waits up to ten seconds for updatingFormulas to clear. The checks cover a replaced book after a
 * good download and an unchanged one after a failed or short download. They also cover the book
 * commands being disabled only while downloading, and the message boxes shown.
 */
#include "core/online/formula_download.h"
#include "core/store/settings.h"
#include "formula_book_fixture.h"
#include "support/loopback_server.h"
#include "ui/formula/formula_list_model.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace kestrel::ui::test {
namespace {

using kestrel::test::LoopbackServer;
using kestrel::test::Response;

constexpr const char* kFileTarget = "/formulas.txt";
// The commands that change the book: disabled while an update runs.
constexpr const char* kBookButtons[] = {"cmdGsgx", "Command1", "Command10", "Command2"};
// Together with the buttons above, these make the eight controls bookCommandsEnabled reads,
// buttons first.
constexpr const char* kBookEntries[] = {"mnuScgs", "mnuScxz", "mnuSczh", "mnuScwx"};

// A formula file of two positions, padded with blanks past the size below which a download is
// taken for a failure.
std::string formulaFile() {
    std::string file = "第一码+第二码=下期杀第三 连准：5期\r\n第二码*2=下期生第三\r\n第四码+1=下期杀第一\r\n";
    // The failure test's short-file case leaves out this padding and is refused even though it is
    // served with status 200.
    return file + std::string(1100, ' ');
}

class FormulaUpdateTest : public FormulaBookTest {
protected:
    void SetUp() override {
        FormulaBookTest::SetUp();
        seedFormulas(1, {"L1A+L2A", "L3B", "L5A"});
        settings.write(kSettingsApplication, kSettingsSection, settings_key::kFormulaUrl,
                       server.address() + kFileTarget);
    }

    // Agrees to the question and runs the update; busy() reads the window while the download waits.
    void runUpdate(const std::function<void()>& busy = {}) {
        MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
        click("cmdGsgx");
        if (busy)
            busy();
        // The wait ends as soon as updatingFormulas turns false, or fails after ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->workbench().online().updatingFormulas(); }, 10000));
        settle();
    }

    std::vector<bool> bookCommandsEnabled() {
        std::vector<bool> enabled;
        for (const char* name : kBookButtons)
            enabled.push_back(find<QWidget>(name)->isEnabled());
        for (const char* name : kBookEntries)
            enabled.push_back(find<QAction>(name)->isEnabled());
        return enabled;
    }

    // Unlike the list test's reader, this one reads any position and does not check idx.
    std::vector<std::string> storedForms(int position) {
        std::vector<std::string> forms;
        for (const FormulaRecord& f : table(position))
            forms.push_back(f.code);
        return forms;
    }

    LoopbackServer server;
};

TEST_F(FormulaUpdateTest, CancellingTheQuestionChangesNothing) {
    start();
    click("cmdGsgx"); // the test's message boxes answer Cancel unless told otherwise
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    EXPECT_EQ(MessageBox::shown()[0].title, "读入历史");
    EXPECT_TRUE(MessageBox::shown()[0].text.startsWith("确实要在线更新公式吗？"));
    // No request reached the server, so Cancel stops the update before any download.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(window->workbench().online().updatingFormulas());
    EXPECT_EQ(storedForms(1), (std::vector<std::string>{"L1A+L2A", "L3B", "L5A"}));
}

TEST_F(FormulaUpdateTest, AGoodDownloadReplacesTheBookAndRefreshes) {
    // The 300 ms delay keeps the download pending long enough for busy() to see the update running
    // and all eight commands disabled.
    server.answer(kFileTarget, Response{200, formulaFile(), "text/plain", std::chrono::milliseconds(300)});
    start();
    find<QLineEdit>("Text2")->setText(QStringLiteral("第一码"));
    runUpdate([this] {
        EXPECT_TRUE(window->workbench().online().updatingFormulas());
        EXPECT_EQ(bookCommandsEnabled(), std::vector<bool>(8, false)) << "the book waits for the download";
    });
    EXPECT_EQ(bookCommandsEnabled(), std::vector<bool>(8, true));

    // Stored forms are codes: 第四码+1 becomes L4A+1 at position 1, and the other two lines land at
    // position 3, matching the saved count of 1 + 0 + 2 = 3 below.
    EXPECT_EQ(storedForms(1), std::vector<std::string>{"L4A+1"});
    EXPECT_EQ(storedForms(3), (std::vector<std::string>{"L1A+L2A", "L2A*2"}));
    // The typed text is cleared on success; the failure test shows it is kept otherwise.
    EXPECT_TRUE(find<QLineEdit>("Text2")->text().isEmpty());
    // Position 1 is listed again, evaluated.
    ASSERT_EQ(window->formulaList().rowCount(), 1);
    EXPECT_EQ(cell(0, FormulaListModel::Formula), "第四码+1=下期杀第一");
    EXPECT_FALSE(cell(0, FormulaListModel::Rate).isEmpty());
    EXPECT_EQ(flags(), std::vector<bool>{true});

    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Information);
    EXPECT_EQ(MessageBox::shown()[1].title, "公式在线更新");
    EXPECT_TRUE(
        MessageBox::shown()[1].text.startsWith("公式在线更新完成，共保存3条公式（第一类1条，第二类0条，第三类2条"));
}

TEST_F(FormulaUpdateTest, AFailedDownloadKeepsTheBookAndSaysSo) {
    struct Case {
        const char* name;
        Response response;
    };
    // Two failures: status 500 with a full-size file, and status 200 with a file below the size
    // limit.
    const Case cases[] = {
        {"server error", Response{500, formulaFile(), "text/plain"}},
        {"short file", Response{200, "第四码+1=下期杀第一\r\n", "text/plain"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log per case keeps the question at index 0 and this case's warning at index
        // 1.
        MessageBox::reset();
        server.answer(kFileTarget, c.response);
        find<QLineEdit>("Text2")->setText(QStringLiteral("第一码"));
        runUpdate();
        EXPECT_EQ(storedForms(1), (std::vector<std::string>{"L1A+L2A", "L3B", "L5A"}));
        EXPECT_EQ(window->formulaList().rowCount(), 3);
        EXPECT_EQ(find<QLineEdit>("Text2")->text(), "第一码") << "the typed text stays";
        EXPECT_EQ(bookCommandsEnabled(), std::vector<bool>(8, true));
        ASSERT_EQ(MessageBox::shown().size(), 2);
        EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Warning);
        EXPECT_EQ(MessageBox::shown()[1].title, "公式在线更新");
        EXPECT_TRUE(MessageBox::shown()[1].text.startsWith("公式下载失败，软件中的公式没有改变"));
    }
}

TEST_F(FormulaUpdateTest, WithoutAnAddressItAsksForOneFirst) {
    // With an empty address the update stops at a hint, sends no request and leaves every command
    // enabled.
    settings.write(kSettingsApplication, kSettingsSection, settings_key::kFormulaUrl, "");
    start();
    click("cmdGsgx");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].title, "公式在线更新");
    EXPECT_EQ(MessageBox::shown()[0].text, "请先在软件设置中填写公式下载网址");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(bookCommandsEnabled(), std::vector<bool>(8, true));
}

} // namespace
} // namespace kestrel::ui::test
