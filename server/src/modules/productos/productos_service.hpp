#pragma once
// Products: the record's rules, the list with its value summary, the column configuration, and
// the copies of a product in other warehouses that transfers use. Stock changes go through the
// stock ledger (stock_ledger.hpp).

#include "db/database.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"
#include "modules/productos/productos_repo.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::productos {

inline constexpr std::int64_t kMaxListPerPage = 2500;

/// The list's query, as the table screen and the offline download send it.
struct ListQuery {
    std::optional<std::string_view> warehouse_id{};  // absent, "all", "null" or "undefined": every warehouse
    std::optional<std::string_view> search{};
    std::optional<std::string_view> page{};
    std::optional<std::string_view> per_page{};
    std::optional<std::string_view> sort_by{};     // nombre (default) or categoria
    std::optional<std::string_view> sort_order{};  // asc (default) or desc
    bool sin_costo = false;
    bool repetidos = false;
};

struct ListAnswer {
    boost::json::object data;
    boost::json::object meta;
};

class ProductosService {
public:
    explicit ProductosService(Context& ctx) : ctx_(ctx) {}

    /// One page of products with the warehouses, the column configuration and the value summary.
    /// 404 for a warehouse of another organization; 422 for an unknown sort.
    ListAnswer list(const http::Actor& actor, const ListQuery& query);
    /// 404 for a deleted product or one of another organization.
    boost::json::object get(const http::Actor& actor, std::string_view id);
    /// Creates a product in the given warehouse (the main one when none is sent) and sets its
    /// counts through the ledger. 422 naming the field for invalid data.
    boost::json::object create(const http::Actor& actor, const boost::json::object& body);
    /// Changes only the members sent; count changes go through the ledger as adjustments.
    boost::json::object update(const http::Actor& actor, std::string_view id, const boost::json::object& body);
    /// Soft delete; 404 when there is no such live product.
    void remove(const http::Actor& actor, std::string_view id);

    boost::json::object column_config(const http::Actor& actor);
    /// Saves the configuration; the values of removed custom columns are dropped from every product.
    boost::json::object save_column_config(const http::Actor& actor, const boost::json::object& body);

    /// The copy of `product` kept in `warehouse_id`: the existing linked one, or a new copy with
    /// the same record and link and no stock. For transfers, inside their transaction.
    static std::string copy_for_warehouse(db::Tx& tx, std::string_view org_id, const repo::StoredProduct& product,
                                          std::string_view warehouse_id, std::string_view at);

private:
    Context& ctx_;
};

/// The organization a write acts in; 403 for an account without one.
const std::string& writing_org(const http::Actor& actor);

}  // namespace negova::modules::productos
