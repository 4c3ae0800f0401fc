/*
 * Builds, multiplies, inverts and applies the 4×4 matrices. Vectors are columns, so in A * B the
 * right factor acts first, and an object's position sits in m[3]. Each builder starts from the
 * identity that a new Mat4 holds and sets only the entries that differ. LookAt and Perspective
 * agree on a camera looking down -z.
 */
#include "engine/scene/math.h"

#include <utility>

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

static Mat4 RotX(float a) {
  Mat4 r;
  float c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

// A positive quarter turn takes +z to +x.
static Mat4 RotY(float a) {
  Mat4 r;
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

static Mat4 RotZ(float a) {
  Mat4 r;
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Mat4 Mat4::RotationEuler(Vec3 d) {
  return RotY(d.y * kDegToRad) * RotX(d.x * kDegToRad) * RotZ(d.z * kDegToRad);
}

// Scale acts first, along the object's own axes, and the translation last, so it is neither scaled
// nor turned.
Mat4 Mat4::TRS(Vec3 t, Vec3 e, Vec3 s) { return Translation(t) * RotationEuler(e) * Scale(s); }

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  // At 90 degrees t is 1, so a point as high as it is far away lands on the edge, y = 1.
  float t = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  r.m[2][2] = (f + n) / (n - f);
  // Makes w equal -z, the distance ahead of the camera; after the divide, depth runs from -1 at n
  // to 1 at f.
  r.m[2][3] = -1;
  r.m[3][2] = 2 * f * n / (n - f);
  r.m[3][3] = 0;
  return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = (target - eye).Normalized();
  // `up` must not be parallel to the view direction: the cross product would be zero and x and y
  // of every point would collapse to 0.
  Vec3 s = f.Cross(up).Normalized();
  Vec3 u = s.Cross(f);
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][0] = s.y;
  r.m[2][0] = s.z;
  r.m[0][1] = u.x;
  r.m[1][1] = u.y;
  r.m[2][1] = u.z;
  r.m[0][2] = -f.x;
  r.m[1][2] = -f.y;
  r.m[2][2] = -f.z;
  r.m[3][0] = -s.Dot(eye);
  r.m[3][1] = -u.Dot(eye);
  r.m[3][2] = f.Dot(eye);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Vec3 Mat4::Project(Vec3 p, float* wOut) const {
  Vec3 q = TransformPoint(p);
  float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  if (wOut) *wOut = w;
  // With w = 0 the point comes back undivided; wOut lets the caller tell.
  if (w != 0) q = q * (1.0f / w);
  return q;
}

Mat4 Mat4::Inverse() const {
  // Gauss-Jordan on a copy; transforms here are always invertible.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c][r];
      a[r][c + 4] = (r == c) ? 1.0f : 0.0f;
    }
  for (int c = 0; c < 4; ++c) {
    // Taking the largest entry as pivot avoids dividing by zero or a tiny number, as on the
    // diagonal of a quarter turn.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    float d = a[c][c];
    // A singular matrix, such as one with a zero scale, gives the identity.
    if (d == 0) return Mat4{};
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Copied first, because the loop overwrites a[r][c].
      float f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
  return out;
}

}  // namespace engine
