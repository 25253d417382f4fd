#pragma once
// The result codes the web service answers in the "status" member. The client reads 401 as a
// lost session and 410 to 412 as the three ways a name is refused, so these numbers are part
// of the protocol.

namespace Services::Web::Status {

inline constexpr int Success = 200;
inline constexpr int InvalidParams = 300;
inline constexpr int Insufficient = 310;  // coins, gems, cards or medals short
inline constexpr int NotFound = 315;
inline constexpr int NotAllowed = 320;      // the rules refuse it in the account's current state
inline constexpr int ReplayMismatch = 330;  // the match record does not replay to the result
inline constexpr int NoRoomWaiting = 380;
inline constexpr int AccountNotFound = 401;
inline constexpr int Maintenance = 405;
inline constexpr int NameLength = 410;
inline constexpr int NameTaken = 411;
inline constexpr int NameCharacters = 412;
inline constexpr int Failed = 500;

}  // namespace Services::Web::Status
