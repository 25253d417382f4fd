#pragma once
// The base of every web-service answer, and the error handed to every failure callback.
// Status 200 means success.

#include <string>

#include "common/records/JsonRecord.h"

namespace Corvane::Core {

struct GenericJson {
    int status = 0;
    std::string description;
    std::string message;

    bool IsSuccess() const { return status == 200; }

    bool operator==(const GenericJson&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("status", r.status);
        a("description", r.description);
        a("message", r.message);
    }
};

}  // namespace Corvane::Core
