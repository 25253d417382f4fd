#include "game/recognition/PreparedCloud.h"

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
    return cloud;
}

}  // namespace PatternRecognition
