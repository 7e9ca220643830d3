#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/text/FontStyle.h"

namespace platform {

// One opened font file (a FreeType face). Sizes are created per glyph cache, so a face
// serves every size at once.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null, with the reason in error, for a file FreeType cannot read or a face without
    // scalable outlines.
    static std::unique_ptr<FontFace> openFile(FT_Library library, const String& path, String& error);
    static std::unique_ptr<FontFace> openMemory(FT_Library library, std::vector<uint8_t> bytes,
                                                String& error);

    FT_Face face() const { return face_; }
    const String& familyName() const { return family_; }
    // The style the file itself draws (from its style flags).
    FontStyle style() const { return style_; }
    // 0 when the face has no glyph for cp.
    uint32_t glyphIndex(char32_t cp) const { return FT_Get_Char_Index(face_, cp); }

private:
    FontFace() = default;
    static std::unique_ptr<FontFace> finish(FT_Error err, FT_Face face, std::vector<uint8_t> bytes,
                                            String& error);

    FT_Face face_ = nullptr;
    std::vector<uint8_t> bytes_;  // the file in memory, for faces opened from memory
    String family_;
    FontStyle style_ = FontStyle::REGULAR;
};

}  // namespace platform
