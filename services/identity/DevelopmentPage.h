#pragma once
// The sign-in page of a development provider: pick a test user, sign in or cancel. Every value
// taken from the request is escaped before it is written into the page.

#include <string>

namespace Services::Identity {

struct DevelopmentPageFields {
    std::string providerId;
    std::string action;  // where the form posts
    std::string redirectUri;
    std::string state;
    std::string codeChallenge;
    std::string codeChallengeMethod;
    std::string nonce;
    std::string loginHint;  // the user id offered first
    // "allow" or "cancel": the page answers by itself, for scripted browser runs.
    std::string autoChoice;
};

std::string RenderDevelopmentPage(const DevelopmentPageFields& fields);
std::string HtmlEscape(const std::string& text);

}  // namespace Services::Identity
