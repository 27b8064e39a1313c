#pragma once
// Where the service reads the day's rates: the public exchange-rate service.

#include "modules/tasa/tasa_types.hpp"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace negova::modules::tasa {

/// The source could not give the official rate; what() says why, for the log.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RateSource {
public:
    virtual ~RateSource() = default;
    /// The official dollar rate of today and whatever history the source has.
    /// Throws SourceError when the official rate cannot be read.
    virtual std::vector<Observation> fetch() = 0;
};

/// The public service's paths under `base_url`: /v1/dolares/oficial (the current official
/// dollar), /v1/historicos/dolares and /v1/historicos/euros (series of {fecha, fuente, promedio}).
class PublicRateSource : public RateSource {
public:
    PublicRateSource(std::string base_url, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<Observation> fetch() override;

private:
    std::string base_url_;
    std::chrono::milliseconds timeout_;
};

}  // namespace negova::modules::tasa
