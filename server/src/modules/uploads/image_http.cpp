/*
 * Connects picture uploads to HTTP. One function takes the `imagen` part out of a multipart
 * request. The other turns stored bytes into a reply whose Content-Type is judged from the bytes,
 * not from the file name.
 */
#include "modules/uploads/image_http.hpp"

#include "http/errors.hpp"

namespace negova::modules::uploads {

std::string uploaded_image(const http::Request& request) {
    const auto parts = http::parse_multipart(request);
    const auto* file = http::find_part(parts, "imagen");
    // A form without the field gets invalid_input, naming the field in the details.
    if (!file) {
        throw http::ApiError(http::Errc::invalid_input, "Adjunta la imagen en el campo 'imagen'",
                             boost::json::object{{"field", "imagen"}});
    }
    return file->data;
}

http::Reply image_reply(const ImageStore& store, std::string_view org_id, std::string_view file) {
    auto bytes = store.read(org_id, file);
    // The type is judged with photos enabled, so every accepted kind is served. A missing file and
    // unrecognized bytes both give 404.
    const auto type = bytes ? image_type(*bytes, true) : std::nullopt;
    if (!type) throw http::ApiError(http::Errc::not_found, "Imagen no encontrada");
    http::Reply reply;
    reply.body = std::move(*bytes);
    reply.set_header("Content-Type", std::string(*type));
    // nosniff tells browsers not to guess another type than the one set from the bytes.
    reply.set_header("X-Content-Type-Options", "nosniff");
    // A name is never reused for other bytes.
    reply.set_header("Cache-Control", "public, max-age=31536000, immutable");
    return reply;
}

}  // namespace negova::modules::uploads
