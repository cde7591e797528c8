#include "core/formula/formula_table.h"
#include "core/online/formula_download.h"
#include "core/store/settings_store.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "core/workbench/workbench.h"
#include "support/gb18030_text.h"
#include "support/history_builder.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace kestrel {
namespace {

using test::LoopbackFetcher;
using test::LoopbackServer;
using test::Response;
using test::toGb18030;

constexpr const char* kFileTarget = "/formulas/latest.txt";

// text followed by a blank line of spaces that brings the file to exactly size bytes.
std::string padded(const std::string& text, std::size_t size) {
    std::string file = text + "\r\n";
    if (file.size() < size)
        file += std::string(size - file.size(), ' ');
    return file;
}

// count bytes of noise from a fixed seed.
std::string randomBytes(std::size_t count) {
    std::mt19937 rng(11);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(rng() & 0xFF);
    return bytes;
}

// A table's rows as text, every field that a replacement could change.
std::string tableText(Database& db, int position) {
    std::ostringstream text;
    for (const FormulaRecord& f : loadFormulas(db, position)) {
        text << (f.idx ? *f.idx : -1) << '|' << f.code << '|' << f.chinese << '|' << f.kill;
        if (f.score)
            text << '|' << f.score->rate << '|' << f.score->lastRight;
        text << '\n';
    }
    return text.str();
}

// A workbench with a book of its own, and a server offering the formula file.
class FormulaDownload : public ::testing::Test {
protected:
    void SetUp() override {
        workbench.open(dir.path());
        test::HistoryBuilder().addRandom(30, 5).storeInto(*workbench.store());
        for (const char* line : {"第四码+1=下期杀第一", "第五码*2=下期生第一"})
            ASSERT_TRUE(workbench.book().addTypedFormula(line).stored) << line;
        workbench.setPosition(2);
        ASSERT_TRUE(workbench.book().addTypedFormula("第一码+3=下期杀第二").stored);
        workbench.setPosition(1);
        workbench.settings().answerFormulaUrl(server.address() + kFileTarget);
    }

    // Serves body (status 200 unless given) and runs the update; the synchronous fetcher answers
    // before startFormulaUpdate returns.
    FormulaUpdateOutcome update(const std::string& body, int status = 200) {
        server.answer(kFileTarget, Response{status, body, "text/plain"});
        std::optional<FormulaUpdateOutcome> ended;
        EXPECT_TRUE(workbench.online().startFormulaUpdate(fetcher, [&](const FormulaUpdateOutcome& o) { ended = o; }));
        EXPECT_TRUE(ended.has_value());
        EXPECT_FALSE(workbench.online().updatingFormulas());
        return ended.value_or(FormulaUpdateOutcome{});
    }

    std::array<std::string, kPositionCount> book() {
        std::array<std::string, kPositionCount> tables;
        for (int p = 1; p <= kPositionCount; ++p)
            tables[static_cast<std::size_t>(p - 1)] = tableText(workbench.store()->db(), p);
        return tables;
    }
    std::vector<FormulaRecord> rows(int position) { return loadFormulas(workbench.store()->db(), position); }
    std::filesystem::path copy() const { return dir / kFormulaDownloadFileName; }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 1};
    LoopbackServer server;
    LoopbackFetcher fetcher;
};

// A file of 1,024 bytes or less is no formula file; from 1,025 bytes on the file is read.
TEST_F(FormulaDownload, TheFileIsReadFrom1025BytesOnAndItsCopyKeepsTheExactBytes) {
    struct Case {
        std::size_t size;
        bool replaced;
    };
    for (const Case c : {Case{1024, false}, Case{1025, true}}) {
        SCOPED_TRACE(c.size);
        const auto before = book();
        const std::string file = padded("第一码+第二码=下期杀第三", c.size);
        ASSERT_EQ(file.size(), c.size);
        const FormulaUpdateOutcome outcome = update(file);
        EXPECT_EQ(outcome.replaced, c.replaced);
        EXPECT_EQ(readFileBytes(copy()), file) << "the copy is written either way";
        if (!c.replaced) {
            EXPECT_EQ(outcome.message, kFormulaUpdateFailedMessage);
            EXPECT_NE(outcome.detail.find("1024字节"), std::string::npos) << outcome.detail;
            EXPECT_EQ(book(), before);
        } else {
            EXPECT_EQ(outcome.report.stored, 1);
            EXPECT_TRUE(rows(1).empty() && rows(2).empty()) << "the old formulas are gone";
            ASSERT_EQ(rows(3).size(), 1u);
        }
    }
}

