/*
 * Fetches pictures by address and shows them in images, keeping the bytes of each successful fetch
 * in memory. Download_img answers from the cache at once, or starts a GET whose handler stores the
 * picture and then shows it. The two shared caches hold separate entries but use the same
 * presenter.
 */
#include "game/backend/api/PictureCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/backend/api/CorvaneAPI.h"

namespace Corvane::SDK {

namespace {
PictureCache::Presenter& CurrentPresenter() {
    static PictureCache::Presenter presenter;
    return presenter;
}
}  // namespace

PictureCache& PictureCache::NewsImages() {
    static PictureCache cache;
    return cache;
}

PictureCache& PictureCache::UtilityImages() {
    static PictureCache cache;
    return cache;
}

void PictureCache::SetPresenter(Presenter presenter) {
    CurrentPresenter() = std::move(presenter);
}

const Picture* PictureCache::Find(const std::string& url) const {
    auto it = _cache.find(url);
    return it == _cache.end() ? nullptr : it->second.get();
}

void PictureCache::Show(Engine::Image* image, const Picture& picture,
                        const std::function<void()>& callback) {
    // Without an image the callback is not called either.
    if (!image) return;
    if (CurrentPresenter()) CurrentPresenter()(*image, picture);
    // The image is activated even if it was not hidden beforehand, and before the callback runs.
    image->gameObject().SetActive(true);
    if (callback) callback();
}

void PictureCache::Download_img(const std::string& img_url, Engine::Image* image,
                                std::function<void()> callback, bool disabledBeforeDone) {
    if (disabledBeforeDone && image) image->gameObject().SetActive(false);
    if (const Picture* cached = Find(img_url)) {
        Show(image, *cached, callback);
        return;
    }
    CorvaneAPI* api = CorvaneAPI::CreateAPI();
    if (!api) return;
    Engine::Ref<Engine::Image> target(image);
    // The handler captures this, so the cache has to outlive the request. The two shared caches
    // are statics and live until the program exits.
    api->http().Get(
        img_url, CorvaneAPI::TimeoutDuration,
        [this, img_url, target, callback](const Engine::HttpResponse& r) {
            if (r.isNetworkError || r.isHttpError || r.body.empty()) {
                Engine::Log::Warning("Picture download failed: " + img_url + " (" + r.error + ")");
                return;
            }
            auto& slot = _cache[img_url];
            // Two requests for one address can be under way together, as nothing is cached until
            // the first answers. The first picture stays, so pointers handed out by Find remain
            // valid.
            if (!slot) slot = std::make_shared<const Picture>(Picture{r.body});
            // The image may have gone while the request ran; the picture is cached all the same.
            if (target) Show(target.get(), *slot, callback);
        });
}

}  // namespace Corvane::SDK
