#pragma once
// Puts the identity operations and the development providers' sign-in road on HTTP paths, and
// answers every refusal of the transport (unknown path, body too large) in the same error shape.

#include <memory>
#include <vector>

#include "services/http/HttpRouter.h"
#include "services/identity/DevelopmentProvider.h"
#include "services/identity/IdentityService.h"

namespace Services::Identity {

void AddIdentityRoutes(Http::HttpRouter& router, std::shared_ptr<IdentityService> service);
void AddDevelopmentRoutes(Http::HttpRouter& router, std::shared_ptr<DevelopmentProvider> provider);

Http::HttpResponse ToHttp(const Reply& reply);

}  // namespace Services::Identity
