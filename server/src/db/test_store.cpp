/*
 * Gives each store test a throwaway place that is removed afterwards. For SQLite that is a path
 * under the temporary directory. For PostgreSQL it is a newly created database, reached by the
 * admin URL with its path replaced by the new name. StoreTest builds one TestStore per
 * parameterised test in SetUp, and TearDown closes the database before destroying the store.
 */
#include "db/test_store.hpp"

#include "common/ids.hpp"
#include "db/postgres/pg_connection.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <cstdlib>

namespace negova::db::testing {
namespace {

const char* admin_url() { return std::getenv("NEGOVA_TEST_PG_URL"); }

}  // namespace

TestStore::TestStore(Kind kind) : kind_(kind) {
    // The fresh id keeps repeated or parallel runs from sharing a folder or database name.
    const auto unique = common::new_id();
    if (kind == Kind::sqlite) {
        folder_ = std::filesystem::temp_directory_path() / ("negova-store-" + unique);
        return;
    }
    database_ = "negova_test_" + unique;
    admin("CREATE DATABASE " + database_);
    auto url = boost::urls::parse_uri(admin_url()).value();
    // Only the path of the admin URL changes, so its user, host and query carry over to the test
    // database.
    boost::urls::url copy(url);
    copy.set_path("/" + database_);
    url_ = std::string(copy.buffer());
}

TestStore::~TestStore() {
    if (kind_ == Kind::sqlite) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    } else {
        admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    }
}

std::unique_ptr<Database> TestStore::open(const Options& options) const { return db::open(url_, folder_, options); }

std::unique_ptr<Driver> TestStore::open_driver(const Options& options) const {
    return db::open_driver(url_, folder_, options);
}

void TestStore::admin(const std::string& sql) const {
    PgConnection connection(admin_url());
    connection.execute(sql, {});
}

void StoreTest::SetUp() {
    if (GetParam() == Kind::postgresql && admin_url() == nullptr) {
        GTEST_SKIP() << "NEGOVA_TEST_PG_URL is not set: run under scripts/with-postgres to test PostgreSQL";
    }
    store.emplace(GetParam());
    if (open_db) db = store->open();
}

void StoreTest::TearDown() {
    // Close first, since the store's destructor then drops the database or removes the folder that
    // `db` was using.
    if (db) db->close();
    db.reset();
    store.reset();
}

std::string kind_label(const ::testing::TestParamInfo<Kind>& info) { return std::string(kind_name(info.param)); }

}  // namespace negova::db::testing
