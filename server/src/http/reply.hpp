#pragma once
// Answers and the JSON envelope {success, message, data, meta} every API answer carries.

#include "http/errors.hpp"
#include "http/request.hpp"

#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace negova::http {

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// For HEAD and 304: the headers describe a body that is not sent.
    bool omit_body = false;

    void set_header(std::string_view name, std::string value);
    std::string_view header(std::string_view name) const;
};

/// 200 (or `status`) with `success` true.
Reply ok(boost::json::value data = nullptr, std::string message = {}, boost::json::value meta = nullptr,
         int status = 200);

/// The envelope for a refusal: `success` false, the error's status and message.
Reply error_reply(const ApiError& error);
Reply error_reply(Errc errc);

}  // namespace negova::http
