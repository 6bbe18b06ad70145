#include "backends/image_decoder.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>

#include <memory>
#include <string>

namespace digsite {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string tooLarge(long long width, long long height, const ImageLimits& limits) {
    return "picture of " + sizeText(width, height) + " is larger than the limit of " +
           sizeText(limits.maxWidth, limits.maxHeight);
}

// libpng's simplified reader reports errors in the image struct, with no longjmp of ours.
DecodedImage decodePng(std::string_view bytes, const ImageLimits& limits) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw ImageError(std::string("damaged PNG: ") + image.message);
    if (image.width == 0 || image.height == 0 ||
        image.width > static_cast<png_uint_32>(limits.maxWidth) ||
        image.height > static_cast<png_uint_32>(limits.maxHeight)) {
        const std::string reason = tooLarge(image.width, image.height, limits);
        png_image_free(&image);
        throw ImageError(reason);
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        const std::string reason = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        throw ImageError(reason);
    }
    return out;
}

// libjpeg reports errors through a callback that must not return; it jumps back to
// readJpeg. readJpeg's frame holds only pointers, set before the jump point and never
// changed, and the state it works on lives in the caller's frame, which the jump does not
// leave; so no destructor is skipped and nothing is clobbered. Warnings (damaged or cut-short
// data, which libjpeg would paint grey) are errors here.
struct JpegReader {
    jpeg_decompress_struct info;
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool tooLarge = false;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* reader = static_cast<JpegReader*>(info->client_data);
    (*info->err->format_message)(info, reader->message);
    std::longjmp(reader->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    if (level < 0) jpegFailed(info);  // a warning: the data is damaged
}

// False with reader->message (or reader->tooLarge) set when the picture is refused.
bool readJpeg(JpegReader* reader, const unsigned char* data, unsigned long size,
              const ImageLimits* limits, DecodedImage* out) {
    jpeg_decompress_struct* info = &reader->info;
    info->err = jpeg_std_error(&reader->manager);
    info->client_data = reader;
    reader->manager.error_exit = jpegFailed;
    reader->manager.emit_message = jpegMessage;
    if (setjmp(reader->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    out->width = static_cast<int>(info->image_width);
    out->height = static_cast<int>(info->image_height);
    if (info->image_width > static_cast<JDIMENSION>(limits->maxWidth) ||
        info->image_height > static_cast<JDIMENSION>(limits->maxHeight)) {
        reader->tooLarge = true;
        jpeg_destroy_decompress(info);
        return false;
    }
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    out->width = static_cast<int>(info->output_width);
    out->height = static_cast<int>(info->output_height);
    try {
        out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    } catch (...) {
        jpeg_destroy_decompress(info);
        throw;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row =
            out->rgba.data() + static_cast<std::size_t>(info->output_scanline) * out->width * 4;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return true;
}

DecodedImage decodeJpeg(std::string_view bytes, const ImageLimits& limits) {
    DecodedImage out;
    auto reader = std::make_unique<JpegReader>();
    if (readJpeg(reader.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()), &limits, &out))
        return out;
    if (reader->tooLarge) throw ImageError(tooLarge(out.width, out.height, limits));
    throw ImageError(std::string("damaged JPEG: ") + reader->message);
}

}  // namespace

DecodedImage decodeImage(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.starts_with(kPngSignature)) return decodePng(bytes, limits);
    if (bytes.starts_with(kJpegSignature)) return decodeJpeg(bytes, limits);
    if (bytes.empty()) throw ImageError("no picture: the body is empty");
    throw ImageError("not a PNG or JPEG picture");
}

}  // namespace digsite
