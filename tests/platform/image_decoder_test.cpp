/*
 * Feeds fixture pictures and broken byte strings to decodeImage and checks either the pixels or
 * the start of the error text. fixture() reads a whole file into a string. The two decoding tests
 * compare size and RGBA values, while the refusal test runs a table of cases through errorOf(),
 * which turns an ImageError into text.
 */
#include "backends/image_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace digsite::testing {
namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(DIGSITE_IMAGE_FIXTURES) / name, std::ios::binary);
    // A missing fixture is reported by name here, and the test goes on with an empty string;
    // ASSERT_TRUE would not compile in a function that returns a value.
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only ImageError is caught, so an exception of an unrelated type escapes and fails the test.
std::string errorOf(std::string_view bytes, const ImageLimits& limits = {}) {
    try {
        decodeImage(bytes, limits);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ImageDecoder, PngDecodesToExactRgbaRowsTopDown) {
    const DecodedImage image = decodeImage(fixture("thumb.png"));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.rgba.size(), 4u * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes a pixel, rows without padding: x = 2, y = 1 starts at byte (1 * 4 + 2) *
            // 4 = 24 and must hold 120, 100, 200, 253. Every pixel differs, so a flipped row or
            // swapped channel shows.
            const std::uint8_t* p = &image.rgba[(y * 4 + x) * 4];
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{x * 60, y * 100, 200, 255 - x}))
                << x << "," << y;
        }
}

TEST(ImageDecoder, JpegDecodesColourAndGreyToOpaqueRgba) {
    const DecodedImage colour = decodeImage(fixture("thumb.jpg"));
    ASSERT_EQ(colour.width, 16);
    ASSERT_EQ(colour.height, 8);
    ASSERT_EQ(colour.rgba.size(), 16u * 8 * 4);
    // Lossy: near the encoded (200, 40, 90).
    EXPECT_NEAR(colour.rgba[0], 200, 6);
    EXPECT_NEAR(colour.rgba[1], 40, 6);
    EXPECT_NEAR(colour.rgba[2], 90, 6);
    EXPECT_EQ(colour.rgba[3], 255);
    const DecodedImage grey = decodeImage(fixture("gray.jpg"));
    ASSERT_EQ(grey.rgba.size(), 8u * 8 * 4);
    // A grey sample must be copied to all three colour channels, hence exact equality here
    // although the value itself is lossy.
    EXPECT_EQ(grey.rgba[0], grey.rgba[1]);
    EXPECT_EQ(grey.rgba[1], grey.rgba[2]);
    EXPECT_NEAR(grey.rgba[0], 200, 6);
}

TEST(ImageDecoder, RefusesOtherFormatsDamageAndPicturesOverTheLimits) {
    const std::string png = fixture("thumb.png");
    const std::string jpeg = fixture("thumb.jpg");
    struct Case {
        const char* label;
        std::string bytes;
        ImageLimits limits;
        std::string error;  // its start
    };
    // Empty limits mean the defaults, 2048x2048 by the messages. One side over is enough: 4x3
    // fails against 3x3 by its width alone. The 8-byte PNG prefix is just the signature, so the
    // format is recognised and the error must say damaged.
    const Case cases[] = {
        {"huge PNG header",
         fixture("huge.png"),
         {},
         "picture of 30000x30000 is larger than the limit of 2048x2048"},
        {"wide JPEG",
         fixture("wide.jpg"),
         {},
         "picture of 3000x8 is larger than the limit of 2048x2048"},
        {"tight limits", png, {3, 3}, "picture of 4x3 is larger than the limit of 3x3"},
        {"PNG cut short", png.substr(0, png.size() - 20), {}, "damaged PNG: "},
        {"PNG header only", png.substr(0, 8), {}, "damaged PNG: "},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() / 2), {}, "damaged JPEG: "},
        {"JPEG header only", jpeg.substr(0, 3), {}, "damaged JPEG: "},
        {"GIF", "GIF89a\x01\x00\x01\x00", {}, "not a PNG or JPEG picture"},
        {"HTML error page", "<html>404</html>", {}, "not a PNG or JPEG picture"},
        {"empty", "", {}, "no picture: the body is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string error = errorOf(c.bytes, c.limits);
        // Only the start is compared, which leaves the decoder's own detail after "damaged PNG: "
        // free to vary.
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

}  // namespace
}  // namespace digsite::testing
