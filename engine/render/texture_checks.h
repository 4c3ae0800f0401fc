#pragma once
// Argument checks both backends share, so a caller's mistake fails the same
// way headless and in a window.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

inline void CheckTexturePixels(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba)
    throw std::invalid_argument("a texture needs a positive size and pixels, got " + std::to_string(width) + "x" +
                                std::to_string(height));
}

/// Without indices the vertices are taken three by three.
inline void CheckTriangles(int vertexCount, const int* indices, int indexCount) {
  int corners = indices ? indexCount : vertexCount;
  if (vertexCount < 0 || indexCount < 0 || corners % 3 != 0)
    throw std::invalid_argument("triangles need a multiple of 3 corners, got " + std::to_string(corners));
  for (int i = 0; indices && i < indexCount; ++i)
    if (indices[i] < 0 || indices[i] >= vertexCount)
      throw std::out_of_range("triangle index " + std::to_string(indices[i]) + " outside " +
                              std::to_string(vertexCount) + " vertices");
}

}  // namespace engine
