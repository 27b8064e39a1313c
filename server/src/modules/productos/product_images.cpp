/*
 * Connects product picture upload, deletion and cleanup to an ImageStore built for kProductImages.
 * The organization comes from writing_org(actor), and product references are found through
 * repo::docs_containing. remove refuses an address outside the organization or a missing file, and
 * refuses any picture a product record still names. sweep_unused gives the store a predicate that
 * asks which files an organization's records name, building each organization's set once per
 * sweep.
 */
#include "modules/productos/product_images.hpp"

#include "http/errors.hpp"
#include "modules/productos/productos_repo.hpp"
#include "modules/productos/productos_service.hpp"

#include <limits>
#include <map>

namespace negova::modules::productos {

using http::ApiError;
using http::Errc;

std::string ProductImages::upload(const http::Actor& actor, std::string_view bytes, std::string_view base) const {
    return store_.save(writing_org(actor), bytes, base);
}

void ProductImages::remove(const http::Actor& actor, std::string_view url, std::string_view base) const {
    const auto& org = writing_org(actor);
    const auto image = store_.parse_url(url, base);
    // A foreign organization's address and a missing file give the same 404, so one organization
    // cannot probe another's files.
    if (!image || image->org_id != org || !store_.read(image->org_id, image->file)) {
        throw ApiError(Errc::not_found, "Imagen no encontrada");
    }
    const bool in_use = ctx_.db.read_value(
        [&](db::Tx& tx) { return !repo::docs_containing(tx, org, image->file, 1).empty(); });
    if (in_use) throw ApiError(Errc::conflict, "La imagen está en uso por un producto; quítala del producto primero");
    store_.remove(org, url, base);
}

std::size_t ProductImages::sweep_unused() const {
    std::map<std::string, std::set<std::string>> named;
    const auto referenced = [&](const uploads::ImageName& image) {
        auto it = named.find(image.org_id);
        // The organization's named files are gathered on its first image and reused for the rest
        // of this sweep.
        if (it == named.end()) it = named.emplace(image.org_id, named_files(image.org_id)).first;
        return it->second.contains(image.file);
    };
    // The store receives the age in whole seconds.
    return store_.sweep(referenced, std::chrono::duration_cast<std::chrono::seconds>(kUnusedImageAge));
}

// One pass over the records that name any picture, rather than one search per file.
std::set<std::string> ProductImages::named_files(const std::string& org_id) const {
    // File names are taken from record text as whatever follows this path prefix up to the next
    // double quote.
    const std::string marker = std::string(kProductImages.served_path) + org_id + "/";
    const auto docs = ctx_.db.read_value([&](db::Tx& tx) {
        return repo::docs_containing(tx, org_id, marker, std::numeric_limits<std::int64_t>::max());
    });
    std::set<std::string> files;
    for (const auto& doc : docs) {
        // Every occurrence in a record counts, and a name with no closing quote runs to the end of
        // the text.
        for (auto at = doc.find(marker); at != std::string::npos; at = doc.find(marker, at + 1)) {
            const auto start = at + marker.size();
            const auto end = doc.find('"', start);
            files.insert(doc.substr(start, end == std::string::npos ? std::string::npos : end - start));
        }
    }
    return files;
}

}  // namespace negova::modules::productos
