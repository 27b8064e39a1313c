#pragma once
// The rules of the business data an owner or administrator saves (PUT /organization/settings).
// Each refusal is a ValidationError naming the wire field, with a Spanish message.

#include <boost/json/object.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace negova::modules::organization {

/// "J-12345678-9" from a RIF typed with or without hyphens, spaces or dots and in any case:
/// a letter V, E, J, G or P, eight digits and a check digit. Empty text stays empty.
std::string normal_rif(std::string_view field, std::string_view value);

/// A Venezuelan phone as eleven digits ("04141234567", "02121234567"): landline 02xx or mobile
/// 04xx; spaces, hyphens, dots and parentheses are ignored and "+58" stands for the leading 0.
/// Empty text stays empty.
std::string normal_phone(std::string_view field, std::string_view value);

/// True for the 24 federal entities, spelled as the screen offers them.
bool is_estado(std::string_view value);

/// Answers whether an address names one of this organization's logo files.
using OwnLogo = std::function<bool(std::string_view url)>;

/// Merges the members of `body` into `doc` (the organization's stored record). Known members are
/// checked and normalised; members the service keeps for itself (ids, kind of business, modules)
/// are ignored; any other member is kept as sent, so later screens can save theirs through the
/// same call. The whole change is refused (ValidationError) when one member is invalid, and
/// `doc` is then left as it was.
void merge_settings(boost::json::object& doc, const boost::json::object& body, const OwnLogo& own_logo);

/// The defaults of the members the organization screen reads, for a record that lacks them.
void fill_defaults(boost::json::object& doc);

}  // namespace negova::modules::organization
