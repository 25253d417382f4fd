/*
 * Fills the widgets of one news entry from its record, skipping those not assigned, and requests
 * the picture from the shared news picture cache.
 */
#include "game/menu/S_NewsContent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/backend/api/PictureCache.h"

namespace Corvane::Menu {

// Works on a copy; a date without slashes comes back unchanged.
std::string S_NewsContent::DateText(const std::string& dateCreated) {
    std::string out = dateCreated;
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

void S_NewsContent::InitializeNewsContent(const Core::NewsDataDetails& details, bool isSeenNews) {
    if (titleText) titleText->SetText(details.title);
    if (contentText) contentText->SetText(details.content);
    if (dateText) dateText->SetText(DateText(details.date_created));
    if (newsImage) {
        // Set both ways, so an entry without an address hides its picture object and requests no
        // download.
        newsImage->gameObject().SetActive(!details.img_url.empty());
        if (!details.img_url.empty())
            SDK::PictureCache::NewsImages().Download_img(details.img_url, newsImage.get());
    }
    // A click action is not carried out; such an entry takes no taps.
    if (button && !details.click_action.empty()) button->interactable = false;
    if (newLabel) newLabel->SetActive(!isSeenNews);
}

}  // namespace Corvane::Menu
