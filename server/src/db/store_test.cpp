/*
 * Checks behaviour that both database kinds must share through write, read, Tx and the collection
 * and paging helpers. Writes commit when their callback returns and roll back whole when it
 * throws, or when a statement failed even though the callback caught the error. Bound values keep
 * their type and text, input that would be misread is refused, and constraint errors carry a code
 * and, where both databases give one, the same name. Reads nest into one snapshot, pages count the
 * whole result, and close waits for running work. Each test starts with an empty notas table.
 */
#include "db/collection.hpp"
#include "db/paging.hpp"
#include "db/test_store.hpp"

#include <boost/json/parse.hpp>

#include <future>

namespace negova::db {
namespace {

using testing::StoreTest;

class StoreBehaviour : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) return;
        db->write([](Tx& tx) {
            tx.execute("CREATE TABLE notas (id INTEGER PRIMARY KEY, texto TEXT NOT NULL, monto INTEGER)");
        });
    }

    std::int64_t count(const std::string& table) {
        return db->read_value([&](Tx& tx) { return tx.query("SELECT COUNT(*) FROM " + table).rows.at(0).integer(0); });
    }
};
NEGOVA_ON_BOTH_DATABASES(StoreBehaviour);

TEST_P(StoreBehaviour, CommitsWhenTheCallbackReturnsAndRollsBackWhenItThrows) {
    db->write([](Tx& tx) { tx.execute("INSERT INTO notas (id, texto) VALUES ($1, $2)", {std::int64_t{1}, "uno"}); });
    EXPECT_THROW(db->write([](Tx& tx) {
        tx.execute("INSERT INTO notas (id, texto) VALUES ($1, $2)", {std::int64_t{2}, "dos"});
        throw std::runtime_error("rule refused it");
    }),
                 std::runtime_error);
    // Only row 1 remains: the second write's insert was undone when its callback threw.
    const auto texts = db->read_value([](Tx& tx) { return tx.query("SELECT texto FROM notas ORDER BY id"); });
    ASSERT_EQ(texts.rows.size(), 1u);
    EXPECT_EQ(texts.rows[0].text("texto"), "uno");
}

TEST_P(StoreBehaviour, ValuesRoundTripWithTheirTypes) {
    // 2^53 + 1: passed through a double it would come back as 2^53, so the check catches any float
    // conversion.
    const std::int64_t big = 9'007'199'254'740'993;  // beyond a double's exact integers
    const auto row = db->write_value([&](Tx& tx) {
        tx.execute("CREATE TABLE valores (n BIGINT, d DOUBLE PRECISION, b INTEGER, t TEXT, z TEXT)");
        // true goes into an INTEGER column and nullptr into a TEXT column, to be read back as 1
        // and as NULL.
        tx.execute("INSERT INTO valores VALUES ($1, $2, $3, $4, $5)", {big, 0.1, true, "Ñandú € 🍕", nullptr});
        return tx.query("SELECT n, d, b, t, z FROM valores").rows.at(0);
    });
    EXPECT_EQ(row.integer("n"), big);
    // The double is read as text and parsed, so the check holds whatever digits each database
    // prints, as long as they parse back to the same value.
    EXPECT_EQ(std::stod(row.text("d")), 0.1);
    EXPECT_EQ(row.integer("b"), 1);
    EXPECT_EQ(row.text("t"), "Ñandú € 🍕");
    EXPECT_TRUE(row.is_null(4));
    // Reading NULL as text gives an empty string; is_null is what tells the two apart.
    EXPECT_EQ(row.text("z"), "");
    EXPECT_THROW((void)row.at("missing"), std::out_of_range);
}

TEST_P(StoreBehaviour, BoundValuesAreStoredLiterally) {
    // Each string would change the statement if pasted into the SQL; "$1" checks that a bound
    // value is never taken as a placeholder.
    const std::vector<std::string> hostile = {
        "'; DROP TABLE notas; --",
        "Robert'); DELETE FROM notas WHERE ('1'='1",
        "$1",
        "\\'; SELECT 1; --",
        "' OR 1=1 --",
    };
    db->write([&](Tx& tx) {
        std::int64_t id = 0;
        // ++id numbers the rows 1 to 5 in list order, so ORDER BY id returns them in the order of
        // hostile.
        for (const auto& text : hostile) tx.execute("INSERT INTO notas (id, texto) VALUES ($1, $2)", {++id, text});
    });
    const auto stored = db->read_value([](Tx& tx) { return tx.query("SELECT texto FROM notas ORDER BY id"); });
    ASSERT_EQ(stored.rows.size(), hostile.size());
    for (std::size_t i = 0; i < hostile.size(); ++i) EXPECT_EQ(stored.rows[i].text(0), hostile[i]);

    const auto found = db->read_value([](Tx& tx) {
        // Only the one stored row matches; read as SQL, the OR 1=1 would have counted all five.
        return tx.query("SELECT COUNT(*) FROM notas WHERE texto = $1", {"' OR 1=1 --"}).rows.at(0).integer(0);
    });
    EXPECT_EQ(found, 1);
}

