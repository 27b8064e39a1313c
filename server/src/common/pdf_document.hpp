#pragma once
// A small drawing surface over libharu for the documents the service renders (receipts, books).
// Text is UTF-8 in an embedded TrueType font, so Spanish letters print in any reader; positions
// are PDF points from the bottom-left corner of a US Letter page.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace negova::common {

/// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf (Debian's fonts-dejavu-core).
inline constexpr std::string_view kDefaultPdfFonts = "/usr/share/fonts/truetype/dejavu";

/// A document could not be made: missing fonts, or the library refused a step.
struct PdfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// True when `folder` holds both fonts a document needs.
bool pdf_fonts_present(const std::filesystem::path& folder);

class PdfDocument {
public:
    static constexpr double kPageWidth = 612;
    static constexpr double kPageHeight = 792;

    /// Opens an empty document with its first page; PdfError when the fonts cannot be read.
    PdfDocument(const std::filesystem::path& fonts, std::string_view title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void new_page();

    /// Draws `text` with its baseline at `y`, starting at `x`.
    void text(double x, double y, std::string_view text, double size, bool bold = false);
    /// Draws `text` so that it ends at `right`.
    void text_right(double right, double y, std::string_view text, double size, bool bold = false);
    double width(std::string_view text, double size, bool bold = false) const;
    /// `text` broken at spaces (or inside a word too long for a line) into lines of at most
    /// `max_width`; an empty text gives one empty line.
    std::vector<std::string> wrap(std::string_view text, double size, double max_width, bool bold = false) const;

    void line(double x1, double y1, double x2, double y2, double thickness = 0.5, double gray = 0.6);
    void fill_rect(double x, double y, double w, double h, double gray);
    /// Draws a PNG or JPEG scaled to fit the box w × h whose bottom-left corner is (x, y), at the
    /// box's top; answers the width drawn, or 0 (nothing drawn) for bytes that are not a sound
    /// picture. A PNG's transparency shows white.
    double image(std::string_view bytes, double x, double y, double w, double h);

    /// The finished file.
    std::string bytes();

private:
    struct Handle;
    void check(std::string_view step) const;
    void use_font(double size, bool bold) const;

    std::unique_ptr<Handle> handle_;
};

}  // namespace negova::common
