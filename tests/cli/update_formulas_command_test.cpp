/*
 * Runs the update-formulas command against a loopback server in four cases: no URL given, an HTTP
 * 500 reply, an HTML page served with status 200, and a good text file. Each case checks the exit
 * code and a message, on stdout for success and on stderr otherwise. The test then checks which
 * paths the server was asked for and what the formula lists hold afterwards.
 */
#include "cli_test_support.h"
#include "support/loopback_server.h"

namespace kestrel::test {
namespace {

class UpdateFormulasCommand : public CliTest {
protected:
    LoopbackServer server;
};

TEST_F(UpdateFormulasCommand, StoresTheFileOrSaysWhyNothingWasStored) {
    // The file has CRLF line endings and 1100 trailing spaces. The HTML body carries the same
    // padding, so only its content separates it from a formula file.
    const std::string file = "第一码+第二码=下期杀第三 连准：5期\r\n第四码+1=下期杀第一\r\n" + std::string(1100, ' ');
    server.answer("/good.txt", Response{200, file, "text/plain"});
    server.answer("/broken.txt", Response{500, file, "text/plain"});
    server.answer("/error.html",
                  Response{200, "<!DOCTYPE html>\n<html><body>\nService Temporarily Unavailable\n" +
                                    std::string(1100, ' ') + "</body></html>"});
    // This position-2 formula exists before any download, so the later list check can show that
    // the good download replaced it.
    ASSERT_EQ(run({"formula", "add", "--position", "2", "第二码=下期杀第二"}).exitCode, 0);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said; // on stdout for success, else on stderr
    };
    const Case cases[] = {
        {{"update-formulas"}, 1, "请先在软件设置中填写公式下载网址"},
        {{"update-formulas", "--url", server.address() + "/broken.txt"},
         1,
         "公式下载失败，软件中的公式没有改变（HTTP 500）"},
        {{"update-formulas", "--url", server.address() + "/error.html"}, 1, "公式下载失败，软件中的公式没有改变（下载到的是一个网页"},
        {{"update-formulas", "--url", server.address() + "/good.txt"},
         0,
         "公式在线更新完成，共保存2条公式（第一类1条，第二类0条，第三类1条，第四类0条，第五类0条）"},
    };
    for (const Case& c : cases) {
        const CliResult result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.said << result.err;
        const std::string& said = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // The case without a URL made no request, and each other case asked exactly once.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/broken.txt", "/error.html", "/good.txt"}));
    // The added position-2 formula held L2A; after the good download, which stored none for that
    // position, the list no longer shows it.
    EXPECT_EQ(run({"formula", "list", "--position", "2"}).out.find("L2A"), std::string::npos) << "replaced";
    EXPECT_NE(run({"formula", "list", "--position", "3"}).out.find("1,1,L1A+L2A,第一码+第二码=下期杀第三,"),
              std::string::npos);
}

} // namespace
} // namespace kestrel::test
