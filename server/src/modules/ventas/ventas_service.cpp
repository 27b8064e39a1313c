/*
 * Serves an organization's sales settings record and its sales. Settings are read over the
 * defaults and changed by merging a request body into the stored record in one write transaction;
 * cash history is purged in that transaction when cash control is switched off explicitly. A sale
 * is parsed and its pictures checked before a write transaction records it. A unique-key clash is
 * answered as the sale already recorded when a replay with the same offline key is found. Reading
 * a sale is scoped to the caller's organization, and the PDF receipt builds on that read, the
 * settings and the organization's letterhead.
 */
#include "modules/ventas/ventas_service.hpp"

#include "common/money.hpp"
#include "common/pdf_document.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "http/log.hpp"
#include "modules/cajas/cash_history.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/ventas/sale_engine.hpp"
#include "modules/ventas/sale_images.hpp"
#include "modules/ventas/sale_pdf.hpp"
#include "modules/ventas/sale_request.hpp"
#include "modules/ventas/settings_rules.hpp"
#include "modules/ventas/ventas_config.hpp"
#include "modules/ventas/ventas_repo.hpp"

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// Counts only a member that is present and the boolean true; a missing member or a string "true"
// gives false.
bool is_true(const json::object& record, std::string_view key) {
    const auto* value = record.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// Counts only a member that is present and the boolean false, so a body that omits the member, or
// sends null or 0, never counts as a switch-off.
bool is_false(const json::object& record, std::string_view key) {
    const auto* value = record.if_contains(key);
    return value && value->is_bool() && !value->get_bool();
}

}  // namespace

// Runs in a read transaction for the caller's organization.
json::object VentasService::config(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) { return sales_config(tx, actor.org_id); });
}

json::object VentasService::update_config(const http::Actor& actor, const json::object& body) {
    // Refused before any transaction opens, so nothing is read or written.
    if (actor.org_id.empty()) {
        throw ApiError(Errc::forbidden, "Necesitas pertenecer a una organización para guardar la configuración de ventas");
    }
    const auto& org_id = actor.org_id;
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto doc = repo::config(tx, org_id);
        // Read before the merge, because the merge overwrites the member in `doc`.
        const bool cash_control_was_on = is_true(doc, "control_caja_enabled");
        // Warehouse ids are checked against this organization only, so another organization's
        // warehouse is refused. A refusal thrown here leaves the transaction before the purge and
        // the save, and the tests show the record and the cash history stay as they were.
        merge_settings(doc, body, [&](std::string_view id) { return repo::warehouse_exists(tx, org_id, id); });
        // Only an explicit switch-off, which the screen confirms first, deletes the history:
        // a writer that saves other members leaves it alone.
        if (cash_control_was_on && is_false(body, "control_caja_enabled")) cajas::purge_history(tx, org_id);
        // Saved before fill_defaults, so the defaults go into the answer but are not written into
        // the stored record.
        repo::save_config(tx, org_id, doc, common::now_utc());
        fill_defaults(doc);
        return doc;
    });
}

json::object VentasService::create(const http::Actor& actor, const json::object& body, std::string_view base,
                                  std::optional<common::Instant> at) {
    const auto& org_id = productos::writing_org(actor);
    // The body is parsed and its pictures checked before any transaction opens.
    const auto request = read_sale_request(body);
    SaleImages(ctx_).check(org_id, request.sale_images, base);
    // One instant is taken for the whole registration.
    const auto now = at.value_or(common::now());
    try {
        // Any throw from record_sale leaves the transaction without committing.
        return ctx_.db.write_value([&](db::Tx& tx) { return record_sale(tx, actor, request, now); });
    } catch (const db::DbError& e) {
        // The offline key's unique index decided between two copies of one sale sent at once.
        if (e.code != db::DbError::Code::unique_violation) throw;
        const auto existing = ctx_.db.read_value([&](db::Tx& tx) {
            // Looks up the sale this user already sent with the same offline key and timestamp;
            // when none is found, the original error is rethrown.
            return repo::find_replayed(tx, org_id, actor.user_id, request.offline_id, request.offline_timestamp);
        });
        if (!existing) throw;
        throw already_recorded(*existing);
    } catch (const common::MoneyError&) {
        // Amount arithmetic that overflows is reported as a validation error on "total".
        throw common::ValidationError("total", "Los montos de la venta están fuera de rango");
    }
}

json::object VentasService::get(const http::Actor& actor, std::string_view id) {
    // With no organization no query runs, so the caller gets 404.
    auto sale = actor.org_id.empty() ? std::nullopt
                                     : ctx_.db.read_value([&](db::Tx& tx) { return repo::find_sale(tx, actor.org_id, id); });
    if (!sale) throw ApiError(Errc::not_found, "Venta no encontrada");
    return std::move(*sale);
}

SaleDocument VentasService::receipt_pdf(const http::Actor& actor, std::string_view id) {
    // Loaded first, so a missing or foreign sale answers 404 before the settings and the
    // letterhead are read.
    const auto venta = get(actor, id);
    const auto options = PdfOptions::from(config(actor));
    organization::OrganizationService organizations(ctx_);
    const auto org = organizations.record(actor);
    // A missing or non-string member reads as an empty string, so the receipt shows an empty
    // letterhead line.
    const auto text = [&](std::string_view key) {
        const auto* v = org.if_contains(key);
        return v && v->is_string() ? std::string(v->get_string()) : std::string();
    };
    ReceiptBusiness business{text("name"), text("rif"), text("direccion_fiscal"), text("telefono_oficial"), {}};
    // Only a logo this service stored for this organization is read.
    if (const auto logo = organizations.logos().parse_url(text("logo_url"), ctx_.auth.public_url);
        logo && logo->org_id == actor.org_id) {
        // A logo that cannot be read leaves the logo empty.
        business.logo = organizations.logos().read(logo->org_id, logo->file).value_or("");
    }
    try {
        return {sale_pdf_filename(venta), sale_pdf(venta, business, options, ctx_.pdf_fonts)};
    } catch (const common::PdfError& e) {
        // The cause is logged, and the caller gets 503.
        log::error(std::string("PDF de venta: ") + e.what());
        throw ApiError(Errc::unavailable, "No se pudo generar el PDF de la venta. Inténtalo más tarde.");
    }
}

}  // namespace negova::modules::ventas
