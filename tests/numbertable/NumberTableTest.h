// What the number table's tests share: the file helpers of the file layer's tests, and the
// value that a failed read must leave in its target.
#pragma once

#include "files/TestFiles.h"

#include <cstdint>

namespace numbertable::test {

using files::test::namesIn;
using files::test::newFileIn;
using files::test::readBytes;
using files::test::TempDir;
using files::test::writeBytes;

// No table holds it: a read that fails leaves its target at this value.
inline constexpr std::int32_t Sentinel = -424242;

} // namespace numbertable::test
