#include "platform/text/FontTable.h"

namespace platform {

namespace {

// Look-alikes: a dotted pixel face for the themed fonts, DejaVu Sans for Vera (which it
// extends) and the sans-serif system font, DejaVu Sans Mono for the monospaced video font,
// Manrope for the geometric debugger face, GNU Unifont for the Unicode font.
// clang-format off
constexpr FontTable::Row kRows[] = {
    // name                      style                   asset             Debian file                                                      package
    {"Terravox Seven",           FontStyle::REGULAR,     "terravox.ttf",   "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf", "fonts-dotgothic16"},
    {"Nokia FC22",               FontStyle::REGULAR,     "terravox.ttf",   "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf", "fonts-dotgothic16"},
    {"Unifont",                  FontStyle::REGULAR,     "unifont.ttf",    "/usr/share/fonts/opentype/unifont/unifont.otf",                 "fonts-unifont"},
    {"VCR OSD Mono",             FontStyle::REGULAR,     "vcr.ttf",        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",           "fonts-dejavu-core"},
    {"Monsterrat",               FontStyle::REGULAR,     "monsterrat.ttf", "/usr/share/fonts/truetype/manrope/Manrope-Regular.ttf",         "fonts-manrope"},
    {"Monsterrat",               FontStyle::BOLD,        "monsterratb.ttf","/usr/share/fonts/truetype/manrope/Manrope-Bold.ttf",            "fonts-manrope"},
    {"Bitstream Vera Sans",      FontStyle::REGULAR,     "vera.ttf",       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",               "fonts-dejavu-core"},
    {"Bitstream Vera Sans",      FontStyle::BOLD,        "verab.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",          "fonts-dejavu-core"},
    {"Bitstream Vera Sans",      FontStyle::ITALIC,      "verai.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",       "fonts-dejavu-extra"},
    {"Bitstream Vera Sans",      FontStyle::BOLD_ITALIC, "veraz.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",   "fonts-dejavu-extra"},
    {"_sans",                    FontStyle::REGULAR,     "vera.ttf",       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",               "fonts-dejavu-core"},
    {"_sans",                    FontStyle::BOLD,        "verab.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",          "fonts-dejavu-core"},
    {"_sans",                    FontStyle::ITALIC,      "verai.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",       "fonts-dejavu-extra"},
    {"_sans",                    FontStyle::BOLD_ITALIC, "veraz.ttf",      "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",   "fonts-dejavu-extra"},
};
// clang-format on

constexpr const char* kFallbacks[] = {"_sans", "Unifont"};

}  // namespace

std::span<const FontTable::Row> FontTable::rows() { return kRows; }
std::span<const char* const> FontTable::fallbacks() { return kFallbacks; }

}  // namespace platform
