/*
 * Saves a sale picture under the actor's writing organization, and before a sale is accepted
 * checks that each attached address parses as one of this store's, names the sale's organization
 * and still reads back.
 */
#include "modules/ventas/sale_images.hpp"

#include "common/validation.hpp"
#include "modules/productos/productos_service.hpp"

namespace negova::modules::ventas {

std::string SaleImages::upload(const http::Actor& actor, std::string_view bytes, std::string_view base) const {
    return store_.save(productos::writing_org(actor), bytes, base);
}

void SaleImages::check(std::string_view org_id, const std::vector<std::string>& urls, std::string_view base) const {
    for (const auto& url : urls) {
        const auto image = store_.parse_url(url, base);
        // One failing address refuses the whole list; an empty list passes.
        if (!image || image->org_id != org_id || !store_.read(image->org_id, image->file)) {
            throw common::ValidationError("sale_images", "Las imágenes de la venta deben subirse desde la venta; vuelve a adjuntarlas");
        }
    }
}

}  // namespace negova::modules::ventas
