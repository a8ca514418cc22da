/*
 * Builds and combines the 4x4 transforms used for placing models, viewing and projecting. Vectors
 * count as columns, so in a product the right-hand matrix acts first. Default construction gives
 * the identity, and the inverse falls back on that.
 */
#pragma once
#include <cmath>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"

// A 4x4 matrix, column-major as GL reads it: m[column * 4 + row].
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  // Sums row times column. With a * b a point goes through b first, then a, which is why a
  // projection stands to the left of a view.
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  Vec3 transformPoint(const Vec3& p) const {
    // For affine matrices such as those of trs() the bottom row is 0, 0, 0, 1, so w is 1 and the
    // division is skipped. A w of 0 returns the undivided sum instead of infinities.
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3), at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
           at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return w != 0.0f && w != 1.0f ? r / w : r;
  }
  // The clip-space w of a point (its depth in front of a perspective camera).
  float clipW(const Vec3& p) const { return at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3); }

  // Scale, then rotate, then translate.
  static Mat4 trs(const Vec3& t, const Quat& q, const Vec3& s) {
    // The columns of the matrix are the images of the three axes: each is stretched first and
    // turned afterwards, so a non-uniform scale stays along the object's own axes.
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m[0] = x.x; r.m[1] = x.y; r.m[2] = x.z; r.m[3] = 0;
    r.m[4] = y.x; r.m[5] = y.y; r.m[6] = y.z; r.m[7] = 0;
    r.m[8] = z.x; r.m[9] = z.y; r.m[10] = z.z; r.m[11] = 0;
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; r.m[15] = 1;
    return r;
  }
  // The inverse of a pose without scale (a camera's view).
  static Mat4 inversePose(const Vec3& t, const Quat& q) {
    Quat inv = q.inverse();
    Vec3 x = inv * Vec3{1, 0, 0}, y = inv * Vec3{0, 1, 0}, z = inv * Vec3{0, 0, 1};
    // Undoing p -> q * p + t means inv * (p - t), hence the turned, negated position. With no
    // rotation and t = (0, 0, 5) the last column holds (0, 0, -5).
    Vec3 it = inv * (-t);
    Mat4 r;
    r.m[0] = x.x; r.m[1] = x.y; r.m[2] = x.z; r.m[3] = 0;
    r.m[4] = y.x; r.m[5] = y.y; r.m[6] = y.z; r.m[7] = 0;
    r.m[8] = z.x; r.m[9] = z.y; r.m[10] = z.z; r.m[11] = 0;
    r.m[12] = it.x; r.m[13] = it.y; r.m[14] = it.z; r.m[15] = 1;
    return r;
  }
  // The general inverse (cofactors); identity when singular.
  Mat4 inverse() const {
    // Each entry of inv is a signed 3x3 cofactor, already transposed into its final place; the
    // division by the determinant comes last.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing four cofactors computed above. Just an exact 0
    // counts as singular; a tiny determinant still divides and gives large entries.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    if (det == 0.0f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
  }
  // Maps left..right and bottom..top to -1..1 and flips z. Swapped edges flip an axis: ortho(0,
  // 800, 600, 0) sends y = 0 to 1 and y = 600 to -1. Opposite edges must differ, or the scale
  // divides by zero.
  static Mat4 ortho(float left, float right, float bottom, float top) {
    Mat4 r;
    r.at(0, 0) = 2 / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(2, 2) = -1;
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    return r;
  }
};