TEST_P(StoreBehaviour, RefusesWhatWouldBeMisreadAndWritesNothing) {
    struct Case {
        const char* name;
        std::string sql;
        std::vector<Value> params;
    };
    // Each case must fail with DbError and leave notas empty; the empty SQL marks the case run
    // through read() instead of write().
    const std::vector<Case> cases = {
        {"text with a NUL byte", "INSERT INTO notas (id, texto) VALUES ($1, $2)", {std::int64_t{1}, std::string("a\0b", 3)}},
        {"a placeholder without a value", "INSERT INTO notas (id, texto) VALUES ($1, $2)", {std::int64_t{1}}},
        {"a value without a placeholder", "INSERT INTO notas (id, texto) VALUES ($1, 'x')", {std::int64_t{1}, "y"}},
        {"two statements in one call", "INSERT INTO notas (id, texto) VALUES (1, 'a'); DELETE FROM notas", {}},
        {"a write inside read()", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sql.empty()) {
            EXPECT_THROW(db->read([](Tx& tx) { tx.execute("INSERT INTO notas (id, texto) VALUES (9, 'x')"); }), DbError);
        } else {
            EXPECT_THROW(db->write([&](Tx& tx) { tx.execute(c.sql, c.params); }), DbError);
        }
        // Checked after every case, so a refusal that still wrote a row is caught at that case.
        EXPECT_EQ(count("notas"), 0);
    }
}

TEST_P(StoreBehaviour, ConstraintFailuresCarryTheirCodeAndNameAndWriteNothing) {
    db->write([](Tx& tx) {
        tx.execute("CREATE TABLE padres (_id TEXT PRIMARY KEY, codigo TEXT NOT NULL)");
        tx.execute("CREATE UNIQUE INDEX padres_codigo_unico ON padres (codigo)");
        tx.execute(
            "CREATE TABLE hijos (_id TEXT PRIMARY KEY, padre_id TEXT NOT NULL REFERENCES padres (_id),"
            " precio INTEGER NOT NULL, email TEXT UNIQUE, CONSTRAINT precio_no_negativo CHECK (precio >= 0))");
        tx.execute("INSERT INTO padres VALUES ('p1', 'A')");
        tx.execute("INSERT INTO hijos VALUES ('h1', 'p1', 5, 'a@b.co')");
    });
    struct Case {
        const char* name;
        const char* sql;
        DbError::Code code;
        const char* constraint;           // the same on both databases
        const char* pg_only_constraint;   // SQLite does not name foreign keys
    };
    // Both databases must report the same names for unique, primary key and check constraints; the
    // primary key case expects padres_pkey from SQLite too.
    const Case cases[] = {
        {"unique index", "INSERT INTO padres VALUES ('p2', 'A')", DbError::Code::unique_violation, "padres_codigo_unico", ""},
        {"primary key", "INSERT INTO padres VALUES ('p1', 'B')", DbError::Code::unique_violation, "padres_pkey", ""},
        {"inline unique", "INSERT INTO hijos VALUES ('h2', 'p1', 1, 'a@b.co')", DbError::Code::unique_violation,
         "hijos_email_key", ""},
        {"foreign key", "INSERT INTO hijos VALUES ('h2', 'nadie', 1, NULL)", DbError::Code::foreign_key_violation, nullptr,
         "hijos_padre_id_fkey"},
        {"named check", "INSERT INTO hijos VALUES ('h2', 'p1', -1, NULL)", DbError::Code::check_violation,
         "precio_no_negativo", ""},
        {"not null", "INSERT INTO hijos VALUES ('h2', 'p1', NULL, NULL)", DbError::Code::check_violation, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            db->write([&](Tx& tx) {
                tx.execute("INSERT INTO padres VALUES ('antes', 'Z')");  // must not survive the failure
                tx.execute(c.sql);
            });
            ADD_FAILURE() << "no error";
        } catch (const DbError& error) {
            EXPECT_EQ(error.code, c.code) << error.what();
            // A null name means the case checks none, as for NOT NULL, which reports
            // check_violation with no name.
            if (c.constraint) {
                EXPECT_EQ(error.constraint, c.constraint);
            }
            // An empty pg_only_constraint skips this check.
            if (GetParam() == Kind::postgresql && *c.pg_only_constraint) {
                EXPECT_EQ(error.constraint, c.pg_only_constraint);
            }
        }
        // Each failure rolls back the 'antes' row too, so the counts stay at the one parent and
        // one child from setup.
        EXPECT_EQ(count("padres"), 1);
        EXPECT_EQ(count("hijos"), 1);
    }
}

