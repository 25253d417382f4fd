/*
 * Hands out four function-local static records, each built on its first request and shared by all
 * callers. Make writes the status again on each call, so a changed status is restored while other
 * fields stay as they were left.
 */
#include "game/account/ResultRecords.h"

namespace Corvane::SDK {

namespace {
Core::GenericJson& Make(Core::GenericJson& record, int status) {
    record.status = status;
    return record;
}
}  // namespace

Core::GenericJson& ResultRecords::SuccessOperation() {
    static Core::GenericJson r;
    return Make(r, successOperationStatus);
}
Core::GenericJson& ResultRecords::UserCancelledOperation() {
    static Core::GenericJson r;
    return Make(r, userCancellationStatus);
}
Core::GenericJson& ResultRecords::ExistingCredentialsFound() {
    static Core::GenericJson r;
    return Make(r, existingCredentialsStatus);
}
Core::GenericJson& ResultRecords::FaultInOperation() {
    static Core::GenericJson r;
    return Make(r, faultInOperationStatus);
}

}  // namespace Corvane::SDK
