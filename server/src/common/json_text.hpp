#pragma once
// JSON as people read it: numbers in plain decimal form (36.5, 40, 0.01), never the exponent
// form (3.65E1) Boost.JSON writes for doubles. Every answer and every number the service puts
// into a text goes through here.

#include <boost/json/value.hpp>

#include <string>

namespace negova::common {

/// The compact JSON text of `value`; a double is written in the shortest plain decimal form
/// that reads back as the same double, and a NaN or infinity (which JSON cannot hold) as null.
std::string json_text(const boost::json::value& value);

}  // namespace negova::common
