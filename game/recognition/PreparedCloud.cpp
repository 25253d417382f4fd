#include "game/recognition/PreparedCloud.h"

#include <algorithm>
#include <cmath>

#include "game/recognition/S_Recognizer.h"

namespace PatternRecognition {

PreparedCloud PreparedCloud::From(std::span<const Point> points) {
    PreparedCloud cloud;
    cloud.count = static_cast<int>(points.size());
    cloud.x.resize(points.size());
    cloud.y.resize(points.size());
    const std::vector<float> theta = S_Recognizer::ComputeLocalShapeDescriptors(points);
    cloud.theta = theta;
    bool finite = !points.empty();
    for (size_t i = 0; i < points.size(); ++i) {
        cloud.x[i] = points[i].x;
        cloud.y[i] = points[i].y;
        finite = finite && std::isfinite(points[i].x) && std::isfinite(points[i].y) &&
                 std::isfinite(theta[i]);
    }
    cloud.usable = finite;
    if (finite) {
        for (const Point& p : points) {
            const int cx = std::clamp(static_cast<int>((p.x + 1.0f) * 4.0f), 0, 7);
            const int cy = std::clamp(static_cast<int>((p.y + 1.0f) * 4.0f), 0, 7);
            cloud.occupancy |= uint64_t{1} << (cy * 8 + cx);
        }
    }
    return cloud;
}

}  // namespace PatternRecognition
