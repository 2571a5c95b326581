/*
 * Turns a family name, size and style into an open SDL_ttf font, then measures text with it or
 * blends it into a bitmap. MeasureText and DrawText both get their font from OpenFont, which asks
 * FontFileFor for a path only when its cache has no entry. The cached fonts are shared state with
 * no lock here, and callers borrow the pointer without closing it.
 */
#include "platform/Text.h"

#include "platform/Error.h"
#include "platform/Handles.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <tuple>

namespace mz {

std::string FontFileFor(const std::string& family, bool bold, bool italic) {
    // The program's fonts come from the Windows world; their free twins stand in for them.
    const std::string name = family == "MS Sans Serif" ? "Liberation Sans" : family;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: the first applies the configured aliases,
    // the second fills in what the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into the match, so it is copied into the string before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

namespace {

TTF_Font* OpenFont(const TFont& font) {
    static std::map<std::tuple<std::string, int, unsigned>, TTtfFont> cache;
    // Colour is left out of the key because DrawText applies it while blending; style is in it
    // because TTF_SetFontStyle changes the font itself.
    auto key = std::make_tuple(font.Name, font.Size, font.Style);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    if (!TTF_WasInit() && TTF_Init() != 0)
        Fail(std::string("Polices indisponibles : ") + TTF_GetError());
    const bool bold = font.Style & fsBold, italic = font.Style & fsItalic;
    const std::string file = FontFileFor(font.Name, bold, italic);
    // At 96 dpi a size of 12 points gives 12 * 96 / 72 = 16 pixels to the em.
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFontDPI(file.c_str(), font.Size, 96, 96);
    if (!f) Fail("Police introuvable : " + font.Name);
    // A family without a bold or italic face gets the style synthesised.
    int style = TTF_STYLE_NORMAL;
    const std::string faceStyle = TTF_FontFaceStyleName(f) ? TTF_FontFaceStyleName(f) : "";
    if (bold && faceStyle.find("Bold") == std::string::npos) style |= TTF_STYLE_BOLD;
    if (italic && faceStyle.find("Italic") == std::string::npos &&
        faceStyle.find("Oblique") == std::string::npos)
        style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, style);
    cache.emplace(key, TTtfFont(f));
    return f;
}
} // namespace

std::pair<int, int> MeasureText(const std::string& utf8, const TFont& font) {
    TTF_Font* f = OpenFont(font);
    int w = 0, h = 0;
    // Empty text measures 0 wide but still one line high.
    if (!utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    return {w, TTF_FontHeight(f)};
}

void DrawText(Bitmap& target, int x, int y, const std::string& utf8, const TFont& font,
              int background) {
    if (utf8.empty()) return;
    TTF_Font* f = OpenFont(font);
    // Rendered in white since only the alpha, the glyph's coverage, is used below.
    const TSdlSurface glyphs(
        TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!glyphs) return;
    const TSdlSurface converted(
        SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return;
    SDL_Surface* argb = converted.get();
    // Filled before the loop, which reads the target's pixels back as the colour to blend with.
    if (background >= 0)
        target.FillRect({x, y, x + argb->w, y + argb->h}, static_cast<TColor>(background));
    const TColor fg = font.Color;
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                   static_cast<size_t>(row) * argb->pitch);
        for (int col = 0; col < argb->w; ++col) {
            const unsigned a = src[col] >> 24;
            if (a == 0 || !target.InBounds(x + col, y + row)) continue;
            const TColor bg = target.Pixel(x + col, y + row);
            auto mix = [&](int shift) {
                const unsigned f8 = (fg >> shift) & 0xFF, b8 = (bg >> shift) & 0xFF;
                // Adding 127 rounds to nearest: 255 over 0 at a = 128 gives 32767 / 255 = 128, and
                // a = 255 gives exactly the font's colour.
                return ((f8 * a + b8 * (255 - a) + 127) / 255) << shift;
            };
            target.SetPixel(x + col, y + row, mix(0) | mix(8) | mix(16));
        }
    }
    SDL_UnlockSurface(argb);
}

} // namespace mz
