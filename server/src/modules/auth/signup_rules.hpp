#pragma once
// The sign-up form's rules, repeated on the service. Each refusal is a ValidationError
// naming the wire field, with the Spanish text the screen would show.

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::auth {

/// Letters (accented Latin included), spaces, "-" and "'", at most 50 characters; answered with
/// single spaces and each word and hyphen-separated part capitalised ("maría  pérez-lópez" → "María Pérez-López").
std::string person_name(std::string_view field, std::string_view value);
/// Trimmed, lower-cased local@domain.tld in Unicode NFC: the form accounts are stored and found by.
std::string normal_email(std::string_view field, std::string_view value);
/// normal_email() for a lookup: nothing for text that cannot be an account's address.
std::optional<std::string> lookup_email(std::string_view value);
/// Eleven digits starting with an operator prefix: 0412, 0422, 0414, 0424, 0416, 0426.
std::string mobile_phone(std::string_view field, std::string_view value);
/// Upper-cased; exactly 8 characters from A–Z and 2–9 without I, O, 0 and 1.
std::string referral_code(std::string_view field, std::string_view value);

/// The kinds of business a sign-up may choose ("starter": inventario y ventas; "food": negocio de comida).
bool is_signup_plan(std::string_view plan);
/// Billing cycles a sign-up may name: "monthly" (default) or "yearly".
bool is_billing_cycle(std::string_view cycle);

}  // namespace negova::modules::auth
