#pragma once
// Pictures attached to a sale (a receipt, a transfer voucher): uploaded before the sale is
// registered, under the product pictures' rules, and accepted in a sale only when this store
// issued them for the seller's organization.

#include "http/actor.hpp"
#include "modules/context.hpp"
#include "modules/productos/product_images.hpp"
#include "modules/uploads/image_store.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::ventas {

inline constexpr uploads::ImageKind kSaleImages{
    .folder = "ventas",
    .served_path = "/ventas/imagen/",
    .max_bytes = productos::kProductImages.max_bytes,
    .photos = productos::kProductImages.photos,
    .too_large = productos::kProductImages.too_large,
    .not_image = productos::kProductImages.not_image,
};

class SaleImages {
public:
    explicit SaleImages(const Context& ctx) : store_(ctx.data_dir, kSaleImages) {}

    /// Stores the picture and answers its absolute address, made from `base`. 403 without an
    /// organization, 413 above 5 MB, 422 for a file that is not a picture.
    std::string upload(const http::Actor& actor, std::string_view bytes, std::string_view base) const;
    /// 422 unless every address is one this store issued for `org_id` under `base` (or without
    /// one) and still holds.
    void check(std::string_view org_id, const std::vector<std::string>& urls, std::string_view base) const;
    const uploads::ImageStore& store() const { return store_; }

private:
    uploads::ImageStore store_;
};

}  // namespace negova::modules::ventas
