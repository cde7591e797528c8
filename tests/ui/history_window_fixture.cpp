/*
 * Writes prepared history and formulas into the data directory, and drives and reads back the
 * started window. Each seeding helper opens the store only for the length of its call and writes
 * through it, so what it stores is on file for the window that starts afterwards. The typing and
 * reading helpers act on the window that start() or startShown() created, and type() ends by
 * settling any evaluation the keys began.
 */
#include "history_window_fixture.h"

#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/history_builder.h"

#include <QApplication>
#include <QTest>

namespace kestrel::ui::test {

void HistoryWindowTest::seed(const std::vector<DrawNumbers>& draws, std::int32_t firstPeriod) {
    kestrel::test::HistoryBuilder builder(firstPeriod);
    for (const DrawNumbers& d : draws)
        builder.add(d);
    Store store = Store::open(dir.path());
    builder.storeInto(store);
}

void HistoryWindowTest::seedRandom(int count, std::int32_t firstPeriod) {
    Store store = Store::open(dir.path());
    kestrel::test::HistoryBuilder(firstPeriod).addRandom(count, 7).storeInto(store);
}

void HistoryWindowTest::addFormula(const char* code, bool kill) {
    Store store = Store::open(dir.path());
    // formulas_ numbers the added formulas 1, 2, 3 and so on across calls, and the code text
    // serves both as the formula and as its shown description.
    insertFormula(store.db(), 1, {0, ++formulas_, code, code, kill, std::nullopt});
}

MainWindow& HistoryWindowTest::startShown() {
    MainWindow& w = start();
    w.show();
    w.activateWindow();
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a reference; a window that never becomes active fails the test but is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

void HistoryWindowTest::type(const QString& keys) {
    for (QChar c : keys) {
        // The focus is looked up again for each character, so a key that moves the focus sends the
        // next character to the new widget.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no focus for " << QString(c).toStdString();
        // QChar::toLatin1 gives 0 for characters outside Latin-1, so only Latin-1 keys can be
        // typed this way.
        QTest::keyClick(target, c.toLatin1());
    }
    // Typing can start an evaluation; settling here lets the test read its results at once.
    settle();
}

QStringList HistoryWindowTest::boxTexts() {
    QStringList texts;
    for (int p = 1; p <= kPositionCount; ++p)
        texts << box(p)->text();
    return texts;
}

int HistoryWindowTest::focusedBox() {
    for (int p = 1; p <= kPositionCount; ++p)
        if (box(p)->hasFocus())
            return p;
    return 0;
}

std::vector<std::int32_t> HistoryWindowTest::storedPeriods() {
    std::vector<std::int32_t> periods;
    // Reads through the window's own store, so it needs a started window that opened its database.
    for (const DrawRecord& r : loadHistory(window->store()->db()))
        periods.push_back(r.period);
    return periods;
}

} // namespace kestrel::ui::test
