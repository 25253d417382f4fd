#pragma once
// Pictures named by address (news and shop pictures), fetched once with an HTTP GET and kept
// for the run. The configuration manager and the utility class each keep their own cache.
// A failed fetch sets no picture and calls no callback; a hidden image stays hidden.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Corvane::SDK {

// The whole downloaded image (pivot at its centre), as the bytes that came.
struct Picture {
    std::string bytes;
};

class PictureCache {
  public:
    // How a picture reaches an image belongs to the UI toolkit; it is installed here.
    using Presenter = std::function<void(Engine::Image&, const Picture&)>;

    void Download_img(const std::string& img_url, Engine::Image* image,
                      std::function<void()> callback = {}, bool disabledBeforeDone = false);
    const Picture* Find(const std::string& url) const;
    size_t size() const { return _cache.size(); }

    static PictureCache& NewsImages();     // GameInfoManager's cachedNewsImg
    static PictureCache& UtilityImages();  // UGM_Utility's cachedImages
    static void SetPresenter(Presenter presenter);

  private:
    void Show(Engine::Image* image, const Picture& picture, const std::function<void()>& callback);

    std::map<std::string, std::shared_ptr<const Picture>> _cache;
};

}  // namespace Corvane::SDK
