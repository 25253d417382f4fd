#include "services/store/Database.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "services/store/Migrations.h"
#include "services/store/PostgresConnection.h"
#include "tests/services/store/StoreFixture.h"

using namespace Services::Store;
using namespace Services::Store::Testing;

namespace {

const std::vector<Migration> kMigrations = {
    {1, "people",
     "CREATE TABLE people (id {ID}, name TEXT NOT NULL UNIQUE, coins BIGINT NOT NULL)"},
    {2, "people age",
     "ALTER TABLE people ADD COLUMN age BIGINT; CREATE INDEX people_age ON people (age)"},
};

class DatabaseTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        std::string error;
        std::string url = FreshStoreUrl(GetParam(), folder, error);
        ASSERT_FALSE(url.empty()) << error;
        db = Database::Open(url, 8, error);
        ASSERT_TRUE(db) << error;
        Migrations::Apply(*db, kMigrations);
    }
    TempFolder folder;
    std::unique_ptr<Database> db;
};

TEST_P(DatabaseTest, MigratesOnceAndKeepsTheVersion) {
    EXPECT_EQ(Migrations::CurrentVersion(*db), 2);
    EXPECT_TRUE(Migrations::Apply(*db, kMigrations).empty());
    auto more = kMigrations;
    more.push_back({3, "flag", "ALTER TABLE people ADD COLUMN flag BIGINT"});
    EXPECT_EQ(Migrations::Apply(*db, more), std::vector<int>{3});
}

TEST_P(DatabaseTest, ScopesKeepTheirOwnVersions) {
    const std::vector<Migration> other = {{1, "pets", "CREATE TABLE pets (id {ID}, name TEXT)"}};
    EXPECT_EQ(Migrations::Apply(*db, other, "zoo"), std::vector<int>{1});
    EXPECT_EQ(Migrations::CurrentVersion(*db, "zoo"), 1);
    EXPECT_EQ(Migrations::CurrentVersion(*db), 2);
    EXPECT_TRUE(Migrations::Apply(*db, other, "zoo").empty());
}

TEST_P(DatabaseTest, BindsHostileTextAsData) {
    const std::string name = "x'); DROP TABLE people; --";
    db->Query("INSERT INTO people (name, coins, age) VALUES (?, ?, ?)", {name, int64_t{5}, {}});
    auto rows = db->Query("SELECT name, coins, age FROM people WHERE name = ?", {name});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].Text(0), name);
    EXPECT_EQ(rows.rows[0].Int(1), 5);
    EXPECT_TRUE(rows.rows[0].IsNull(2));
    EXPECT_EQ(db->Query("UPDATE people SET coins = coins + 1 WHERE name = ?", {name}).changes, 1);
}

TEST_P(DatabaseTest, ReadsEveryColumnAsAnyType) {
    // Whole numbers stay numbers in a row and text stays text; each reader converts.
    auto rows = db->Query(
        "SELECT CAST(-9000000000 AS BIGINT), '17', CAST(NULL AS BIGINT), COUNT(*), 'ana' FROM "
        "people");
    ASSERT_EQ(rows.rows.size(), 1u);
    const auto& row = rows.rows[0];
    EXPECT_EQ(row.Int(0), -9'000'000'000);
    EXPECT_EQ(row.Text(0), "-9000000000");
    EXPECT_EQ(row.Real(0), -9e9);
    EXPECT_EQ(row.Int(1), 17);
    EXPECT_EQ(row.Text(1), "17");
    EXPECT_TRUE(row.IsNull(2));
    EXPECT_EQ(row.Int(2), 0);
    EXPECT_EQ(row.Text(2), "");
    EXPECT_FALSE(row.IsNull(3));
    EXPECT_EQ(row.Int(3), 0);
    EXPECT_EQ(row.Text(4), "ana");
    EXPECT_THROW(row.Int(4), std::invalid_argument);
}

TEST_P(DatabaseTest, ReportsUniqueViolationsAndRollsBack) {
    db->Query("INSERT INTO people (name, coins) VALUES (?, ?)", {std::string("ana"), int64_t{1}});
    try {
        db->Transact([](Connection& c) {
            c.Execute("UPDATE people SET coins = 100 WHERE name = ?", {std::string("ana")});
            c.Execute("INSERT INTO people (name, coins) VALUES (?, ?)",
                      {std::string("ana"), int64_t{2}});
        });
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::UniqueViolation) << e.what();
    }
    auto rows = db->Query("SELECT coins FROM people WHERE name = ?", {std::string("ana")});
    EXPECT_EQ(rows.rows.at(0).Int(0), 1);
    EXPECT_THROW(db->Transact([](Connection&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST_P(DatabaseTest, ConcurrentTransactionsLoseNoUpdate) {
    db->Query("INSERT INTO people (name, coins) VALUES (?, ?)", {std::string("bank"), int64_t{0}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 40; ++i)
                db->Transact([](Connection& c) {
                    std::string lock = "SELECT coins FROM people WHERE name = ?";
                    lock += c.ForUpdate();
                    int64_t coins = c.Execute(lock, {std::string("bank")}).rows.at(0).Int(0);
                    c.Execute("UPDATE people SET coins = ? WHERE name = ?",
                              {coins + 1, std::string("bank")});
                });
        });
    for (auto& thread : threads)
        thread.join();
    auto rows = db->Query("SELECT coins FROM people WHERE name = ?", {std::string("bank")});
    EXPECT_EQ(rows.rows.at(0).Int(0), 8 * 40);
}

INSTANTIATE_TEST_SUITE_P(Stores, DatabaseTest,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreKindName(info.param); });

TEST(DatabaseOpen, RefusesUnknownOrUnreachableStores) {
    std::string error;
    EXPECT_FALSE(Database::Open("mysql://x", 1, error));
    EXPECT_NE(error.find("unknown database"), std::string::npos);
    EXPECT_FALSE(Database::Open("sqlite:", 1, error));
    EXPECT_FALSE(Database::Open("sqlite:/nonexistent-folder/x/y.db", 1, error));
    EXPECT_FALSE(Database::Open("postgresql://user:hunter2@127.0.0.1:1/db", 1, error));
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
}

TEST(PostgresPlaceholders, NumbersOutsideQuotesOnly) {
    EXPECT_EQ(PostgresConnection::NumberPlaceholders("SELECT ? , '?', \"a?\", ?"),
              "SELECT $1 , '?', \"a?\", $2");
}

}  // namespace
