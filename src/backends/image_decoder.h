#pragma once
// Pictures decoded from downloaded bytes (promotion thumbnails): PNG through libpng and JPEG
// through libjpeg-turbo, both kept up to date by the distribution. The size is read from the
// header and checked against the limits before any pixel is decoded, so a small file that
// claims a huge picture costs nothing. Damaged data is refused rather than shown half-grey:
// the bytes come from outside.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace digsite {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 8-bit RGBA, rows top to bottom
};

struct ImageLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
};

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ImageError with the reason: not a PNG or JPEG, damaged or cut short, larger than
// the limits.
DecodedImage decodeImage(std::string_view bytes, const ImageLimits& limits = {});

}  // namespace digsite
