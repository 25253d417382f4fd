#pragma once
// Binds a label to a term: the Text on the same object shows the term's translation, and
// shows it again when the term or the language changes.

#include <string>

#include "engine/core/Component.h"

namespace Engine {

class Localize : public Component {
  public:
    const std::string& term() const { return _term; }
    // Shows the translation at once; an empty term leaves the label as it is.
    void SetTerm(std::string term);
    void Refresh();

    ~Localize() override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::string _term;
    int _token = 0;
};

}  // namespace Engine
