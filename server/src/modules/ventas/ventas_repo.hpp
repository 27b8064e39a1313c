#pragma once
// SQL of sales and of the sales settings record.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::ventas::repo {

/// The stored record; empty when the organization has saved none.
boost::json::object config(db::Tx& tx, std::string_view org_id);
void save_config(db::Tx& tx, std::string_view org_id, const boost::json::object& doc, std::string_view at);

bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id);
/// The name of the organization's warehouse, or nothing when it has no such warehouse.
std::optional<std::string> warehouse_name(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id);

/// Who sells: the person's name and e-mail, and the warehouse the membership assigns (empty: none).
struct Seller {
    std::string full_name;
    std::string email;
    std::string warehouse_id;
};
Seller seller(db::Tx& tx, std::string_view org_id, std::string_view user_id);

/// The next running number of the organization's sales, from one atomic upsert.
std::int64_t next_number(db::Tx& tx, std::string_view org_id);

/// The open cash session of the warehouse, else the organization-wide one, else nothing.
/// `named` (a session id, or the id a till gave a shift it opened offline) comes first when it
/// is one of those open sessions.
std::optional<std::string> open_cash_session(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id,
                                             std::string_view named = {});

struct SaleRow {
    std::string id;
    std::int64_t numero_venta = 0;
    std::string fecha;
    std::string estado;
    std::string metodo_pago;
    std::int64_t total_usd_cents = 0;
    std::int64_t total_bs_cents = 0;
    std::int64_t pendiente_usd_cents = 0;
    std::string warehouse_id;     // empty: none
    std::string caja_session_id;  // empty: none
    std::string user_id;
    std::string cliente_id;  // empty: none
    std::string offline_id;  // empty: none
    std::optional<std::int64_t> offline_timestamp;
    bool requiere_revision = false;
    boost::json::object doc;  // the record as answered, without _id
};

/// Inserts the sale; a second sale with the same offline key fails with a unique violation.
void insert_sale(db::Tx& tx, std::string_view org_id, const SaleRow& sale, std::string_view at);

/// The sale as answered (with its _id), or nothing when the organization has no such sale.
std::optional<boost::json::object> find_sale(db::Tx& tx, std::string_view org_id, std::string_view id);

struct SaleKey {
    std::string id;
    std::int64_t numero_venta = 0;
};
/// The sale already recorded under this offline id, or by this person at this offline moment.
std::optional<SaleKey> find_replayed(db::Tx& tx, std::string_view org_id, std::string_view user_id,
                                     std::string_view offline_id, std::optional<std::int64_t> offline_timestamp);

}  // namespace negova::modules::ventas::repo
