// The service's route table against contract/endpoints.tsv, the one list both sides share.

#include "app/routes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace negova::app {
namespace {

// Key of both route maps. Ordering by verb, then path, lets std::map match the service table
// against the contract.
struct Endpoint {
    std::string verb;
    std::string path;  // normalised, with the API root
    bool operator<(const Endpoint& o) const { return std::tie(verb, path) < std::tie(o.verb, o.path); }
};

std::ostream& operator<<(std::ostream& out, const Endpoint& e) { return out << e.verb << " " << e.path; }

using Endpoints = std::map<Endpoint, std::string>;  // → permission key

// Rows of the contract that name this service ("served" yes); the others belong to other programs.
struct Contract {
    Endpoints served;
};

// Splits on tabs only; getline drops a trailing empty cell, which is why rows are length-checked
// against the needed columns.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

// Finds columns by their header names, so the file may reorder or add columns freely. Answers
// nullopt when the file cannot be opened, and throws when a named column is missing or a row is
// too short for the needed ones.
std::optional<Contract> read_contract(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    const auto header = split_tabs(line);
    const auto column = [&](std::string_view name) {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end()) throw std::runtime_error("endpoints.tsv has no column " + std::string(name));
        return static_cast<std::size_t>(it - header.begin());
    };
    const auto verb = column("verb"), path = column("path"), permission = column("permission"),
               served = column("served");
    Contract contract;
    while (std::getline(in, line)) {
        // Tolerates CRLF files and blank lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto cells = split_tabs(line);
        if (cells.size() <= std::max({verb, path, permission, served})) throw std::runtime_error("short row: " + line);
        const auto& p = cells[path];
        // Contract paths are written without the API root, except WebAuthn paths, which live at
        // the site root. Both kinds are normalised the same way the registered routes are.
        const auto full = p.starts_with("/webauthn/") ? p : std::string(http::kApiRoot) + p;
        const Endpoint e{cells[verb], http::normalized_path(full)};
        // Rows that belong to other programs are dropped. For a duplicate verb and path, emplace
        // keeps the first row's permission key.
        if (cells[served] == "yes") contract.served.emplace(e, cells[permission]);
    }
    return contract;
}

// Never called: the table is read, not served.
struct NoStore : db::Database {
    // Reports SQLite and does nothing on read or write; registration only needs a Database to
    // hold.
    db::Kind kind() const override { return db::Kind::sqlite; }
    void read(const std::function<void(db::Tx&)>&) override {}
    void write(const std::function<void(db::Tx&)>&) override {}
    void close() override {}
};

// Lists the service's routes under the API root or /webauthn/ with their permission keys; any
// other route the router holds is left out.
Endpoints service_endpoints() {
    NoStore store;
    modules::Context ctx{store, "test"};
    http::Router router;
    register_all_routes(router, ctx);
    Endpoints out;
    for (const auto* route : router.routes()) {
        if (route->path.starts_with(http::kApiRoot) || route->path.starts_with("/webauthn/")) {
            out.emplace(Endpoint{std::string(http::verb_name(route->verb)), http::normalized_path(route->path)},
                        route->permission);
        }
    }
    return out;
}

// Checks one direction only: every registered route must be a served row with the same key. Served
// rows that are not yet registered show up only in the count printed at the end.
TEST(RouteDrift, EveryRegisteredRouteIsAServedRowWithTheSameKey) {
    const auto file = std::filesystem::path(NEGOVA_REPO_DIR) / "contract/endpoints.tsv";
    const auto contract = read_contract(file);
    if (!contract) GTEST_SKIP() << file << " does not exist yet; the route table is not compared";

    const auto service = service_endpoints();
    for (const auto& [e, permission] : service) {
        const auto row = contract->served.find(e);
        if (row == contract->served.end()) {
            ADD_FAILURE() << "not a served row of endpoints.tsv: " << e;
            continue;
        }
        EXPECT_EQ(permission, row->second) << "permission key differs for " << e;
    }
    // Guards against both tables lacking health, which would let the loop pass with nothing
    // matched.
    EXPECT_TRUE(service.contains(Endpoint{"GET", "/api/v1/health"}));
    EXPECT_TRUE(contract->served.contains(Endpoint{"GET", "/api/v1/health"})) << "endpoints.tsv lacks GET /health";
    std::cout << "[ service  ] " << service.size() << " of " << contract->served.size()
              << " served rows of endpoints.tsv are registered\n";
}

}  // namespace
}  // namespace negova::app
