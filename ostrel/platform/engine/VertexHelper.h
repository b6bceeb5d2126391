#pragma once

#include <vector>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

struct UIVertex {
    Vector3 position{};
    Ostrel::Color color = Ostrel::Color::White();
    Vector2 uv{};
};

// The vertex and triangle buffer a graphic's mesh-building step fills.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(UIVertex vertex) { vertices_.push_back(vertex); }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& Vertices() const { return vertices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace Ostrel
