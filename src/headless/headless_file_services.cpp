/*
 * Turns an 8-bit palette bitmap into a one-page PDF and lets the headless printer write it to the
 * file named by print_to_file. print_bitmap_file counts and records every request first, so a run
 * without a target still shows what would have been printed. Only with a target does it read the
 * BMP and write the page through the file service.
 */
#include "headless_file_services.h"

#include <cstdio>
#include <vector>

#include "display/bmp_file.h"
#include "platform/file_system.h"
#include "platform/services.h"

// Builds the PDF text by hand: five objects (catalog, page tree, page, RGB image, content stream),
// then an xref table of byte offsets and a trailer. The page is exactly the bitmap's size in
// points, and the content stream scales the unit image up to it.
std::string pdf_page_of(const Bitmap8& bitmap)
{
    std::string pixels;
    pixels.reserve(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
    // Each palette index expands to three RGB bytes, so a 10 x 5 bitmap gives a 150-byte image
    // stream.
    for (uint8_t index : bitmap.pixels) {
        const Rgb c = bitmap.palette[index];
        pixels.push_back(static_cast<char>(c.r));
        pixels.push_back(static_cast<char>(c.g));
        pixels.push_back(static_cast<char>(c.b));
    }
    const std::string w = std::to_string(bitmap.width), h = std::to_string(bitmap.height);
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(pixels.size()) +
            " >>\nstream\n" + pixels + "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so its xref entry points at the
        // object's first byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the free-list head that PDF requires, so the count is the number of objects plus
    // one, here 6.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // Each entry comes out exactly 20 bytes long: a zero-padded 10-digit offset, the
        // generation, 'n' and a two-byte line end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

bool HeadlessPrinter::print_bitmap_file(const std::string& native_path)
{
    ++prints_;
    last_printed_ = native_path;
    const std::string target = print_to_file();
    if (target.empty())
        return true;   // no printer here: the request is only recorded
    const auto bitmap = read_bmp_file(native_path);
    if (!bitmap)
        return false;
    const std::string pdf = pdf_page_of(*bitmap);
    return services().files->write_all(target, pdf.data(), pdf.size());
}