// The suffix line with its 连准 note lands in the table its ordinal names, in its Chinese form;
// the note, blank and title lines store nothing; lines for 第一 then 第二 leave both tables
// numbered 1..n; duplicates stay; a bracket without a sense takes the one carried.
TEST_F(FormulaDownload, LinesGoToTheTablesTheyNameNumberedWithoutGapsAndDuplicatesStay) {
    const std::string file = padded("本组公式由《11选5Quillmark》软件搜索而来\r\n"
                                    "\r\n"
                                    "第一码+第二码=下期杀第三 连准：5期\r\n"
                                    "第二码+1=下期杀第一\u3000\u3000\u3000连准：3期\r\n"
                                    "第二码+1=下期杀第一\r\n"
                                    "第三码=下期生第一\r\n"
                                    "\u3000\u3000\u3000\r\n"
                                    "[第二杀]第一码+第三码\r\n"
                                    "[第二类]第五码*2\r\n"
                                    "第一尾数+1=下期杀第二\r\n"
                                    "第四码-2=下期杀第二\r\n",
                                    1500);
    const FormulaUpdateOutcome outcome = update(file);
    ASSERT_TRUE(outcome.replaced) << outcome.message << outcome.detail;
    EXPECT_EQ(outcome.message,
              "公式在线更新完成，共保存7条公式（第一类3条，第二类3条，第三类1条，第四类0条，第五类0条）");

    const auto three = rows(3);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].code, "L1A+L2A");
    EXPECT_EQ(three[0].chinese, "第一码+第二码=下期杀第三");
    EXPECT_TRUE(three[0].kill);
    EXPECT_EQ(three[0].idx, 1);

    struct Row {
        const char* code;
        bool kill;
    };
    const std::vector<std::vector<Row>> expected = {
        {{"L2A+1", true}, {"L2A+1", true}, {"L3A", false}},     // 第一, the duplicate kept
        {{"L1A+L3A", true}, {"L5A*2", false}, {"L4A-2", true}}, // 第二; 第五码*2 takes the carried 生
    };
    for (int p = 1; p <= 2; ++p) {
        const auto table = rows(p);
        const auto& want = expected[static_cast<std::size_t>(p - 1)];
        ASSERT_EQ(table.size(), want.size()) << p;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(table[i].idx, static_cast<int>(i) + 1) << p;
            EXPECT_EQ(table[i].code, want[i].code) << p;
            EXPECT_EQ(table[i].kill, want[i].kill) << p << ' ' << table[i].code;
        }
    }
    // The last suffix line read was a kill: the sense carried on is 杀.
    EXPECT_TRUE(workbench.killFlag());
    // The current position is listed again, every formula selected.
    EXPECT_EQ(workbench.list().size(), 3);
    for (int ordinal = 1; ordinal <= 3; ++ordinal)
        EXPECT_TRUE(workbench.list().flags().selected(ordinal));
}

TEST_F(FormulaDownload, AGbkFileReadsLikeItsUtf8Twin) {
    const std::string utf8 = padded("[第四生]第四码+3\r\n第一码+第二大小=下期杀第五 连准：2期\r\n", 1200);
    update(toGb18030(utf8));
    const auto gbk = book();
    EXPECT_EQ(readFileBytes(copy()), toGb18030(utf8));
    update(utf8);
    EXPECT_EQ(book(), gbk);
    ASSERT_EQ(rows(5).size(), 1u);
    EXPECT_EQ(rows(5)[0].chinese, "第一码+第二大小=下期杀第五");
    ASSERT_EQ(rows(4).size(), 1u);
    EXPECT_EQ(rows(4)[0].code, "L4A+3");
    EXPECT_FALSE(rows(4)[0].kill);
}

