/*
 * Applies and combines the 4x4 transforms that place vertices, scopes and proto instances.
 */
#include "model/model.h"

namespace vantexer {

Vec3 Matrix4::Apply(const Vec3& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * other.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

// The comparison is exact: a product that should cancel out but keeps a rounding error does not
// count as the identity.
bool Matrix4::IsIdentity() const { return *this == Matrix4{}; }

}  // namespace vantexer
