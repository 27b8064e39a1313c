#pragma once
// multipart/form-data bodies (uploads): the parts with their field names, file names and types.

#include "http/request.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace negova::http {

struct FormPart {
    std::string name;
    std::string filename;      // empty for a plain field
    std::string content_type;  // as the client declared it; never trusted for what a file is
    std::string data;
};

/// The parts of a multipart/form-data body. Throws ApiError 415 when the body is declared as
/// something else, 400 when it is malformed.
std::vector<FormPart> parse_multipart(const Request& request);

/// The first part named `name`, or nothing.
const FormPart* find_part(const std::vector<FormPart>& parts, std::string_view name);

}  // namespace negova::http
