/*
 * Builds the sign-in page as one HTML string. RenderDevelopmentPage puts the request's values into
 * a form, passing them through HtmlEscape either directly or through Hidden. The form carries the
 * redirect address, state, challenge and nonce as hidden inputs, so the server need not remember
 * anything between showing the page and receiving the answer.
 */
#include "services/identity/DevelopmentPage.h"

namespace Services::Identity {

namespace {

std::string Hidden(const char* name, const std::string& value) {
    return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" +
           HtmlEscape(value) + "\">\n";
}

// An id with no entry here is shown as it stands, so a new provider still gets a usable title.
std::string ProviderName(const std::string& id) {
    if (id == "google.com") return "Google";
    if (id == "facebook.com") return "Facebook";
    if (id == "apple.com") return "Apple";
    return id;
}

}  // namespace

// Works in one pass over the input, so the "&" of an entity just written is never escaped again:
// a<b&c becomes a&lt;b&amp;c. Both quote characters are replaced because the result also goes
// inside attribute values.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string RenderDevelopmentPage(const DevelopmentPageFields& f) {
    std::string name = HtmlEscape(ProviderName(f.providerId));
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n"
        "<title>Sign in with " +
        name +
        " (development)</title>\n"
        "<style>body{font-family:sans-serif;max-width:24em;margin:3em auto}"
        "label,input,button{display:block;margin:.4em 0}</style></head><body>\n"
        "<h1>Sign in with " +
        name +
        "</h1>\n"
        "<p>Development provider: no real account is involved.</p>\n"
        "<form id=\"signin\" method=\"post\" action=\"" +
        HtmlEscape(f.action) +
        "\">\n"
        "<label>User id <input name=\"user\" id=\"user\" value=\"" +
        HtmlEscape(f.loginHint.empty() ? std::string("dev-user") : f.loginHint) +
        "\" maxlength=\"64\"></label>\n"
        "<label>Name <input name=\"name\" id=\"name\" value=\"Dev Player\" "
        "maxlength=\"64\"></label>\n" +
        Hidden("redirect_uri", f.redirectUri) + Hidden("state", f.state) +
        Hidden("code_challenge", f.codeChallenge) +
        Hidden("code_challenge_method", f.codeChallengeMethod) + Hidden("nonce", f.nonce) +
        "<button type=\"submit\" name=\"action\" value=\"allow\" id=\"allow\">Sign in</button>\n"
        "<button type=\"submit\" name=\"action\" value=\"cancel\" id=\"cancel\">Cancel</button>\n"
        "</form>\n";
    // The value goes into the script unescaped, which holds only because it must equal one of two
    // fixed words. Those words are also the ids of the two buttons, so renaming a button's id
    // breaks the automatic click.
    if (f.autoChoice == "allow" || f.autoChoice == "cancel") {
        page += "<script>document.getElementById('" + f.autoChoice + "').click();</script>\n";
    }
    page += "</body></html>\n";
    return page;
}

}  // namespace Services::Identity
