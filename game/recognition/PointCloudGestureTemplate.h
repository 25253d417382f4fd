#pragma once
// One stored sample of one pattern: its name (category plus a numeric suffix), its prepared
// cloud of 64 points (unit box on the longer side, centred on its centroid, screen y up), the
// stroke number of every recorded point, and the size of its normalised box. The template
// maker records points through BeginPoints / AddPoint / EndPoints; the store loads prepared
// ones. The cloud the fast matcher reads and the category are derived once and kept.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/recognition/PatternsUtils.h"
#include "game/recognition/PreparedCloud.h"

namespace PatternRecognition {

class PointCloudGestureTemplate {
  public:
    PointCloudGestureTemplate() = default;
    explicit PointCloudGestureTemplate(std::string templateName);
    // A template as the store holds it, already prepared.
    PointCloudGestureTemplate(std::string templateName, std::vector<Point> positions,
                              std::vector<int> strokeIds, int strokeCount, Point size);

    PointCloudGestureTemplate(const PointCloudGestureTemplate& other);
    PointCloudGestureTemplate& operator=(const PointCloudGestureTemplate& other);
    PointCloudGestureTemplate(PointCloudGestureTemplate&&) noexcept = default;
    PointCloudGestureTemplate& operator=(PointCloudGestureTemplate&&) noexcept = default;

    void BeginPoints();
    void AddPoint(int stroke, Point p);
    void AddPoint(int stroke, float x, float y) { AddPoint(stroke, Point{x, y}); }
    // Resamples the recorded points to 64, normalises and centres them. A recording without
    // two distinct points cannot be scaled and leaves the template without points, so it can
    // never match anything.
    void EndPoints();
    void Normalize();
    void InitPointCloudGestureTemplate(std::vector<Point> points);

    void SetTemplateName(std::string name);

    const std::vector<Point>& Points() const { return _positions; }
    const std::string& TemplateName() const { return _templateName; }
    // ParseName of the template name.
    const std::string& Category() const { return _category; }
    Point Size() const { return _size; }
    float Width() const { return _size.x; }
    float Height() const { return _size.y; }
    int PointCount() const { return static_cast<int>(_positions.size()); }
    int StrokeCount() const { return _strokeCount; }
    Point GetPosition(int index) const { return _positions.at(static_cast<size_t>(index)); }
    int GetStrokeId(int index) const { return _strokeIds.at(static_cast<size_t>(index)); }
    const std::vector<int>& StrokeIds() const { return _strokeIds; }

    static Point Centroid(std::span<const Point> points) { return PatternsUtils::Centroid(points); }
    static std::vector<Point> TranslateTo(std::span<const Point> points, Point p) {
        return PatternsUtils::TranslateTo(points, p);
    }

    // The positions with their turning angles, laid out for the fast matcher.
    const PreparedCloud& Cloud() const;

  private:
    void Changed() { _cloud.reset(); }

    std::string _templateName;
    std::string _category;
    std::vector<Point> _positions;
    std::vector<int> _strokeIds;
    int _strokeCount = 0;
    Point _size{0.0f, 0.0f};
    mutable std::unique_ptr<PreparedCloud> _cloud;
};

}  // namespace PatternRecognition
