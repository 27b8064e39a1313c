/*
 * Wraps a libharu document in a class whose private Handle keeps the document, the current page
 * and the regular and bold fonts. The constructor checks that the fonts exist, sets up UTF-8 text,
 * embeds both TrueType files and adds the first page. Every drawing call then goes to the page
 * most recently made by new_page. The libharu error callback does nothing, so after each step
 * check() reads the document's error status and throws PdfError. PNG bytes go through libpng to
 * raw RGB before libharu sees them, and bytes() saves the document to its memory stream and copies
 * it out.
 */
#include "common/pdf_document.hpp"

#include <hpdf.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace negova::common {
namespace {

namespace fs = std::filesystem;

// Both names are joined to the fonts folder, both in the presence test and when loading.
constexpr std::string_view kRegularFile = "DejaVuSans.ttf";
constexpr std::string_view kBoldFile = "DejaVuSans-Bold.ttf";

// libharu reports through a callback; the document is checked after each step instead of
// unwinding through the C library.
void remember_error(HPDF_STATUS, HPDF_STATUS, void*) {}

// Lead byte to UTF-8 sequence length. Continuation or stray bytes count as 1, so a scan always
// moves forward.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Pictures past this many pixels are refused: a small file may claim an enormous picture.
constexpr std::size_t kMaxPicturePixels = 4'000'000;

// Packed 8-bit RGB, three bytes per pixel, rows without padding.
struct Pixels {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

// The PNG decoded to RGB over white, or nothing when it is not a whole, sane PNG. libharu's own
// PNG reader aborts the process on a damaged file, so it never sees one: it gets raw pixels.
std::optional<Pixels> decode_png(std::string_view bytes) {
    // The simplified libpng API requires `version` to be set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // The product is taken in size_t so it cannot wrap in 32 bits. 2000 × 2000 = 4,000,000 passes,
    // while 2001 × 2000 is refused before any buffer is sized.
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::size_t>(image.width) * image.height > kMaxPicturePixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Setting the format after begin_read makes libpng convert any stored layout to 8-bit RGB, so
    // PNG_IMAGE_SIZE gives width × height × 3.
    image.format = PNG_FORMAT_RGB;
    Pixels out{image.width, image.height, std::vector<png_byte>(PNG_IMAGE_SIZE(image))};
    const png_color white{255, 255, 255};
    // The white background is composited under any alpha, and a row stride of 0 means packed rows.
    if (!png_image_finish_read(&image, &white, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace

bool pdf_fonts_present(const fs::path& folder) {
    std::error_code ec;
    // The error_code overload turns a filesystem error into "not present" instead of an exception.
    return fs::is_regular_file(folder / kRegularFile, ec) && fs::is_regular_file(folder / kBoldFile, ec);
}

// Kept in this file so libharu types stay out of the header.
struct PdfDocument::Handle {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
};

PdfDocument::PdfDocument(const fs::path& fonts, std::string_view title) : handle_(std::make_unique<Handle>()) {
    if (!pdf_fonts_present(fonts)) throw PdfError("faltan las fuentes del PDF en " + fonts.string());
    auto& h = *handle_;
    // The no-op handler leaves errors in the document's status, where check() reads them.
    h.doc = HPDF_New(remember_error, nullptr);
    if (!h.doc) throw PdfError("libharu no pudo crear el documento");
    HPDF_SetCompressionMode(h.doc, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(h.doc);
    HPDF_SetCurrentEncoder(h.doc, "UTF-8");
    const auto load = [&](std::string_view file) {
        // HPDF_TRUE embeds the font in the file. A null name means the load failed, and the lambda
        // then yields a null font.
        const char* name = HPDF_LoadTTFontFromFile(h.doc, (fonts / file).c_str(), HPDF_TRUE);
        return name ? HPDF_GetFont(h.doc, name, "UTF-8") : nullptr;
    };
    h.regular = load(kRegularFile);
    h.bold = load(kBoldFile);
    HPDF_SetInfoAttr(h.doc, HPDF_INFO_CREATOR, "Negova App");
    HPDF_SetInfoAttr(h.doc, HPDF_INFO_TITLE, std::string(title).c_str());
    // Any error status left by the steps above becomes a PdfError here.
    check("cargar las fuentes");
    // A font can come back null even when no status was raised. A throwing constructor never runs
    // the destructor, so the document is freed here.
    if (!h.regular || !h.bold) {
        HPDF_Free(h.doc);
        throw PdfError("libharu no pudo cargar las fuentes");
    }
    // Every document starts with a page, so the drawing calls always have a target.
    new_page();
}

PdfDocument::~PdfDocument() {
    if (handle_ && handle_->doc) HPDF_Free(handle_->doc);
}

// Throws PdfError when the document carries an error status; `step` names the action in the
// message.
void PdfDocument::check(std::string_view step) const {
    const auto status = HPDF_GetError(handle_->doc);
    if (status == HPDF_OK) return;
    // 64 bytes holds the fixed suffix with two numbers; snprintf truncates rather than overflows.
    char code[64];
    std::snprintf(code, sizeof code, " (error 0x%04X, detalle %u)", static_cast<unsigned>(status),
                  static_cast<unsigned>(HPDF_GetErrorDetail(handle_->doc)));
    throw PdfError("libharu no pudo " + std::string(step) + code);
}

// Letter portrait is 612 × 792 points, matching kPageWidth and kPageHeight. Later calls draw only
// on this newest page.
void PdfDocument::new_page() {
    auto& h = *handle_;
    h.page = HPDF_AddPage(h.doc);
    HPDF_Page_SetSize(h.page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    // Font and size are page state, so every text call sets them again through use_font.
    check("añadir una página");
}

void PdfDocument::use_font(double size, bool bold) const {
    HPDF_Page_SetFontAndSize(handle_->page, bold ? handle_->bold : handle_->regular, static_cast<HPDF_REAL>(size));
}

void PdfDocument::text(double x, double y, std::string_view text, double size, bool bold) {
    if (text.empty()) return;
    // The C API needs a NUL-terminated string, which a string_view does not guarantee.
    const std::string copy(text);
    auto* page = handle_->page;
    HPDF_Page_BeginText(page);
    use_font(size, bold);
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), copy.c_str());
    HPDF_Page_EndText(page);
    check("escribir texto");
}

void PdfDocument::text_right(double right, double y, std::string_view text, double size, bool bold) {
    // The width is measured with the same font and size, so the text ends exactly at `right`.
    this->text(right - width(text, size, bold), y, text, size, bold);
}

// Although const, this sets the font on the current page through use_font. Empty text returns 0
// without touching the page.
double PdfDocument::width(std::string_view text, double size, bool bold) const {
    if (text.empty()) return 0;
    use_font(size, bold);
    const std::string copy(text);
    return HPDF_Page_TextWidth(handle_->page, copy.c_str());
}

// Greedy wrapping: each space-separated word joins the current line if the result fits, otherwise
// starts a new line, and a word too wide even alone is split by characters. Runs of spaces produce
// empty words, which are skipped, so they collapse.
std::vector<std::string> PdfDocument::wrap(std::string_view text, double size, double max_width, bool bold) const {
    std::vector<std::string> lines;
    std::string current;
    const auto fits = [&](const std::string& candidate) { return width(candidate, size, bold) <= max_width; };
    // A word wider than the line is cut between characters, never inside one.
    const auto place_long_word = [&](std::string_view word) {
        // A character moves to a new line only when `current` is not empty. One character wider
        // than `max_width` therefore stays alone on its line rather than looping forever.
        for (std::size_t i = 0; i < word.size();) {
            // The min stops a truncated UTF-8 sequence at the word's end from reading past it.
            const auto n = std::min(utf8_length(static_cast<unsigned char>(word[i])), word.size() - i);
            const auto piece = current + std::string(word.substr(i, n));
            if (!current.empty() && !fits(piece)) {
                lines.push_back(std::move(current));
                current = std::string(word.substr(i, n));
            } else {
                current = piece;
            }
            i += n;
        }
    };
    std::size_t start = 0;
    // The `<=` makes the text after the last space, or the whole text when it has none, take a
    // final pass. find gives npos, which min clamps to size; start then becomes size + 1 and the
    // loop ends.
    while (start <= text.size()) {
        const auto end = std::min(text.find(' ', start), text.size());
        const auto word = text.substr(start, end - start);
        if (!word.empty()) {
            const auto joined = current.empty() ? std::string(word) : current + ' ' + std::string(word);
            if (fits(joined)) {
                current = joined;
            } else if (fits(std::string(word))) {
                lines.push_back(std::move(current));
                current = std::string(word);
            } else {
                // The long word continues the current line after a space, filling it before
                // breaking.
                if (!current.empty()) current += ' ';
                place_long_word(word);
            }
        }
        start = end + 1;
    }
    // An empty or all-space text yields one empty line; otherwise the last partial line is kept.
    if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
    return lines;
}

// Width and gray are set on every call, so earlier calls leave no stroke state behind. Gray runs
// from 0 (black) to 1 (white).
void PdfDocument::line(double x1, double y1, double x2, double y2, double thickness, double gray) {
    auto* page = handle_->page;
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(thickness));
    HPDF_Page_SetGrayStroke(page, static_cast<HPDF_REAL>(gray));
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
    HPDF_Page_Stroke(page);
    check("dibujar una línea");
}

void PdfDocument::fill_rect(double x, double y, double w, double h, double gray) {
    auto* page = handle_->page;
    HPDF_Page_SetGrayFill(page, static_cast<HPDF_REAL>(gray));
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(w),
                        static_cast<HPDF_REAL>(h));
    HPDF_Page_Fill(page);
    // The fill goes back to black so later text, which uses the fill color, prints black.
    HPDF_Page_SetGrayFill(page, 0);
    check("dibujar un rectángulo");
}

double PdfDocument::image(std::string_view bytes, double x, double y, double w, double h) {
    auto* doc = handle_->doc;
    HPDF_Image picture = nullptr;
    // The format is chosen only by leading signature bytes. Anything else leaves `picture` null,
    // and the call returns 0.
    if (bytes.starts_with("\x89PNG")) {
        if (const auto pixels = decode_png(bytes)) {
            picture = HPDF_LoadRawImageFromMem(doc, pixels->rgb.data(), pixels->width, pixels->height,
                                               HPDF_CS_DEVICE_RGB, 8);
        }
    } else if (bytes.starts_with("\xFF\xD8\xFF")) {
        picture = HPDF_LoadJpegImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                            static_cast<HPDF_UINT>(bytes.size()));
    }
    // A picture the library cannot read leaves the document as it was, without it.
    if (!picture || HPDF_GetError(doc) != HPDF_OK) {
        // Clearing the status keeps the failed load from making the next check() throw.
        HPDF_ResetError(doc);
        return 0;
    }
    const double natural_w = HPDF_Image_GetWidth(picture);
    const double natural_h = HPDF_Image_GetHeight(picture);
    // A zero natural size would divide by zero in the scale below.
    if (natural_w <= 0 || natural_h <= 0) return 0;
    // The smaller ratio fits the box and keeps the aspect ratio. For example, a 400 × 200 picture
    // in a 100 × 100 box scales by 0.25 to 100 × 50.
    const double scale = std::min(w / natural_w, h / natural_h);
    const double drawn_w = natural_w * scale;
    const double drawn_h = natural_h * scale;
    // Placing it at y + h − drawn_h puts its top edge on the box's top; in that example it starts
    // 50 points above y.
    HPDF_Page_DrawImage(handle_->page, picture, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y + h - drawn_h),
                        static_cast<HPDF_REAL>(drawn_w), static_cast<HPDF_REAL>(drawn_h));
    check("dibujar la imagen");
    return drawn_w;
}

std::string PdfDocument::bytes() {
    auto* doc = handle_->doc;
    // Saving writes the whole file into the document's internal memory stream.
    HPDF_SaveToStream(doc);
    check("guardar el documento");
    // The buffer is sized to the stream before reading, and `size` tells the read how much room
    // there is.
    std::string out(HPDF_GetStreamSize(doc), '\0');
    auto size = static_cast<HPDF_UINT32>(out.size());
    // Rewinds the stream to its start so the read begins at the file's first byte.
    HPDF_ResetStream(doc);
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    // `size` comes back as the count actually read, which trims the buffer to it.
    out.resize(size);
    check("leer el documento");
    return out;
}

}  // namespace negova::common
