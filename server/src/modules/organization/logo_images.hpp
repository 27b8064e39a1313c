#pragma once
// Organization logos: printed on receipts and PDFs, so only PNG and JPEG.

#include "modules/uploads/image_store.hpp"

namespace negova::modules::organization {

inline constexpr std::size_t kMaxLogoBytes = 200 * 1024;
inline constexpr uploads::ImageKind kLogoImages{
    .folder = "logos",
    .served_path = "/organization/logo/",
    .max_bytes = kMaxLogoBytes,
    .photos = false,
    .too_large = "El logo no puede pesar más de 200 KB",
    .not_image = "El logo debe ser una imagen PNG o JPEG",
};

}  // namespace negova::modules::organization