// Nothing the user had is lost when the download fails or the file holds no formula: the book,
// its scores and the kill flag stay exactly as they were, and no rejected-formulas file appears.
TEST_F(FormulaDownload, AFailedDownloadOrAFileWithoutFormulasLeavesTheBookAsItWas) {
    workbench.evaluation().evaluateNow(); // scores in the rows
    workbench.setKillFlag(false);
    const std::string earlier = "the copy of an earlier download";
    writeFileBytes(copy(), earlier);
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"HTTP 500", padded("第一码=下期杀第一", 2000), 500},
        // Titles, unknown names, decimals, "下期" first, ^, and a line in neither encoding.
        {"no valid formula",
         padded("本组公式\r\n第一尾数+1=下期杀第一\r\n第一码*1.5=下期杀第二\r\n下期杀第一\r\n"
                "[第一杀]第一码^2\r\n\xB5\xDA\xD2\xBB\xFF\xFE+1=下期杀第一",
                1400),
         200},
        // A server's error page: as HTML it is refused before a line is read, and as plain text
        // its lines pass the character check but compute nothing.
        {"HTML error page",
         padded("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n"
                "<title>503 Service Temporarily Unavailable</title>\n</head><body>\n"
                "<h1>Service Temporarily Unavailable</h1>\n",
                1166),
         200},
        {"HTML after a byte-order mark", padded("\xEF\xBB\xBF \r\n\t<HTML><body>\n1\n第一码=下期杀第一\n", 1300), 200},
        {"plain-text error", padded("Service Temporarily Unavailable", 1166), 200},
        // Noise with a line whose first seven characters pass for a bracket and leave "3".
        {"binary",
         randomBytes(100 * 1024) + "\n\xAEvh\xC4Tu|c\x11"
                                   "3\n",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = book();
        const std::string bytes = readFileBytes(workbench.store()->databasePath());
        const FormulaUpdateOutcome outcome = update(c.body, c.status);
        EXPECT_EQ(readFileBytes(workbench.store()->databasePath()), bytes);
        EXPECT_FALSE(outcome.replaced);
        EXPECT_EQ(outcome.message, kFormulaUpdateFailedMessage);
        EXPECT_FALSE(outcome.detail.empty());
        EXPECT_EQ(book(), before);
        EXPECT_FALSE(workbench.killFlag()) << "a suffix line of a file that was not taken sets nothing";
        EXPECT_EQ(readFileBytes(copy()), c.status == 200 ? c.body : earlier) << "a failed fetch writes nothing";
        EXPECT_FALSE(std::filesystem::exists(dir / kRejectedFormulasFileName));
    }
}

TEST_F(FormulaDownload, WithoutAnAddressNothingIsFetched) {
    workbench.settings().answerFormulaUrl("");
    const auto before = book();
    std::optional<FormulaUpdateOutcome> ended;
    EXPECT_TRUE(workbench.online().startFormulaUpdate(fetcher, [&](const FormulaUpdateOutcome& o) { ended = o; }));
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->replaced);
    EXPECT_EQ(ended->message, kFormulaUrlMissingMessage);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(book(), before);
}

// A fetcher that keeps the request until the test answers it.
class HeldFetcher : public PageFetcher {
public:
    void fetch(const std::string&, const FetchLimits&, Done done) override { held = std::move(done); }
    void cancel() override { ++cancelled; }
    Done held;
    int cancelled = 0;
};

TEST_F(FormulaDownload, AReplyForAStoreThatWasClosedIsIgnored) {
    HeldFetcher held;
    int finished = 0;
    ASSERT_TRUE(workbench.online().startFormulaUpdate(held, [&](const FormulaUpdateOutcome&) { ++finished; }));
    EXPECT_TRUE(workbench.online().updatingFormulas());
    EXPECT_FALSE(workbench.online().startFormulaUpdate(held, [&](const FormulaUpdateOutcome&) { ++finished; }))
        << "one update at a time";

    test::TempDir other;
    workbench.open(other.path());
    EXPECT_EQ(held.cancelled, 1);
    EXPECT_FALSE(workbench.online().updatingFormulas());
    held.held(FetchReply{true, padded("第一码=下期杀第一", 2000), {}});
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(rows(1).empty()) << "the new store's book is untouched";
    EXPECT_FALSE(std::filesystem::exists(other / kFormulaDownloadFileName));
}

} // namespace
} // namespace kestrel
