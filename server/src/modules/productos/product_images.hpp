#pragma once
// Product pictures: uploaded before the product that names them is saved, served without a
// session (catalogue, receipts, the desktop window), and swept when no product ever named them.

#include "http/actor.hpp"
#include "modules/context.hpp"
#include "modules/uploads/image_store.hpp"

#include <chrono>
#include <set>
#include <string>
#include <string_view>

namespace negova::modules::productos {

inline constexpr std::size_t kMaxProductImageBytes = 5 * 1024 * 1024;
inline constexpr uploads::ImageKind kProductImages{
    .folder = "productos",
    .served_path = "/productos/imagen/",
    .max_bytes = kMaxProductImageBytes,
    .photos = true,
    .too_large = "La imagen no puede pesar más de 5 MB",
    .not_image = "El archivo debe ser una imagen JPEG, PNG, WebP o GIF",
};
/// An upload no product names after this long was abandoned (a form closed without saving).
inline constexpr std::chrono::hours kUnusedImageAge{24};

class ProductImages {
public:
    explicit ProductImages(Context& ctx) : ctx_(ctx), store_(ctx.data_dir, kProductImages) {}

    /// Stores the picture and answers its absolute address, made from `base`.
    std::string upload(const http::Actor& actor, std::string_view bytes, std::string_view base) const;
    /// Deletes one of the organization's pictures, named by its address under `base`; 404 for
    /// any other address, 409 while a product names it.
    void remove(const http::Actor& actor, std::string_view url, std::string_view base) const;
    /// Deletes pictures older than kUnusedImageAge that no product (live or deleted) names.
    std::size_t sweep_unused() const;

    const uploads::ImageStore& store() const { return store_; }

private:
    /// The files of the organization that its products name.
    std::set<std::string> named_files(const std::string& org_id) const;

    Context& ctx_;
    uploads::ImageStore store_;
};

}  // namespace negova::modules::productos