TEST_P(StoreBehaviour, AnErrorCaughtInsideTheCallbackStillCancelsTheTransaction) {
    // PostgreSQL aborts the transaction at the first failed statement; SQLite is held to the same rule
    // so a repository cannot pass on one database and lose data on the other.
    EXPECT_THROW(db->write([](Tx& tx) {
        tx.execute("INSERT INTO notas (id, texto) VALUES (1, 'a')");
        try {
            // Breaks the primary key of row 1; swallowing the error must still make write() throw
            // and leave row 1 unwritten.
            tx.execute("INSERT INTO notas (id, texto) VALUES (1, 'b')");
        } catch (const DbError&) {
        }
    }),
                 DbError);
    EXPECT_EQ(count("notas"), 0);
}

TEST_P(StoreBehaviour, AReadStartedInsideAReadJoinsItsSnapshot) {
    db->read([&](Tx& outer) {
        // This first query fixes the outer read's snapshot, so the commit below lands after it.
        EXPECT_EQ(outer.query("SELECT COUNT(*) FROM notas").rows.at(0).integer(0), 0);
        db->write([](Tx& tx) { tx.execute("INSERT INTO notas (id, texto) VALUES (1, 'a')"); });
        db->read([&](Tx& inner) {
            // The inner read gets the very same Tx, and so the same snapshot that still counts 0.
            EXPECT_EQ(&inner, &outer);
            EXPECT_EQ(inner.query("SELECT COUNT(*) FROM notas").rows.at(0).integer(0), 0);
        });
    });
    // Outside the read the committed row is visible.
    EXPECT_EQ(count("notas"), 1);
}

TEST_P(StoreBehaviour, OneOpenCashSessionPerWarehouseNeedsCoalesceForTheOrganizationWide) {
    db->write([](Tx& tx) {
        tx.execute("CREATE TABLE cajas (_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, warehouse_id TEXT, closed_at TEXT)");
        // COALESCE turns a NULL warehouse into '', so organization-wide sessions collide with each
        // other as a warehouse's do, and WHERE closed_at IS NULL lets closed sessions leave the
        // index.
        tx.execute(
            "CREATE UNIQUE INDEX cajas_una_abierta ON cajas (org_id, COALESCE(warehouse_id, ''))"
            " WHERE closed_at IS NULL");
        tx.execute("CREATE TABLE sin_coalesce (_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, warehouse_id TEXT)");
        // Control: the same key without COALESCE, where NULL warehouses never collide.
        tx.execute("CREATE UNIQUE INDEX sin_coalesce_unica ON sin_coalesce (org_id, warehouse_id)");
    });
    struct Step {
        const char* name;
        const char* sql;
        bool accepted;
    };
    // Trace: c1 takes (o1, w1), so c2 fails; c3 and c4 differ in warehouse or organization; c5
    // takes (o1, ''), so c6 fails; closing c1 removes it from the partial index, so c7 may open w1
    // again.
    const Step steps[] = {
        {"open w1", "INSERT INTO cajas VALUES ('c1', 'o1', 'w1', NULL)", true},
        {"second open w1", "INSERT INTO cajas VALUES ('c2', 'o1', 'w1', NULL)", false},
        {"open w2", "INSERT INTO cajas VALUES ('c3', 'o1', 'w2', NULL)", true},
        {"same warehouse, other organization", "INSERT INTO cajas VALUES ('c4', 'o2', 'w1', NULL)", true},
        {"organization-wide open", "INSERT INTO cajas VALUES ('c5', 'o1', NULL, NULL)", true},
        {"second organization-wide open", "INSERT INTO cajas VALUES ('c6', 'o1', NULL, NULL)", false},
        {"close w1", "UPDATE cajas SET closed_at = '2024-01-01T00:00:00.000Z' WHERE _id = 'c1'", true},
        {"open w1 after close", "INSERT INTO cajas VALUES ('c7', 'o1', 'w1', NULL)", true},
        {"NULLs are distinct in a plain unique index", "INSERT INTO sin_coalesce VALUES ('s1', 'o1', NULL)", true},
        {"so a second NULL is accepted there", "INSERT INTO sin_coalesce VALUES ('s2', 'o1', NULL)", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.accepted) {
            EXPECT_NO_THROW(db->write([&](Tx& tx) { tx.execute(step.sql); }));
        } else {
            try {
                db->write([&](Tx& tx) { tx.execute(step.sql); });
                ADD_FAILURE() << "accepted";
            } catch (const DbError& error) {
                EXPECT_EQ(error.code, DbError::Code::unique_violation);
                EXPECT_EQ(error.constraint, "cajas_una_abierta");
            }
        }
    }
}

