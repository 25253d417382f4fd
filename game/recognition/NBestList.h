#pragma once
// The ranked answer of a batch classification: every template with its distance, best first,
// and the texts the batch test's data report writes of it.

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace PatternRecognition {

struct NBestResult {
    std::string name;
    double score = -1.0;
    double distance = -1.0;
    double angle = 0.0;

    bool IsEmpty() const { return score == -1.0; }
    // Orders by score, smaller first: negative, zero or positive.
    int CompareTo(const NBestResult& other) const;
    // Throws std::invalid_argument("object is not a Result") for anything else.
    int CompareTo(const std::any& other) const;
};

class NBestList {
  public:
    static const NBestList Empty;

    void AddResult(std::string name, double score, double distance, double angle);
    // Best (smallest score) first; equal scores keep the order they were added in.
    void SortDescending();

    bool IsEmpty() const { return _results.empty(); }
    std::string Name() const { return _results.empty() ? std::string() : _results[0].name; }
    double Score() const { return _results.empty() ? -1.0 : _results[0].score; }
    double Distance() const { return _results.empty() ? -1.0 : _results[0].distance; }
    double Angle() const { return _results.empty() ? 0.0 : _results[0].angle; }
    std::optional<NBestResult> Item(int index) const;
    int Count() const { return static_cast<int>(_results.size()); }

    std::vector<std::string> Names() const;
    std::vector<double> Scores() const;
    std::string NamesString() const;
    std::string ScoresString() const;

  private:
    std::vector<NBestResult> _results;
};

}  // namespace PatternRecognition
