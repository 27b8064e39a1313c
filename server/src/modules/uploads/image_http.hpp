#pragma once
// The HTTP ends of picture uploads: the file a form sent, and the answer that serves a stored one.

#include "http/multipart.hpp"
#include "http/reply.hpp"
#include "modules/uploads/image_store.hpp"

namespace negova::modules::uploads {

/// The bytes of the multipart field `imagen`; 422 when the form has none.
std::string uploaded_image(const http::Request& request);

/// The picture's bytes with its type; 404 when the names are not valid or there is no such file.
http::Reply image_reply(const ImageStore& store, std::string_view org_id, std::string_view file);

}  // namespace negova::modules::uploads