TEST_P(StoreBehaviour, CollectionTablesKeepTypedColumnsAndJsonDocuments) {
    db->write([](Tx& tx) {
        // The insert below shows the table also has _id, org_id, doc, created_at and updated_at
        // besides the typed columns passed here.
        create_collection(tx, "muestras", "nombre TEXT NOT NULL, precio_cents INTEGER NOT NULL");
        tx.execute(
            "INSERT INTO muestras (_id, org_id, nombre, precio_cents, doc, created_at, updated_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $6)",
            {"aaaaaaaaaaaaaaaaaaaaaaaa", "o1", "Café", std::int64_t{250},
             R"({"presentaciones":[{"nombre":"Bolsa","factor":12}]})", "2024-05-01T12:00:00.000Z"});
    });
    const auto row = db->read_value([](Tx& tx) {
        return tx.query("SELECT nombre, precio_cents, doc FROM muestras WHERE org_id = $1 AND _id = $2",
                        {"o1", "aaaaaaaaaaaaaaaaaaaaaaaa"})
            .rows.at(0);
    });
    EXPECT_EQ(row.text("nombre"), "Café");
    EXPECT_EQ(row.integer("precio_cents"), 250);
    // doc comes back as text that must parse as the same JSON.
    const auto doc = boost::json::parse(row.text("doc"));
    EXPECT_EQ(doc.at("presentaciones").at(0).at("factor").as_int64(), 12);

    // Malformed JSON in doc is refused with DbError, and the count stays 1.
    EXPECT_THROW(db->write([](Tx& tx) {
        tx.execute(
            "INSERT INTO muestras (_id, org_id, nombre, precio_cents, doc, created_at, updated_at)"
            " VALUES ('b', 'o1', 'x', 1, '{no es json', 't', 't')");
    }),
                 DbError);
    EXPECT_EQ(count("muestras"), 1);
    // A name carrying SQL text is refused with invalid_argument, not with DbError.
    EXPECT_THROW(db->write([](Tx& tx) { create_collection(tx, "x; DROP TABLE notas", ""); }), std::invalid_argument);
}

TEST_P(StoreBehaviour, PagesCutTheListAndCountTheWhole) {
    db->write([](Tx& tx) {
        for (std::int64_t i = 1; i <= 45; ++i) {
            // monto is i % 2, so the 23 odd ids 1, 3 … 45 carry 1.
            tx.execute("INSERT INTO notas (id, texto, monto) VALUES ($1, $2, $3)", {i, "n" + std::to_string(i), i % 2});
        }
    });
    struct Case {
        common::Page page;
        std::size_t rows;
        std::int64_t first_id;
    };
    // 45 rows: page 3 of 20 holds ids 41 to 45, page 4 of 20 is empty, 200 per page returns all
    // 45, and page 2 of 7 starts at id 8.
    const Case cases[] = {
        {{1, 20}, 20, 1},
        {{3, 20}, 5, 41},
        {{4, 20}, 0, 0},
        {{1, 200}, 45, 1},
        {{2, 7}, 7, 8},
    };
    for (const auto& c : cases) {
        // Labels each case as page × 1000 + per_page, e.g. 3020 for page 3 of 20.
        SCOPED_TRACE(c.page.page * 1000 + c.page.per_page);
        const auto result = db->read_value([&](Tx& tx) {
            return query_page(tx, "SELECT id FROM notas WHERE texto <> $1 ORDER BY id", std::vector<Value>{"nadie"}, c.page);
        });
        // The total counts every matching row whatever page is asked for, even an empty one.
        EXPECT_EQ(result.total, 45);
        ASSERT_EQ(result.rows.rows.size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(result.rows.rows[0].integer(0), c.first_id);
        }
    }
    const auto filtered = db->read_value([](Tx& tx) {
        return query_page(tx, "SELECT id FROM notas WHERE monto = $1 ORDER BY id", std::vector<Value>{std::int64_t{1}},
                          {1, 20});
    });
    // The total follows the WHERE: 23 of the 45 rows have monto 1.
    EXPECT_EQ(filtered.total, 23);
}

TEST_P(StoreBehaviour, CloseWaitsForRunningWorkAndThenRefusesMore) {
    std::promise<void> inside;
    std::atomic<bool> finished{false};
    auto reader = std::async(std::launch::async, [&] {
        db->read([&](Tx& tx) {
            tx.query("SELECT COUNT(*) FROM notas");
            inside.set_value();
            // Keeps the read running for 200 ms while close is called.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            finished = true;
        });
    });
    inside.get_future().wait();
    db->close();
    // close returned only after the running read finished.
    EXPECT_TRUE(finished);
    reader.get();
    // Once closed, both reads and writes fail with DbError.
    EXPECT_THROW(db->read([](Tx&) {}), DbError);
    EXPECT_THROW(db->write([](Tx&) {}), DbError);
}

}  // namespace
}  // namespace negova::db
