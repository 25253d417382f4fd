/*
 * Holds a named set of points and prepares it for matching. A recording runs through BeginPoints,
 * AddPoint for each point and EndPoints, which resamples, scales and centres the points. Methods
 * that alter the points call Changed, and Cloud builds the matching form when it is first asked
 * for.
 */
#include "game/recognition/PointCloudGestureTemplate.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace PatternRecognition {

PointCloudGestureTemplate::PointCloudGestureTemplate(std::string templateName) {
    SetTemplateName(std::move(templateName));
}

PointCloudGestureTemplate::PointCloudGestureTemplate(std::string templateName,
                                                     std::vector<Point> positions,
                                                     std::vector<int> strokeIds, int strokeCount,
                                                     Point size)
    : _positions(std::move(positions)),
      _strokeIds(std::move(strokeIds)),
      _strokeCount(strokeCount),
      _size(size) {
    SetTemplateName(std::move(templateName));
}

// The prepared cloud is left out; the copy builds its own from the copied points when Cloud is
// called.
PointCloudGestureTemplate::PointCloudGestureTemplate(const PointCloudGestureTemplate& other)
    : _templateName(other._templateName),
      _category(other._category),
      _positions(other._positions),
      _strokeIds(other._strokeIds),
      _strokeCount(other._strokeCount),
      _size(other._size) {}

PointCloudGestureTemplate& PointCloudGestureTemplate::operator=(
    const PointCloudGestureTemplate& other) {
    if (this != &other) {
        _templateName = other._templateName;
        _category = other._category;
        _positions = other._positions;
        _strokeIds = other._strokeIds;
        _strokeCount = other._strokeCount;
        _size = other._size;
        // The target may already hold a cloud built from the points it had before.
        Changed();
    }
    return *this;
}

// Name and category are set together, so that the category keeps matching the name.
void PointCloudGestureTemplate::SetTemplateName(std::string name) {
    _templateName = std::move(name);
    _category = PatternsUtils::ParseName(_templateName);
}

void PointCloudGestureTemplate::BeginPoints() {
    _positions.clear();
    _strokeIds.clear();
    _strokeCount = 0;
    _size = {0.0f, 0.0f};
    Changed();
}

void PointCloudGestureTemplate::AddPoint(int stroke, Point p) {
    _positions.push_back(p);
    _strokeIds.push_back(stroke);
    Changed();
}

void PointCloudGestureTemplate::EndPoints() {
    // Counts distinct ids, not changes of id: 0, 0, 1, 0 gives 2.
    _strokeCount = static_cast<int>(std::set<int>(_strokeIds.begin(), _strokeIds.end()).size());
    // Points that are all equal, or include a value that is not finite, cannot be scaled, so the
    // template ends up without points. Past this test the path is not empty, which front() below
    // relies on.
    if (!PatternsUtils::HasExtent(_positions)) {
        _positions.clear();
        _size = {0.0f, 0.0f};
        Changed();
        return;
    }
    // Relative to the first point, so a recording far from the origin keeps its precision.
    _positions = PatternsUtils::Resample(PatternsUtils::TranslateTo(_positions, _positions.front()),
                                         PatternsUtils::SAMPLING_RESOLUTION);
    // Scaling puts the middle of the box at the origin, so the move to the centroid has to come
    // after it.
    Normalize();
    _positions = PatternsUtils::TranslateTo(_positions, PatternsUtils::Centroid(_positions));
    Changed();
}

void PointCloudGestureTemplate::Normalize() {
    const auto [min, max] = PatternsUtils::BoundingBox(_positions);
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // Written as a negated test so that NaN and the inverted box of an empty path return here too.
    if (!(std::max(w, h) > 0.0f)) return;  // nothing to scale
    const float s = 1.0f / std::max(w, h);
    // A 4 by 2 box gives a size of 1 by 0.5.
    _size = {w * s, h * s};
    _positions = PatternsUtils::NewScale(_positions);
    Changed();
}

// Takes the points as they are, without resampling, scaling or centring.
void PointCloudGestureTemplate::InitPointCloudGestureTemplate(std::vector<Point> points) {
    _positions = std::move(points);
    Changed();
}

// Although const, the first call stores the cloud, so first calls on one template must not run at
// the same time on several threads.
const PreparedCloud& PointCloudGestureTemplate::Cloud() const {
    if (!_cloud) _cloud = std::make_unique<PreparedCloud>(PreparedCloud::From(_positions, 32));
    return *_cloud;
}

}  // namespace PatternRecognition
