/*
 * Holds the error table, which maps each Errc to its stable code, HTTP status and default Spanish
 * message, and builds ApiError from it. error_info indexes the table by the enum's numeric value,
 * so the rows must stay in the enum's order.
 */
#include "http/errors.hpp"

#include <array>

namespace negova::http {
namespace {

constexpr std::array kErrors{
    ErrorInfo{Errc::bad_request, "bad_request", 400, "Solicitud inválida"},
    ErrorInfo{Errc::invalid_json, "invalid_json", 400, "El cuerpo de la solicitud no es JSON válido"},
    ErrorInfo{Errc::unauthorized, "unauthorized", 401, "Debes iniciar sesión"},
    ErrorInfo{Errc::forbidden, "forbidden", 403, "No tienes permiso para realizar esta acción"},
    ErrorInfo{Errc::route_not_found, "route_not_found", 404, "Ruta no encontrada"},
    ErrorInfo{Errc::not_found, "not_found", 404, "No encontrado"},
    ErrorInfo{Errc::method_not_allowed, "method_not_allowed", 405, "Método no permitido"},
    ErrorInfo{Errc::conflict, "conflict", 409, "Ya existe"},
    ErrorInfo{Errc::payload_too_large, "payload_too_large", 413, "La solicitud es demasiado grande"},
    ErrorInfo{Errc::unsupported_media_type, "unsupported_media_type", 415,
              "El cuerpo debe ser JSON (Content-Type: application/json)"},
    ErrorInfo{Errc::invalid_input, "invalid_input", 422, "Los datos enviados no son válidos"},
    ErrorInfo{Errc::too_many_requests, "too_many_requests", 429,
              "Demasiadas solicitudes. Intenta de nuevo en unos minutos."},
    ErrorInfo{Errc::internal, "internal", 500, "Error interno del servidor"},
    ErrorInfo{Errc::unavailable, "unavailable", 503, "El servicio no está disponible en este momento"},
};

}  // namespace

// std::array::at throws std::out_of_range for a value past the last row, rather than reading
// outside the table.
const ErrorInfo& error_info(Errc errc) {
    // The table is in enum order; a mismatch is a programming error caught by the tests.
    return kErrors.at(static_cast<std::size_t>(errc));
}

// An empty message is replaced by the row's text, e.g. ApiError(Errc::conflict) reads "Ya existe".
// A handler's own text, as in the dispatcher tests, replaces that default.
ApiError::ApiError(Errc errc, std::string message, boost::json::value data)
    : std::runtime_error(message.empty() ? std::string(error_info(errc).message) : std::move(message)),
      errc(errc),
      data(std::move(data)) {}

}  // namespace negova::http
