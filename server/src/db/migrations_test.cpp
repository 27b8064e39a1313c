/*
 * Tests that migrations are applied once per store, run in number order after the recorded ones,
 * and roll back as a whole when one fails. Each test runs `apply_migrations` or `store->open()`
 * against a fresh store and inspects the `schema_migrations` numbers and the tables it leaves.
 * Test migrations are appended after `all_migrations()`, so their numbers continue where the real
 * list ends.
 */
#include "db/migrations/migration.hpp"
#include "db/test_store.hpp"
#include "modules/productos/productos_repo.hpp"

#include <future>

namespace negova::db {
namespace {

using testing::StoreTest;

void create_test_table(Tx& tx) { tx.execute("CREATE TABLE tabla_de_prueba (_id TEXT PRIMARY KEY)"); }
// Creates the same table as `create_test_table`, so it fails when run after that migration.
void create_broken(Tx& tx) { tx.execute("CREATE TABLE tabla_de_prueba (_id TEXT PRIMARY KEY)"); }

class Migrations : public StoreTest {
protected:
    Migrations() { open_db = false; }

    // Keeps the real migrations first and the extra ones after them, in the order given.
    static std::vector<Migration> with(std::initializer_list<Migration> extra) {
        std::vector<Migration> list(all_migrations().begin(), all_migrations().end());
        list.insert(list.end(), extra);
        return list;
    }

    std::vector<std::int64_t> recorded(Database& database) {
        return database.read_value([](Tx& tx) {
            std::vector<std::int64_t> numbers;
            for (const auto& row : tx.query("SELECT number FROM schema_migrations ORDER BY number").rows) {
                numbers.push_back(row.integer(0));
            }
            return numbers;
        });
    }

    // Any DbError from the count query is taken to mean the table does not exist.
    bool has_table(Database& database, const std::string& name) {
        try {
            database.read([&](Tx& tx) { tx.query("SELECT COUNT(*) FROM " + name); });
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
};
NEGOVA_ON_BOTH_DATABASES(Migrations);

TEST_P(Migrations, TheFirstStartAppliesEveryMigrationAndTheSecondNothing) {
    auto first = store->open();
    const auto applied = recorded(*first);
    ASSERT_EQ(applied.size(), all_migrations().size());
    first->close();

    auto second = store->open_driver();
    // Every migration is already recorded, so this second run applies none and records nothing
    // new.
    EXPECT_EQ(apply_migrations(*second, all_migrations()), 0);
    EXPECT_EQ(recorded(*second), applied);
}

TEST_P(Migrations, ALaterVersionAppliesOnlyItsNewMigrations) {
    store->open()->close();
    auto driver = store->open_driver();
    // One past the last real migration, e.g. 8 real migrations give 9.
    const auto next = static_cast<int>(all_migrations().size()) + 1;
    EXPECT_EQ(apply_migrations(*driver, with({{next, "tabla_de_prueba", create_test_table}})), 1);
    EXPECT_TRUE(has_table(*driver, "tabla_de_prueba"));
    EXPECT_EQ(recorded(*driver).back(), next);
}

TEST_P(Migrations, AFailingMigrationLeavesTheStoreAsItWas) {
    auto driver = store->open_driver();
    const auto next = static_cast<int>(all_migrations().size()) + 1;
    try {
        // Migration `next` succeeds, then `next + 1` fails on the existing table; the error must
        // name the failing migration's number and name.
        apply_migrations(*driver, with({{next, "tabla_de_prueba", create_test_table}, {next + 1, "roto", create_broken}}));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("migración " + std::to_string(next + 1) + " (roto)"), std::string::npos)
            << error.what();
    }
    // Nothing from the failed run remains, not even `schema_migrations`, so the whole run was
    // undone as one unit.
    EXPECT_FALSE(has_table(*driver, "tabla_de_prueba"));
    EXPECT_FALSE(has_table(*driver, "schema_migrations"));
}

TEST_P(Migrations, AStoreFromANewerVersionIsRefused) {
    auto driver = store->open_driver();
    const auto next = static_cast<int>(all_migrations().size()) + 1;
    apply_migrations(*driver, with({{next, "tabla_de_prueba", create_test_table}}));
    driver->close();
    // The store now records a migration number this program does not know, and opening it must
    // throw.
    EXPECT_THROW(store->open(), std::runtime_error);
}

// An upgraded store keeps finding the products it held before the search index existed.
TEST_P(Migrations, ProductsFromBeforeTheSearchIndexAreFound) {
    auto driver = store->open_driver();
    // The first seven migrations, before the search index is created.
    const std::vector<Migration> before_index(all_migrations().begin(), all_migrations().begin() + 7);
    apply_migrations(*driver, before_index);
    driver->write([](Tx& tx) {
        tx.execute("INSERT INTO productos (_id, org_id, warehouse_id, link_id, nombre, nombre_orden, categoria_orden,"
                   " busqueda, precio_usd_cents, precio_bs_cents, doc, created_at, updated_at)"
                   " VALUES ('p1', 'o1', 'w1', 'l1', 'Café molido', 'cafe molido', '', 'cafe molido 759123', 450, 16425,"
                   " '{}', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");
    });
    // The remaining migrations run over the existing row and must leave it findable.
    apply_migrations(*driver, all_migrations());
    const auto found = driver->read_value([](Tx& tx) {
        return modules::productos::repo::list(tx, "o1", {.search = "molido"}, {1, 20});
    });
    ASSERT_EQ(found.total, 1);
    EXPECT_EQ(found.products.front().record.nombre, "Café molido");
}

TEST_P(Migrations, ProcessesStartingTogetherApplyEachMigrationOnce) {
    std::vector<std::future<std::unique_ptr<Database>>> opens;
    // Four opens race on the same fresh store; `[&]` shares `store` across the threads.
    for (int i = 0; i < 4; ++i) opens.push_back(std::async(std::launch::async, [&] { return store->open(); }));
    std::vector<std::unique_ptr<Database>> databases;
    for (auto& open : opens) ASSERT_NO_THROW(databases.push_back(open.get()));
    const auto applied = recorded(*databases.front());
    // Each migration is recorded exactly once despite the four concurrent opens.
    EXPECT_EQ(applied.size(), all_migrations().size());
    for (auto& database : databases) database->close();
}

}  // namespace
}  // namespace negova::db
