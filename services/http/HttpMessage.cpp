/*
 * Finds request headers by a linear scan; HasHeader tells an absent header from an empty one.
 */
#include "services/http/HttpMessage.h"

#include <strings.h>

namespace Services::Http {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// The view points into the stored header, so it must not outlive the request.
std::string_view HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return {};
}

bool HttpRequest::HasHeader(std::string_view name) const {
    for (const auto& header : headers)
        if (SameName(header.first, name)) return true;
    return false;
}

}  // namespace Services::Http
