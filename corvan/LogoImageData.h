#pragma once

#include <cstddef>

namespace corvan::detail
{
/** The logo as PNG bytes, written by the logogen tool. */
extern const unsigned char kLogoPng[];
/** Number of bytes in kLogoPng. */
extern const std::size_t kLogoPngSize;
} // namespace corvan::detail
