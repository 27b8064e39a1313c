#pragma once
// Warehouses and stock transfers. Exactly one warehouse of an organization is the main one: the
// first is, and making another main clears the old one in the same transaction. A warehouse that
// is main or holds live products cannot be deleted. A transfer moves a quantity of one product
// from its copy in one warehouse to its copy in another (found by their shared link, or made),
// through the stock ledger, and leaves a history row.

#include "db/database.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

#include <string_view>

namespace negova::modules::almacenes {

class AlmacenesService {
public:
    explicit AlmacenesService(Context& ctx) : ctx_(ctx) {}

    boost::json::object list(const http::Actor& actor);
    boost::json::object get(const http::Actor& actor, std::string_view id);
    /// 422 naming the field for invalid data.
    boost::json::object create(const http::Actor& actor, const boost::json::object& body);
    /// Changes the members sent; `is_default` true makes it the main warehouse (false is ignored:
    /// the main one changes only by making another main).
    boost::json::object update(const http::Actor& actor, std::string_view id, const boost::json::object& body);
    /// 409 for the main warehouse or one holding products.
    void remove(const http::Actor& actor, std::string_view id);

    boost::json::object transfer_candidates(const http::Actor& actor);
    /// Moves stock; 422 with a Spanish message for a refused transfer, nothing changed then.
    boost::json::object transfer(const http::Actor& actor, const boost::json::object& body);
    /// Newest first; answers the rows and {total, limit, skip}.
    std::pair<boost::json::object, boost::json::object> history(const http::Actor& actor, std::string_view limit,
                                                                std::string_view skip);

    /// The main warehouse of a new organization, inside the transaction that creates it.
    static void create_main(db::Tx& tx, std::string_view org_id, std::string_view at);

private:
    Context& ctx_;
};

}  // namespace negova::modules::almacenes
