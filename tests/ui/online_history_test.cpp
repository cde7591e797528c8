/*
 * Runs the online history update against a local HTTP server: the settings point the update at the
 * server, the answer to the confirming question is set before the click, and each test waits on
 * the workbench's updating flag before checking the stored history, the enabled controls and the
 * closing message. Pages are requested one per year, starting three years back and ending at the
 * current year, as the four requests and the server error case show.
 */
#include "core/store/settings.h"
#include "main_window_fixture.h"
#include "support/loopback_server.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestrel::ui::test {
namespace {

using kestrel::test::LoopbackServer;
using kestrel::test::Response;

// Current year, read once when the tests load.
const int kYear = QDate::currentDate().year();

std::string target(int year) {
    // For 2024 this gives /lottery/draw/list/55?d=2024-01-01, the address set in startOn followed
    // by the year's first day.
    return "/lottery/draw/list/55?d=" + std::to_string(year) + "-01-01";
}

// A results page of year listing in-year numbers 1..count.
std::string pageOf(int year, int count) {
    std::string html = "<table><tbody>";
    // Each row holds a date, the period year*1000+j and five numbers; in 2024 the row for j=1 is
    // 2024-01-01, 2024001, 01, 03, 10, 11, 12, since 1%8+2 is 3.
    for (int j = 1; j <= count; ++j)
        html += "<tr><td>" + std::to_string(year) + "-01-" + (j < 10 ? "0" : "") + std::to_string(j) + "</td><td>" +
                std::to_string(year * 1000 + j) + "</td><td>01</td><td>0" + std::to_string(j % 8 + 2) +
                "</td><td>10</td><td>11</td><td>12</td></tr>";
    return html + "</tbody></table>";
}

class OnlineHistoryTest : public MainWindowTest {
protected:
    MainWindow& startOn(LoopbackServer& server) {
        // The address ends at d= so that with a date added it matches the targets the server
        // answers.
        settings.write(kSettingsApplication, kSettingsSection, settings_key::kHistoryUrl,
                       server.address() + "/lottery/draw/list/55?d=");
        return start();
    }
    void waitForTheUpdate(MainWindow& w) {
        // Polls for up to ten seconds until the update ends, then settles any evaluation that
        // follows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.workbench().online().updatingHistory(); }, 10000));
        settle();
    }
    QPushButton* updateButton() { return find<QPushButton>("Command21"); }
};

TEST_F(OnlineHistoryTest, TheQuestionCancelledAsksForNothing) {
    LoopbackServer server;
    MainWindow& w = startOn(server);
    EXPECT_TRUE(updateButton()->isEnabled());
    // Refusing the question ends the update before any request is sent.
    MessageBox::setNextAnswer(MessageBox::Answer{false, {}});
    updateButton()->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    EXPECT_EQ(MessageBox::shown()[0].title, "在线更新");
    EXPECT_FALSE(w.workbench().online().updatingHistory());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineHistoryTest, TheWindowStaysUsableWhileChangesWaitThenRefreshesOnce) {
    LoopbackServer server;
    for (int year = kYear - 3; year < kYear; ++year)
        server.answer(target(year), Response{200, pageOf(year, 2)});
    // The current year's page is held back 400 ms so the controls can be checked while the update
    // waits.
    server.answer(target(kYear), Response{200, pageOf(kYear, 3), "text/html", std::chrono::milliseconds(400)});
    MainWindow& w = startOn(server);

    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    updateButton()->click();
    // Four requests are three past years plus the current one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 4; }, 10000));
    EXPECT_TRUE(w.workbench().online().updatingHistory());
    // Controls that change the history or formulas are off during the update, while reading
    // commands stay on.
    for (const char* name : {"Command21", "Command3", "txtIpt1", "Command1", "cmdGsgx"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(find<QAction>("mnuDlzd")->isEnabled());
    EXPECT_TRUE(find<QWidget>("Command23")->isEnabled()); // reading commands stay

    waitForTheUpdate(w);
    // Three past years of two draws plus three this year make 9.
    EXPECT_EQ(w.workbench().history().size(), 9u);
    EXPECT_EQ(w.historyGrid().rowCount(), 9);
    // The last stored period is kYear*1000+3, so the next period shown is kYear*1000+4.
    EXPECT_EQ(find<QLineEdit>("Text1")->text().toStdString(), std::to_string(kYear * 1000 + 4));
    for (const char* name : {"Command21", "Command3", "txtIpt1", "Command1"})
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Information);
    EXPECT_TRUE(MessageBox::shown()[1].text.contains("新存入9期"));
}

TEST_F(OnlineHistoryTest, AServerErrorKeepsTheHistoryAndSaysHowFarItGot) {
    LoopbackServer server;
    server.answer(target(kYear - 3), Response{200, pageOf(kYear - 3, 2)});
    server.answer(target(kYear - 2), Response{500, "busy"});
    MainWindow& w = startOn(server);
    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    updateButton()->click();
    waitForTheUpdate(w);
    // The 500 answer for the second year stops the update with the first year's two draws kept.
    EXPECT_EQ(w.workbench().history().size(), 2u);
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageBox::Kind::Warning);
    // The warning names the last stored period, (kYear-3)*1000+2.
    EXPECT_TRUE(MessageBox::shown()[1].text.startsWith(
        QString::fromStdString("无法连接开奖数据服务器，已更新到" + std::to_string((kYear - 3) * 1000 + 2))));
    EXPECT_TRUE(updateButton()->isEnabled());
}

TEST_F(OnlineHistoryTest, WithoutAnAddressTheUserIsToldWhereToSetItBeforeAnyQuestion) {
    // No history address is set, so the warning comes without any question first.
    start();
    updateButton()->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
    EXPECT_EQ(MessageBox::shown()[0].text, "请先在软件设置中填写开奖数据网址");
    EXPECT_TRUE(updateButton()->isEnabled());
}

} // namespace
} // namespace kestrel::ui::test
